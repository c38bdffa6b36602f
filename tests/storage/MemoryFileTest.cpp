/*
 * Checks a byte block with a signed length that accepts sizes from 0 to just under 15 MiB and
 * reuses its block for a smaller request. Length and block go together: a refused allocation or
 * Free sets the length to 0 and leaves GetBuffer returning null with a logged error.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "storage/MemoryFile.h"
#include "support/LogCapture.h"

namespace {

const char kNoBufferMessage[] = "Accessing buffer of memory file but buffer does not exist";

} // namespace

TEST(MemoryFileTest, AllocateRefusesNegativeAndFifteenMiBOrMore)
{
    const struct
    {
        // The limit is exclusive: 15728640 is 15 * 1024 * 1024 and is refused, one byte less is
        // accepted.
        int32_t size;
        bool accepted;
    } cases[] = {
        {0, true},          {1, true},   {15728639, true},   {15728640, false},
        {INT32_MAX, false}, {-1, false}, {INT32_MIN, false},
    };
    for (const auto& c : cases) {
        TMemoryFile file;
        // A refusal also lets go of what was held before.
        ASSERT_TRUE(file.Allocate(10));
        EXPECT_EQ(file.Allocate(c.size), c.accepted) << c.size;
        EXPECT_EQ(file.GetLength(), c.accepted ? c.size : 0) << c.size;
        if (c.accepted) {
            uint8_t* bytes = file.GetBuffer();
            // A length of 0 still has a block, which sets it apart from having no buffer.
            ASSERT_NE(bytes, nullptr) << c.size;
            if (c.size > 0) {
                // Writing the full length exposes a block that is too short when run under a
                // memory checker.
                std::memset(bytes, 0x5A, static_cast<size_t>(c.size));
            }
        } else {
            TLogCapture log;
            EXPECT_EQ(file.GetBuffer(), nullptr) << c.size;
        }
    }
}

TEST(MemoryFileTest, ReusedBlockTakesTheNewLength)
{
    TMemoryFile file;
    ASSERT_TRUE(file.Allocate(100));
    uint8_t* block = file.GetBuffer();

    // 40 bytes fit into the 100 held, so the address must not change.
    ASSERT_TRUE(file.Allocate(40));
    EXPECT_EQ(file.GetBuffer(), block);
    EXPECT_EQ(file.GetLength(), 40);

    // Larger than the current length: a new block of the new size.
    ASSERT_TRUE(file.Allocate(200));
    EXPECT_EQ(file.GetLength(), 200);
    std::memset(file.GetBuffer(), 0, 200);
}

TEST(MemoryFileTest, BufferAccessWithoutBytesIsLogged)
{
    TMemoryFile file;
    {
        TLogCapture log;
        EXPECT_EQ(file.GetBuffer(), nullptr);
        EXPECT_TRUE(log.Contains(wxLOG_Error, kNoBufferMessage));
    }

    ASSERT_TRUE(file.Allocate(8));
    file.Free();
    EXPECT_EQ(file.GetLength(), 0);
    TLogCapture log;
    EXPECT_EQ(file.GetBuffer(), nullptr);
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_TRUE(log.Contains(wxLOG_Error, kNoBufferMessage));
}
