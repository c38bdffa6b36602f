#include <gtest/gtest.h>

#include "data/SignalMessage.h"

namespace {

// Receivers tell an unset integer by -1, so a fresh message must carry -1 in all four.
TEST(SignalMessageTest, StartsWithCodeZeroAndUnsetParameters)
{
    const TSignalMessage message;
    EXPECT_EQ(message.code, 0);
    EXPECT_TRUE(message.text.empty());
    EXPECT_FALSE(message.path.IsOk());
    EXPECT_EQ(message.param1, -1);
    EXPECT_EQ(message.param2, -1);
    EXPECT_EQ(message.param3, -1);
    EXPECT_EQ(message.param4, -1);
}

} // namespace
