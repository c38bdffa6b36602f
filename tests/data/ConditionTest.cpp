/*
 * Tests how conditions evaluate, change and are listed. A plain condition holds its value in field
 * 194; a combined one has field 193 cleared and joins the operands linked in fields 199 and 200 by
 * the operator in field 198, with negations in 195 to 197. Evaluation recurses through the
 * operands, so several tests build cycles, deep chains and heavily shared operands and check both
 * the result and the logged warnings. A TLogCapture is created just before the evaluation it
 * watches, because the tests count its entries.
 */
#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "SchemaProject.h"
#include "data/EventHandler.h"
#include "data/TTCondition.h"
#include "data/TableIds.h"
#include "support/LogCapture.h"

namespace {

class ConditionTest : public TSchemaProjectTest
{
protected:
    // Relies on a new condition being plain: field 193 is left as created, and only the value is
    // set.
    TOrvaneObject Plain(const wxString& name, bool value)
    {
        TOrvaneObject condition = NewNamed(eConditions, name);
        condition.SetBool(194, value, kWriteAlways);
        return condition;
    }

    // A combined condition; a null operand handle leaves the operand empty.
    TOrvaneObject Combined(const wxString& name, int32_t op, const TOrvaneObject& operand1,
                           const TOrvaneObject& operand2)
    {
        TOrvaneObject condition = NewNamed(eConditions, name);
        // With field 193 cleared, the result comes from the operator and operands and no longer
        // from field 194.
        condition.SetBool(193, false, kWriteAlways);
        condition.SetInt(198, op, kWriteAlways);
        if (!operand1.IsNull()) {
            condition.SetLink(199, operand1, false);
        }
        if (!operand2.IsNull()) {
            condition.SetLink(200, operand2, false);
        }
        return condition;
    }

    // Builds the name and id form in which the warnings mention a condition, so that expected
    // messages can be put together from records.
    static wxString Describe(const TOrvaneObject& condition)
    {
        return wxString::Format("'%s' (id: %d)", condition.GetName(),
                                condition.GetObjectLink().objectId);
    }
};

enum TOperand
{
    kNull,
    kTrue,
    kFalse
};

// One row of the table below. Operator 0 is AND and 1 is OR; for other values such as 2, 7 or -1
// the result is operand 1 after its own negation. The result's negation is applied last. Example:
// operator 0 with two false operands, both negated, gives true AND true, which is true.
struct TCombination
{
    int32_t op;
    TOperand operand1;
    TOperand operand2;
    bool negate1;
    bool negate2;
    bool negateResult;
    bool expected;
};

// Operators, the negations and the rules for missing operands: a missing operand leaves the
// result to the other one (whatever the operator), and with both missing operand 1 decides.
const TCombination kCombinations[] = {
    {0, kTrue, kTrue, false, false, false, true},  {0, kTrue, kFalse, false, false, false, false},
    {1, kFalse, kTrue, false, false, false, true}, {1, kFalse, kFalse, false, false, false, false},
    {0, kFalse, kFalse, true, true, false, true},  {1, kTrue, kTrue, true, true, false, false},
    {0, kTrue, kTrue, false, false, true, false},  {2, kFalse, kTrue, false, false, false, false},
    {7, kTrue, kFalse, false, false, false, true}, {-1, kFalse, kTrue, true, false, false, true},
    {2, kTrue, kTrue, false, false, true, false},  {0, kNull, kFalse, false, false, false, false},
    {1, kNull, kTrue, false, false, false, true},  {0, kNull, kTrue, false, true, false, false},
    {0, kTrue, kNull, false, false, false, true},  {1, kFalse, kNull, false, false, false, false},
    {0, kTrue, kNull, true, false, false, false},  {0, kNull, kNull, false, false, false, true},
    {0, kNull, kNull, true, false, false, false},  {0, kNull, kNull, false, false, true, false},
    {0, kNull, kNull, true, false, true, true},    {1, kNull, kNull, false, true, false, true},
};

} // namespace

TEST_F(ConditionTest, EvaluatesPlainAndNullConditions)
{
    EXPECT_TRUE(TTCondition(Plain("Yes", true)).Evaluate());
    EXPECT_FALSE(TTCondition(Plain("No", false)).Evaluate());
    EXPECT_TRUE(TTCondition(TOrvaneObject()).Evaluate());
    // A plain condition keeps its value even when it names operands.
    TOrvaneObject plain = Plain("PlainWithOperands", true);
    // The operand is false, so a true result shows that it was not consulted.
    plain.SetLink(199, Plain("Other", false), false);
    EXPECT_TRUE(TTCondition(plain).Evaluate());
}

