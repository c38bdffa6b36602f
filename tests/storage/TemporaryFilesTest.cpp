/*
 * Checks the life of temporary files: paths are handed out inside one private directory,
 * remembered in a list and deleted together, after which the list is empty. A name that cannot
 * serve as a file name gives an invalid path and one message. The query for a file's modification
 * time is tested apart, on a file in a scratch directory.
 */
#include <filesystem>
#include <gtest/gtest.h>
#include <utime.h>

#include "platform/TemporaryDirectory.h"
#include "storage/TemporaryFiles.h"
#include "support/LogCapture.h"
#include "support/TestFiles.h"

namespace {

std::string NativePath(const wxFileName& path)
{
    return path.GetFullPath().utf8_string();
}

TEST(TemporaryFilesTest, PathsLieInThePrivateDirectoryAndAreDeletedTogether)
{
    const wxString directory = GetPrivateTemporaryDirectory();
    ASSERT_FALSE(directory.empty());
    const wxFileName video = MakeTemporaryFilePath("intro", "ogv");
    const wxFileName thumbnail = MakeTemporaryFilePath("thumb", "png");
    // Slashes become underscores, so the result is one file name in the directory, and an empty
    // extension adds no dot.
    const wxFileName escaping = MakeTemporaryFilePath("../../etc/passwd", "");
    EXPECT_EQ(video.GetPath(), directory);
    EXPECT_EQ(video.GetFullName(), "intro.ogv");
    EXPECT_EQ(escaping.GetPath(), directory);
    EXPECT_EQ(escaping.GetFullName(), ".._.._etc_passwd");

    WriteWholeFile(NativePath(video), {1});
    WriteWholeFile(NativePath(escaping), {2});
    // The thumbnail was never written: deleting it fails silently.
    TLogCapture log;
    DeleteTemporaryFiles();
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_FALSE(std::filesystem::exists(NativePath(video)));
    EXPECT_FALSE(std::filesystem::exists(NativePath(escaping)));

    // The list was emptied: a file made again under an old name is not deleted.
    WriteWholeFile(NativePath(thumbnail), {3});
    DeleteTemporaryFiles();
    EXPECT_TRUE(std::filesystem::exists(NativePath(thumbnail)));
    // The list no longer holds this file, so the test has to remove it itself.
    std::filesystem::remove(NativePath(thumbnail));
}

TEST(TemporaryFilesTest, UnusableNamesGiveAnEmptyPath)
{
    for (const wxString& name : {wxString(""), wxString(".."), wxString(".")}) {
        TLogCapture log;
        EXPECT_FALSE(MakeTemporaryFilePath(name, "").IsOk()) << name;
        EXPECT_EQ(log.Count(), 1u);
    }
}

TEST(TemporaryFilesTest, ModificationTimeInMillisecondsOrMinusOne)
{
    TScratchDirectory scratch;
    const std::string path = scratch.File("picture.png");
    WriteWholeFile(path, {1, 2, 3});
    utimbuf times{};
    // The two times differ, so a result taken from the access time would be noticed. The
    // 1500000042 seconds come back multiplied by 1000.
    times.actime = 1'500'000'000;
    times.modtime = 1'500'000'042;
    ASSERT_EQ(utime(path.c_str(), &times), 0);
    EXPECT_EQ(GetFileModificationTime(wxFileName(wxString::FromUTF8(path))), 1'500'000'042'000LL);
    EXPECT_EQ(GetFileModificationTime(wxFileName(wxString::FromUTF8(scratch.File("gone.png")))),
              -1);
}

} // namespace
