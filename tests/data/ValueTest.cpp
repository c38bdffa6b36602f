/*
 * Checks SetRandom on a value record and the text listing of a project's values. The tests create
 * records in the fixture's project, change them through a TTValue wrapper or directly, and read
 * the result back from integer field 328. Because the draws are random, the tests assert bounds
 * and coverage rather than exact numbers.
 */
#include <climits>
#include <cstdint>
#include <gtest/gtest.h>
#include <set>
#include <string>

#include "SchemaProject.h"
#include "data/TTValue.h"
#include "data/TableIds.h"
#include "support/LogCapture.h"

namespace {

class ValueTest : public TSchemaProjectTest
{
};

struct TRandomCase
{
    int32_t min;
    int32_t max;
    int64_t low;  // smallest value SetRandom may write
    int64_t high; // largest value SetRandom may write
    // True where min is greater than max; equal bounds are in order and stay silent.
    bool warns;
};

// Bounds the wrong way round are swapped; the draw never exceeds min + 32767, and extreme bounds
// neither overflow nor divide by zero.
const TRandomCase kRandomCases[] = {
    {5, 5, 5, 5, false},
    {-3, 3, -3, 3, false},
    {10, 3, 3, 10, true},
    {5, 4, 4, 5, true},
    {0, INT32_MAX, 0, 32767, false},
    {INT32_MIN, INT32_MAX, INT32_MIN, int64_t{INT32_MIN} + 32767, false},
    {INT32_MAX, INT32_MIN, INT32_MIN, int64_t{INT32_MIN} + 32767, true},
    {INT32_MAX - 1, INT32_MAX, INT32_MAX - 1, INT32_MAX, false},
    {INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, false},
};

} // namespace

TEST_F(ValueTest, SetRandomStaysWithinTheBounds)
{
    TOrvaneObject record = NewNamed(eValues, "Dice");
    TTValue value(record);
    for (const TRandomCase& c : kRandomCases) {
        // A fresh capture for each row keeps the message count to that row's 200 draws.
        TLogCapture log;
        for (int draw = 0; draw < 200; ++draw) {
            value.SetRandom(c.min, c.max);
            const int64_t drawn = record.GetInt(328);
            ASSERT_GE(drawn, c.low) << c.min << ".." << c.max;
            ASSERT_LE(drawn, c.high) << c.min << ".." << c.max;
        }
        if (c.warns) {
            // The warning comes with each call, not once per record: 200 swapped draws give 200
            // messages.
            EXPECT_EQ(log.Count(), 200u);
            EXPECT_TRUE(log.ContainsPart(wxLOG_Warning, "The random range of value 'Dice'"));
        } else {
            EXPECT_EQ(log.Count(), 0u) << c.min << ".." << c.max;
        }
    }
}

TEST_F(ValueTest, SetRandomReachesEveryValueOfASmallRange)
{
    TOrvaneObject record = NewNamed(eValues, "Dice");
    std::set<int32_t> seen;
    // With three equally likely values, the chance that 500 draws miss one is about 3 * (2/3)^500,
    // far below 1 in 10^80, so a failure points to the range and not to bad luck.
    for (int draw = 0; draw < 500; ++draw) {
        TTValue(record).SetRandom(1, 3);
        seen.insert(record.GetInt(328));
    }
    EXPECT_EQ(seen, (std::set<int32_t>{1, 2, 3}));
    // A null value is left alone.
    TTValue(TOrvaneObject()).SetRandom(1, 3);
}

TEST_F(ValueTest, ListsValuesByName)
{
    TStringList lines;
    ListValues(lines, *m_project);
    EXPECT_EQ(Joined(lines), "This Game Has No Values\n");

    TOrvaneObject score = NewNamed(eValues, "Score");
    score.SetInt(328, -12, kWriteAlways);
    TOrvaneObject coins = NewNamed(eValues, "Coins");
    coins.SetInt(328, 7, kWriteAlways);
    lines.clear();
    ListValues(lines, *m_project);
    // Coins was created after Score but is listed first, so creation order would fail here.
    const TStringList expected = {
        "All Values:",
        wxString::Format("Value: \"Coins\" (Id: %d), Value: 7", coins.GetObjectLink().objectId),
        wxString::Format("Value: \"Score\" (Id: %d), Value: -12", score.GetObjectLink().objectId),
    };
    EXPECT_EQ(Joined(lines), Joined(expected));
}