TEST_F(ConditionTest, CombinesOperandsWithNegationsAndMissingOperands)
{
    const TOrvaneObject yes = Plain("Yes", true);
    const TOrvaneObject no = Plain("No", false);
    // Maps a table entry to a record; kNull becomes a null handle, for which Combined sets no
    // link.
    auto operand = [&](TOperand kind) {
        return kind == kTrue ? yes : kind == kFalse ? no : TOrvaneObject();
    };
    int index = 0;
    for (const TCombination& c : kCombinations) {
        TOrvaneObject condition = Combined(wxString::Format("C%d", index), c.op,
                                           operand(c.operand1), operand(c.operand2));
        condition.SetBool(196, c.negate1, kWriteAlways);
        condition.SetBool(197, c.negate2, kWriteAlways);
        condition.SetBool(195, c.negateResult, kWriteAlways);
        EXPECT_EQ(TTCondition(condition).Evaluate(), c.expected) << "case " << index;
        ++index;
    }
}

TEST_F(ConditionTest, NestedCombinationsEvaluateRecursively)
{
    // Inner is false OR true, so true, and Outer is true AND true. Negated turns the same Inner to
    // false before its AND, so it yields false.
    const TOrvaneObject inner = Combined("Inner", 1, Plain("A", false), Plain("B", true));
    const TOrvaneObject outer = Combined("Outer", 0, inner, Plain("C", true));
    EXPECT_TRUE(TTCondition(outer).Evaluate());
    TOrvaneObject negated = Combined("Negated", 0, inner, Plain("D", true));
    negated.SetBool(196, true, kWriteAlways);
    EXPECT_FALSE(TTCondition(negated).Evaluate());
}

TEST_F(ConditionTest, SelfReferenceIsFalseWithOneWarningNamingTheConditionTwice)
{
    TOrvaneObject loop = Combined("Loop", 0, TOrvaneObject(), TOrvaneObject());
    // The link can only be set once the record exists, so the condition is first made without
    // operands. Operand 2 stays missing, which makes the false of the cycle the final result.
    loop.SetLink(199, loop, false);
    TLogCapture log;
    EXPECT_FALSE(TTCondition(loop).Evaluate());
    const wxString expected = "Tried to evaluate condition " + Describe(loop) +
                              " which has a cyclic reference: " + Describe(loop) + " - " +
                              Describe(loop);
    EXPECT_TRUE(log.Contains(wxLOG_Warning, expected.utf8_string()));
    EXPECT_EQ(log.Count(), 1u);
}

// The chain lists the stack from the outermost condition; the outer evaluation goes on with the
// false of the cycle, here negated to true.
TEST_F(ConditionTest, LongerCycleNamesTheChainAndTheOuterEvaluationContinues)
{
    TOrvaneObject first = Combined("First", 0, TOrvaneObject(), TOrvaneObject());
    TOrvaneObject second = Combined("Second", 0, first, TOrvaneObject());
    // Closes the circle: First names Second and Second names First. Evaluating First reaches
    // itself again through Second, which gives false; Second passes that on, and the negation of
    // First's result in field 195 turns it into true.
    first.SetLink(199, second, false);
    first.SetBool(195, true, kWriteAlways);
    TLogCapture log;
    EXPECT_TRUE(TTCondition(first).Evaluate());
    const wxString expected = "Tried to evaluate condition " + Describe(first) +
                              " which has a cyclic reference: " + Describe(first) + " - " +
                              Describe(second) + " - " + Describe(first);
    EXPECT_TRUE(log.Contains(wxLOG_Warning, expected.utf8_string()));
    EXPECT_EQ(log.Count(), 1u);
}

// Operand 2 is evaluated even when operand 1 already decides an AND, so its cycle is reported.
TEST_F(ConditionTest, BothOperandsAreAlwaysEvaluated)
{
    TOrvaneObject loop = Combined("Loop", 0, TOrvaneObject(), TOrvaneObject());
    loop.SetLink(199, loop, false);
    // The plain operand alone makes the AND false, so the result cannot tell whether the loop was
    // visited; only the warning can.
    const TOrvaneObject outer = Combined("Outer", 0, Plain("No", false), loop);
    TLogCapture log;
    EXPECT_FALSE(TTCondition(outer).Evaluate());
    // The chain has to start at Outer, where the evaluation began, and not at Loop, where the
    // cycle lies.
    EXPECT_TRUE(log.ContainsPart(wxLOG_Warning,
                                 "which has a cyclic reference: " + Describe(outer).utf8_string() +
                                     " - " + Describe(loop).utf8_string() + " - "));
}

