/*
 * Checks the performance counter, the private temporary directory and the reading of a file's
 * modification time against the real clock and file system.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>
#include <wx/filename.h>

#include "platform/Clock.h"
#include "platform/TemporaryDirectory.h"
#include "support/LogCapture.h"
#include "support/TestFiles.h"

TEST(ClockTest, CounterIsMonotonicNanoseconds)
{
    EXPECT_EQ(ReadPerformanceFrequency(), 1'000'000'000);
    int64_t first = ReadPerformanceCounter();
    int64_t second = ReadPerformanceCounter();
    // Two reads may fall in the same nanosecond, so equal values pass and only a step backwards
    // fails.
    EXPECT_GE(second, first);
    EXPECT_GT(first, 0);
}

TEST(TemporaryDirectoryTest, PrivateDirectoryIsMadeOnceAndOnlyForTheOwner)
{
    wxString directory = GetPrivateTemporaryDirectory();
    ASSERT_FALSE(directory.empty());
    EXPECT_EQ(GetPrivateTemporaryDirectory(), directory);
    EXPECT_TRUE(wxFileName::DirExists(directory));

    struct stat info = {};
    ASSERT_EQ(stat(directory.utf8_string().c_str(), &info), 0);
    // The mask drops the file type bits, leaving the permissions to compare.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_TRUE(wxFileName(directory).GetFullName().StartsWith("orplayer-"));
}

TEST(TemporaryDirectoryTest, ModificationTimeInMillisecondsOrMinusOne)
{
    TScratchDirectory scratch;
    std::string path = scratch.File("stamp.bin");
    WriteWholeFile(path, {1, 2, 3});
    utimbuf times{};
    times.actime = 1'600'000'000;
    // It differs from the access time by 123 seconds, so reading the wrong stamp would show.
    times.modtime = 1'600'000'123;
    ASSERT_EQ(utime(path.c_str(), &times), 0);

    EXPECT_EQ(GetFileModificationTimeMs(wxString::FromUTF8(path)), 1'600'000'123'000LL);
    EXPECT_EQ(GetFileModificationTimeMs(wxString::FromUTF8(scratch.File("missing"))), -1);
}
