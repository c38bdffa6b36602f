// Directory flushes handed to the flusher's thread while the caller goes on renaming files into
// the directory; built once more under ThreadSanitizer with the other threads tests.
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

#include "storage/DirectoryFlusher.h"
#include "support/TestFiles.h"

namespace {

TEST(DirectoryFlusherTest, FlushesGoOnBesideTheCallerOneAtATimeAndEndBeforeTheFlusher)
{
    TScratchDirectory scratch;
    const std::string missing = scratch.File("missing");
    {
        TDirectoryFlusher flusher;
        // Waiting before any flush returns at once.
        flusher.Wait();
        for (int i = 0; i < 20; ++i) {
            const std::string temporary = scratch.File(".file.new");
            WriteWholeFile(temporary, MakeNoiseBytes(64, static_cast<uint32_t>(i)));
            ASSERT_EQ(std::rename(temporary.c_str(), scratch.File("file").c_str()), 0);
            // A directory that cannot be opened ends its flush all the same.
            flusher.Flush(i % 5 == 4 ? missing : scratch.Path());
        }
        flusher.Wait();
        EXPECT_EQ(ReadWholeFile(scratch.File("file")), MakeNoiseBytes(64, 19));
        // The flusher's end waits for the flush still under way.
        flusher.Flush(scratch.Path());
    }
    EXPECT_TRUE(SyncDirectory(scratch.Path()));
    EXPECT_FALSE(SyncDirectory(missing));
    EXPECT_FALSE(SyncDirectory(scratch.File("file")));
}

} // namespace