// A damaged project must neither overflow the call stack with a deep chain nor evaluate for ever
// when every level names the level below twice (2^60 steps).
TEST_F(ConditionTest, RunawayEvaluationsGiveUpWithOneWarning)
{
    TOrvaneObject below = Plain("Leaf", true);
    // Every level links the one below as both operands, so 60 records are enough to double the
    // work 60 times. The chain is only 60 deep; it is the number of evaluations that has to be
    // limited.
    for (int level = 0; level < 60; ++level) {
        below = Combined(wxString::Format("Shared%d", level), 0, below, below);
    }
    TLogCapture log;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(TTCondition(below).Evaluate());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_EQ(log.Count(), 1u);
    // The warning names Shared59, the outermost condition of the evaluation, and appears once
    // although the giving up happens further down.
    EXPECT_TRUE(log.ContainsPart(wxLOG_Warning, "Gave up evaluating condition 'Shared59'"));

    TOrvaneObject chain = Plain("Bottom", true);
    // The loop runs kMaxDepth + 1 times, putting that many combined conditions on top of the plain
    // one. This is the shortest such chain that must fail, as the check on its first operand below
    // shows. Operand 2 stays empty, so the work grows only with the depth.
    for (size_t level = 0; level <= TConditionStack::kMaxDepth; ++level) {
        chain = Combined(wxString::Format("Deep%d", static_cast<int>(level)), 0, chain,
                         TOrvaneObject());
    }
    // Drops the warning of the first part, so that the count below covers the deep chain alone.
    log.Clear();
    EXPECT_FALSE(TTCondition(chain).Evaluate());
    EXPECT_EQ(log.Count(), 1u);

    // One level less stays within the limit and evaluates normally.
    EXPECT_TRUE(TTCondition(chain.GetLink(199)).Evaluate());
    // Still the one warning of the failed evaluation: the shorter chain logs nothing.
    EXPECT_EQ(log.Count(), 1u);
}

TEST_F(ConditionTest, SetValueChangesOnlyPlainConditions)
{
    TOrvaneObject plain = Plain("Plain", false);
    TFieldRecorder listener;
    plain.AddListener(&listener, kChangeFieldValue);
    TTCondition view(plain);
    EXPECT_TRUE(view.SetValue(true));
    EXPECT_TRUE(plain.GetBool(194));
    EXPECT_EQ(listener.fieldIds, std::vector<int32_t>{194});
    // Setting the value it already has returns false and sends no second notification.
    EXPECT_FALSE(view.SetValue(true));
    EXPECT_EQ(listener.fieldIds.size(), 1u);
    plain.RemoveListener(&listener);

    TOrvaneObject combined = Combined("Combined", 0, TOrvaneObject(), TOrvaneObject());
    // A combined condition refuses the value and keeps field 194 as it was; a null condition
    // refuses as well.
    EXPECT_FALSE(TTCondition(combined).SetValue(true));
    EXPECT_FALSE(combined.GetBool(194));
    EXPECT_FALSE(TTCondition(TOrvaneObject()).SetValue(true));
}

TEST_F(ConditionTest, ListsConditionsByName)
{
    TStringList lines;
    ListConditions(lines, *m_project);
    // Joined ends each line with a line break, the last one included.
    EXPECT_EQ(Joined(lines), "This Game Has No Conditions\n");

    const TOrvaneObject zeta = Plain("Zeta", true);
    // Alpha has no operands and would evaluate to true, yet the listing is expected to show False:
    // it prints the value stored in field 194, not the result of an evaluation. Alpha is also
    // created after Zeta, so its place in front shows the sorting by name.
    TOrvaneObject alpha = Combined("Alpha", 1, TOrvaneObject(), TOrvaneObject());
    lines.assign(1, "before");
    ListConditions(lines, *m_project);
    const TStringList expected = {
        "before",
        "All Conditions:",
        wxString::Format("Condition: \"Alpha\" (Id: %d), Value: False",
                         alpha.GetObjectLink().objectId),
        wxString::Format("Condition: \"Zeta\" (Id: %d), Value: True",
                         zeta.GetObjectLink().objectId),
    };
    EXPECT_EQ(Joined(lines), Joined(expected));
}
