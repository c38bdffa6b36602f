/*
 * Checks the search for the largest free stretch of address space, first on fixed lists of
 * mappings and then on the running process. The lists have the form of Linux's /proc maps text and
 * go straight to the parser, so their results are the same on every machine. The live layout
 * varies from run to run, so that result is only required to be above zero.
 */
#include <gtest/gtest.h>

#include "platform/AddressSpace.h"

namespace {

TEST(AddressSpaceTest, LargestGapBetweenMappingsFromAddressZero)
{
    struct TCase
    {
        const char* maps;
        uint64_t expected;
    };
    // In the list with the heap, the 0x400000 bytes below the first mapping beat the later gaps of
    // 0x1ff000 and 0x2ae000.
    const TCase cases[] = {
        {"", 0},
        {"00000000-00001000 r--p 00000000 00:00 0\n", 0},
        // The gap below the first mapping counts; the space above the last does not.
        {"00001000-00002000 r--p 00000000 00:00 0\n", 0x1000},
        {"00400000-00452000 r-xp 00000000 08:01 1 /bin/x\n"
         "00651000-00652000 r--p 00051000 08:01 1 /bin/x\n"
         "00900000-00a00000 rw-p 00000000 00:00 0 [heap]\n",
         0x400000},
        {"00001000-00002000 r--p 0 0 0\n"
         "00003000-00004000 r--p 0 0 0\n"
         "7ffff0000000-7ffff0001000 rw-p 0 0 0 [stack]\n"
         "ffffffffff600000-ffffffffff601000 --xp 00000000 00:00 0 [vsyscall]\n",
         0x7ffff0000000 - 0x4000},
        // Malformed lines are skipped; overlapping ones leave no gap.
        {"garbage\n00002000-00001000 bad\n00010000-00020000 r--p\n00018000-00030000 r--p\n"
         "00038000-00039000 r--p",
         0x10000},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(FindLargestGapInMappings(c.maps), c.expected) << c.maps;
    }
}

TEST(AddressSpaceTest, TheProcessHasFreeAddressSpace)
{
    EXPECT_GT(FindLargestFreeAddressBlock(), uint64_t{0});
}

} // namespace
