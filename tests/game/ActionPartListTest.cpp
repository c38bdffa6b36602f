// An action's parts are kept between steps: a data action run again, after its parts, their
// order, their links or the records they name changed, and a part changed while its step runs,
// run as a fresh fetch of the parts would have them.
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "ActionFixture.h"
#include "data/EventHandler.h"
#include "data/FieldsActions.h"
#include "data/FieldsConditions.h"

namespace {

using ActionPartListTest = TActionFixture;

constexpr int32_t kAssign = 0;
constexpr int32_t kAdd = 1;
constexpr int32_t kMultiply = 3;
constexpr int32_t kDivide = 4;
// Not an operation: the part writes nothing.
constexpr int32_t kNoOperation = 9;

// Calls the function at every change of the record's fields, for as long as it lives.
class TChangeListener : public TEventHandlerInterface
{
public:
    TChangeListener(const TOrvaneObject& record, std::function<void()> onChange)
        : m_record(record), m_onChange(std::move(onChange))
    {
        m_record.AddListener(this, kChangeFieldValue);
    }
    ~TChangeListener() override { m_record.RemoveListener(this); }
    TChangeListener(const TChangeListener&) = delete;
    TChangeListener& operator=(const TChangeListener&) = delete;

    void OnFieldChanged(int32_t, int32_t, const TOrvaneObject*) override { m_onChange(); }

private:
    TOrvaneObject m_record;
    std::function<void()> m_onChange;
};

TEST_F(ActionPartListTest, AnActionRunAgainRunsItsPartsAsTheyAreNow)
{
    // Two parts on the value: (100 + 1) * 10 = 1010 as made.
    struct TParts
    {
        TOrvaneObject action;
        TOrvaneObject add;
        TOrvaneObject multiply;
        TOrvaneObject value;
        TOrvaneObject other;
    };
    struct TCase
    {
        const char* edit;
        std::function<void(TParts&)> change;
        int32_t value;
        int32_t other;
    };
    const std::vector<TCase> cases = {
        {"nothing", [](TParts&) {}, 1010, 3},
        {"a command",
         [](TParts& parts) { parts.add.SetInt(kPartCommand, END_IF, kWriteIfChanged); }, 1000, 3},
        {"an operator",
         [](TParts& parts) { parts.add.SetInt(kPartIntegerA, kAssign, kWriteIfChanged); }, 10, 3},
        {"integer B", [](TParts& parts) { parts.add.SetInt(kPartIntegerB, 5, kWriteSilently); },
         1050, 3},
        {"link A", [](TParts& parts) { parts.add.SetLink(kPartLinkA, parts.other, false); }, 1000,
         4},
        {"link B", [](TParts& parts) { parts.multiply.SetLink(kPartLinkB, parts.other, false); },
         303, 3},
        {"the order", [](TParts& parts) { parts.multiply.Move(kMoveFirst); }, 1001, 3},
        {"a deleted part", [](TParts& parts) { parts.add.Delete(); }, 1000, 3},
        {"an added part",
         [this](TParts& parts) { AddPart(parts.action, SET_VALUE, kAdd, 5, parts.value); }, 1015,
         3},
        // The deletion empties link B, which multiplies by integer B again.
        {"the value of link B deleted and another linked",
         [this](TParts& parts) {
             parts.multiply.SetLink(kPartLinkB, parts.other, false);
             parts.other.Delete();
             parts.other = AddValue("Other again", 2);
             parts.add.SetLink(kPartLinkA, parts.other, false);
         },
         1000, 3},
    };
    for (const TCase& c : cases) {
        TParts parts;
        parts.value = AddValue("Value", 100);
        parts.other = AddValue("Other", 3);
        parts.action = NewAction("Twice");
        parts.add = AddPart(parts.action, SET_VALUE, kAdd, 1, parts.value);
        parts.multiply = AddPart(parts.action, SET_VALUE, kMultiply, 10, parts.value);
        // The first run keeps the parts.
        AddAction(parts.action);
        StepRunningActions();
        RemoveStoppedActions();
        ASSERT_EQ(parts.value.GetInt(kValueInteger), 1010) << c.edit;

        parts.value.SetInt(kValueInteger, 100, kWriteSilently);
        c.change(parts);
        AddAction(parts.action);
        StepRunningActions();
        RemoveStoppedActions();
        EXPECT_EQ(parts.value.GetInt(kValueInteger), c.value) << c.edit;
        EXPECT_EQ(parts.other.GetInt(kValueInteger), c.other) << c.edit;
        EXPECT_TRUE(RunningActions.empty()) << c.edit;
        parts.action.Delete();
        parts.value.Delete();
        parts.other.Delete();
    }
}

TEST_F(ActionPartListTest, APartChangedDuringItsStepIsReadWhenItRunsAgain)
{
    // Adds integer B while the value is under 3, by a jump back to the first part.
    const TOrvaneObject value = AddValue("Watched", 0);
    const TOrvaneObject action = NewAction("Changing");
    const TOrvaneObject add = AddPart(action, SET_VALUE, kAdd, 1, value);
    AddPart(action, IF_VALUE, 3, 3, value);
    AddPart(action, JUMP_TO_PART, 1, 1);
    AddPart(action, END_IF);
    // The listener sees the action's record at the part that wrote, and makes the part add 10
    // from then on: 0 + 1 + 10.
    std::vector<int32_t> indices;
    THAction* running = nullptr;
    const TChangeListener listener(value, [&]() {
        indices.push_back(running->GetInt(kActivePartIndex));
        TOrvaneObject(add).SetInt(kPartIntegerB, 10, kWriteSilently);
    });
    // The second run starts from the parts the first one kept.
    for (int32_t run = 0; run < 2; ++run) {
        TOrvaneObject(value).SetInt(kValueInteger, 0, kWriteSilently);
        TOrvaneObject(add).SetInt(kPartIntegerB, 1, kWriteSilently);
        running = AddAction(action);
        ASSERT_NE(running, nullptr);
        running->ExecuteParts(false, nullptr);
        EXPECT_EQ(value.GetInt(kValueInteger), 11) << run;
        RemoveStoppedActions();
    }
    EXPECT_EQ(indices, (std::vector<int32_t>{0, 0, 0, 0}));
}

TEST_F(ActionPartListTest, AnEmptyLinkWarnsAtEveryRunAndADeletedValueToo)
{
    const TOrvaneObject value = AddValue("Doomed", 1);
    const TOrvaneObject action = NewAction("Empty");
    AddPart(action, SET_VALUE, kAdd, 1, TOrvaneObject());
    AddPart(action, SET_VALUE, kAdd, 1, value);
    const std::string warning = "in 'Set value' action part of action 'Empty'";
    for (const int32_t warnings : {1, 2, 4}) {
        if (warnings == 4) {
            TOrvaneObject(value).Delete();
        }
        AddAction(action);
        StepRunningActions();
        RemoveStoppedActions();
        EXPECT_EQ(CountLogged(wxLOG_Warning, warning), warnings);
    }
}

TEST_F(ActionPartListTest, ARunOfValuePartsWritesInOrderAndHeedsWhatItsListenersChange)
{
    // (0 + 1 + 1 + 1) * 10 = 30; the division by 0 warns and writes nothing, and so does the
    // part without an operation.
    const TOrvaneObject value = AddValue("Counted", 0);
    const TOrvaneObject action = NewAction("Run");
    AddPart(action, SET_VALUE, kAdd, 1, value);
    AddPart(action, SET_VALUE, kAdd, 1, value);
    const TOrvaneObject third = AddPart(action, SET_VALUE, kAdd, 1, value);
    AddPart(action, SET_VALUE, kDivide, 0, value);
    AddPart(action, SET_VALUE, kNoOperation, 1, value);
    AddPart(action, SET_VALUE, kMultiply, 10, value);
    const std::string warning = "'Counted' in 'Set value' action part of action 'Run' (data id: " +
                                std::to_string(action.GetObjectLink().objectId) +
                                ") cannot be divided by 0";
    const auto run = [&]() {
        TOrvaneObject(value).SetInt(kValueInteger, 0, kWriteSilently);
        THAction* running = AddAction(action);
        EXPECT_NE(running, nullptr);
        if (running != nullptr) {
            running->ExecuteParts(false, nullptr);
            EXPECT_TRUE(running->IsStopped());
        }
        RemoveStoppedActions();
        return value.GetInt(kValueInteger);
    };
    EXPECT_EQ(run(), 30);
    EXPECT_EQ(run(), 30) << "with the kept parts";
    EXPECT_EQ(CountLogged(wxLOG_Warning, warning), 2);

    // A listener on the value makes the third adding part add 5 once the value is 2: the parts
    // after a write that listeners saw are read again. It sees each writing part current.
    std::vector<int32_t> indices;
    const TChangeListener listener(value, [&]() {
        const THAction* running = RunningActions.empty() ? nullptr : RunningActions.front();
        indices.push_back(running != nullptr ? running->GetInt(kActivePartIndex) : -1);
        if (value.GetInt(kValueInteger) == 2) {
            TOrvaneObject(third).SetInt(kPartIntegerB, 5, kWriteSilently);
        }
    });
    for (int32_t round = 0; round < 2; ++round) {
        TOrvaneObject(third).SetInt(kPartIntegerB, 1, kWriteSilently);
        indices.clear();
        EXPECT_EQ(run(), 70) << round;
        EXPECT_EQ(indices, (std::vector<int32_t>{0, 1, 2, 5})) << round;
    }
}

TEST_F(ActionPartListTest, TheTenThousandAndFirstPartOfALoopOfValuePartsEndsTheStep)
{
    // Three adding parts and a jump back to the first: of the 10001 parts that run, 7501 add.
    const TOrvaneObject value = AddValue("Looped", 0);
    const TOrvaneObject action = NewAction("Endless adding");
    for (int32_t i = 0; i < 3; ++i) {
        AddPart(action, SET_VALUE, kAdd, 1, value);
    }
    AddPart(action, JUMP_TO_PART, 1, 1);
    for (int32_t round = 0; round < 2; ++round) {
        TOrvaneObject(value).SetInt(kValueInteger, 0, kWriteSilently);
        THAction* running = AddAction(action);
        ASSERT_NE(running, nullptr);
        running->ExecuteParts(false, nullptr);
        EXPECT_TRUE(running->IsStopped()) << round;
        EXPECT_EQ(running->GetInt(kActivePartIndex), 0) << round;
        EXPECT_EQ(value.GetInt(kValueInteger), 7501) << round;
        RemoveStoppedActions();
    }
    EXPECT_EQ(CountLogged(wxLOG_Warning, "has executed more than 10000 action parts"), 2);
}

} // namespace
