/*
 * Pins the byte size ValueSize gives for type codes 0 to 17, and the 0 it gives for codes outside
 * that range.
 */
#include <gtest/gtest.h>

#include "data/ValueTypes.h"

TEST(ValueTypesTest, SlotSizesFollowTheTypeCode)
{
    // Taken from the build, so the table holds for 32-bit and 64-bit targets.
    const int32_t pointer = static_cast<int32_t>(sizeof(void*));
    const struct
    {
        int32_t type;
        int32_t size;
    } cases[] = {
        {0, 1},        {1, 4},       {2, pointer}, {3, pointer},  {4, 4},        {5, 0},
        {6, pointer},  {7, pointer}, {8, pointer}, {9, pointer},  {10, pointer}, {11, pointer},
        {12, pointer}, {13, 8},      {14, 16},     {15, pointer}, {16, pointer}, {17, pointer},
        {-1, 0},       {18, 0},      {1000, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ValueSize(c.type), c.size) << "type " << c.type;
    }
}
