// The collections after entries that met the scripts' memory ceiling: the pacer's rule on its own,
// and a handler that holds the state at the ceiling in every frame, whose garbage is collected
// at once the first time and then only once a second has passed, not after every call.
#include <gtest/gtest.h>
#include <string>

#include "ScriptFixture.h"
#include "platform/Clock.h"
#include "script/LuaCollectionPacer.h"
#include "script/LuaHost.h"
#include "script/LuaMemory.h"
#include "support/LogCapture.h"
#include "support/ManualClock.h"

namespace {

constexpr size_t kPacerTestMegabyte = size_t{1} << 20;

TEST(LuaCollectionPacerTest, TheFirstCollectionIsDueAtOnceAndLaterOnesAfterGrowthOrTime)
{
    constexpr size_t kMegabyte = kPacerTestMegabyte;
    const int64_t millisecond = ReadPerformanceFrequency() / 1000;
    const int64_t start = 5000 * millisecond;
    int state = 0;
    int other = 0;
    EXPECT_TRUE(TLuaCollectionPacer().IsCollectionDue(&state, 60 * kMegabyte, 64 * kMegabyte, 0));

    // After a collection of the state that took the time and left 60 MB under a ceiling of 64.
    struct TCase
    {
        const char* what;
        int64_t durationMs;
        const void* state;
        size_t inUse;
        int64_t sinceEndMs;
        bool due;
    };
    const TCase cases[] = {
        {"another state", 50, &other, 60 * kMegabyte, 0, true},
        {"at once after it", 50, &state, 61 * kMegabyte, 0, false},
        {"an eighth of the ceiling taken since", 50, &state, 68 * kMegabyte, 0, true},
        {"a byte less", 50, &state, 68 * kMegabyte - 1, 0, false},
        {"less than it left", 50, &state, 50 * kMegabyte, 10, false},
        {"just under a second", 50, &state, 61 * kMegabyte, 999, false},
        {"a second", 50, &state, 61 * kMegabyte, 1000, true},
        {"a clock that went back", 50, &state, 61 * kMegabyte, -1, true},
        {"eight times a long collection", 500, &state, 61 * kMegabyte, 4000, false},
        {"nine times a long collection", 500, &state, 61 * kMegabyte, 4500, true},
    };
    for (const TCase& c : cases) {
        TLuaCollectionPacer pacer;
        const int64_t end = start + c.durationMs * millisecond;
        pacer.NoteCollection(&state, 60 * kMegabyte, start, end);
        EXPECT_EQ(pacer.IsCollectionDue(c.state, c.inUse, 64 * kMegabyte,
                                        end + c.sinceEndMs * millisecond),
                  c.due)
            << c.what;
    }
}

class LuaCeilingCollectionTest : public ScriptTest
{
protected:
    ~LuaCeilingCollectionTest() override
    {
        SetLuaMemoryLimit(int64_t{kDefaultLuaMemoryLimitMb} << 20);
    }
};

// Every call of the handler leaves garbage and then meets the ceiling, as a handler does in every
// frame once its state is full: a full collection of the full state after every call would take
// most of every frame.
TEST_F(LuaCeilingCollectionTest, AHandlerAtTheCeilingInEveryCallIsCollectedAtOnceThenOnceASecond)
{
    constexpr size_t kMegabyte = kPacerTestMegabyte;
    // A frozen clock: the collections take no time.
    TManualClock clock;
    SetLuaMemoryLimit(static_cast<int64_t>(GetLuaMemoryInUse(L()) + 16 * kMegabyte));
    // Twelve megabytes kept; each call leaves about 350 KB of garbage and then asks for one block
    // of six megabytes, which the ceiling refuses.
    Do("function atCeiling()\n"
       "  local garbage = {}\n"
       "  for i = 1, 4000 do garbage[i] = {i} end\n"
       "  local joined = keep[1] .. keep[2] .. keep[3] .. keep[4] .. keep[5] .. keep[6]\n"
       "end\n"
       "keep = {}\n"
       "for i = 1, 12 do keep[i] = string.char(64 + i):rep(1024 * 1024) end");
    TLogCapture capture;
    CallLuaEventHandler("atCeiling", nullptr);
    const size_t collected = GetLuaMemoryInUse(L());
    CallLuaEventHandler("atCeiling", nullptr);
    const size_t second = GetLuaMemoryInUse(L());
    EXPECT_GT(second, collected + 200 * 1024);
    CallLuaEventHandler("atCeiling", nullptr);
    EXPECT_GT(GetLuaMemoryInUse(L()), second + 200 * 1024);
    clock.Advance(1000);
    CallLuaEventHandler("atCeiling", nullptr);
    EXPECT_LT(GetLuaMemoryInUse(L()), collected + 64 * 1024);
    // Every call failed, and the log says so once.
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Messages()[0].text,
              "failed to execute event handler 'atCeiling': not enough memory");
}

} // namespace
