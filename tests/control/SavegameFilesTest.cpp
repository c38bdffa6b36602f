// Savegame file names, the listing of the savegame directory and the captions.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "control/Savegame.h"
#include "storage/MemoryBuffer.h"
#include "storage/XMLStringWriter.h"
#include "support/LogCapture.h"
#include "support/TestFiles.h"
#include "support/WriteFaultInjector.h"

namespace {

class SavegameFilesTest : public testing::Test
{
protected:
    void SetUp() override { g_savegameDirectory = wxString::FromUTF8(m_directory.Path()); }
    void TearDown() override
    {
        g_savegameDirectory.clear();
        SetSavegameClock(nullptr);
    }
    void Touch(const std::string& name) { std::ofstream(m_directory.File(name)) << "x"; }
    // A bookmark holding the text, written the way a save writes its file.
    static bool WriteBookmark(int32_t number, const std::string& text)
    {
        TXMLStringWriter writer;
        writer.GetBuffer().Append(text.data(), static_cast<uint32_t>(text.size()));
        return TMSavegame(true, number, 0, 0).writeSavegameArchive(writer);
    }
    static ino_t InodeOf(const std::string& path)
    {
        struct stat status
        {
        };
        return ::stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
    }

    TScratchDirectory m_directory;
};

TEST_F(SavegameFilesTest, FileNamesPadNumbersBelowTenOnly)
{
    const struct
    {
        bool bookmark;
        int32_t number;
        const char* name;
    } cases[] = {{false, 0, "savegame00.dat"},  {false, 9, "savegame09.dat"},
                 {false, 10, "savegame10.dat"}, {false, 123, "savegame123.dat"},
                 {true, 3, "bookmark03.dat"},   {true, 12, "bookmark12.dat"}};
    for (const auto& slot : cases) {
        EXPECT_EQ(TMSavegame(slot.bookmark, slot.number, 0, 0).savegameFilePath(),
                  g_savegameDirectory + "/" + slot.name);
    }
}

TEST_F(SavegameFilesTest, SavegameNumbersAreDigitsUpToTheFirstDot)
{
    const struct
    {
        const char* name;
        int32_t number; // -1: not a savegame
    } cases[] = {{"savegame00.dat", 0},          {"savegame7", 7},
                 {"savegame07.dat.bak", 7},      {"savegame2147483646.dat", 2147483646},
                 {"savegame2147483647.dat", -1}, {"savegame99999999999.dat", -1},
                 {"savegame-1.dat", -1},         {"savegame+1.dat", -1},
                 {"savegame 1.dat", -1},         {"savegame.dat", -1},
                 {"savegameX1.dat", -1},         {"savegame1x.dat", -1},
                 {"bookmark01.dat", -1},         {".savegame03.dat.new", -1}};
    for (const auto& entry : cases) {
        int32_t number = -1;
        const bool parsed = ParseSavegameNumber(wxString::FromUTF8(entry.name), number);
        EXPECT_EQ(parsed, entry.number >= 0) << entry.name;
        if (parsed) {
            EXPECT_EQ(number, entry.number) << entry.name;
        }
    }
}

TEST_F(SavegameFilesTest, ListingSortsTheSavegamesAndKeepsDuplicates)
{
    std::vector<int32_t> numbers{42};
    EXPECT_FALSE(ListSavegameNumbers(numbers));
    EXPECT_TRUE(numbers.empty());
    EXPECT_FALSE(AnySavegameExists());
    for (const char* name :
         {"savegame02.dat", "savegame00.dat", "savegame.dat", "savegameX1.dat", "bookmark01.dat",
          "savegame7.dat", "savegame07.dat", ".savegame09.dat.new", "savegame-1.dat"}) {
        Touch(name);
    }
    ASSERT_TRUE(ListSavegameNumbers(numbers));
    EXPECT_EQ(numbers, (std::vector<int32_t>{0, 2, 7, 7}));
    EXPECT_TRUE(AnySavegameExists());
    EXPECT_TRUE(TMSavegame(false, 2, 0, 0).FileExists());
    EXPECT_FALSE(TMSavegame(false, 3, 0, 0).FileExists());

    // A directory of a savegame's name lists, but is no savegame file and cannot be deleted.
    std::filesystem::create_directory(m_directory.File("savegame05.dat"));
    ASSERT_TRUE(ListSavegameNumbers(numbers));
    EXPECT_EQ(numbers, (std::vector<int32_t>{0, 2, 5, 7, 7}));
    EXPECT_FALSE(TMSavegame(false, 5, 0, 0).FileExists());
    EXPECT_FALSE(TMSavegame(false, 5, 0, 0).DeleteFile());
    EXPECT_TRUE(TMSavegame(true, 1, 0, 0).DeleteFile());
    EXPECT_FALSE(TMSavegame(true, 1, 0, 0).DeleteFile());

    // Bookmarks alone are no savegames; a missing directory lists nothing.
    g_savegameDirectory = wxString::FromUTF8(m_directory.File("missing"));
    EXPECT_FALSE(ListSavegameNumbers(numbers));
    EXPECT_FALSE(AnySavegameExists());
}

// The file a save replaces stays under the hidden name, and the next save writes over it there.
TEST_F(SavegameFilesTest, ASaveKeepsTheFileItReplacedHiddenUntilTheNextSaveWritesOverIt)
{
    const std::string file = m_directory.File("bookmark02.dat");
    const std::string hidden = m_directory.File(".bookmark02.dat.new");
    ASSERT_TRUE(WriteBookmark(2, "<first/>"));
    const TBytes first = ReadWholeFile(file);
    EXPECT_FALSE(std::filesystem::exists(hidden));

    ASSERT_TRUE(WriteBookmark(2, "<second/>"));
    const TBytes second = ReadWholeFile(file);
    EXPECT_NE(second, first);
    EXPECT_EQ(ReadWholeFile(hidden), first);

    // Written over, the hidden file takes the new savegame and its place; a shorter savegame
    // leaves nothing of the longer one behind it.
    const ino_t hiddenInode = InodeOf(hidden);
    ASSERT_TRUE(WriteBookmark(2, "<third, which is longer than the others/>"));
    EXPECT_EQ(InodeOf(file), hiddenInode);
    EXPECT_EQ(ReadWholeFile(hidden), second);
    ASSERT_TRUE(WriteBookmark(2, "<4/>"));
    ASSERT_TRUE(WriteBookmark(3, "<4/>"));
    EXPECT_EQ(ReadWholeFile(file), ReadWholeFile(m_directory.File("bookmark03.dat")));
    std::vector<int32_t> numbers;
    EXPECT_FALSE(ListSavegameNumbers(numbers));

    // Deleting the savegame deletes the hidden one with it.
    EXPECT_TRUE(TMSavegame(true, 2, 0, 0).DeleteFile());
    EXPECT_FALSE(std::filesystem::exists(hidden));
}

// Whatever else lies under the hidden name is never written through: not another file's bytes,
// and not the previous savegame's when the save then fails.
TEST_F(SavegameFilesTest, ASaveNeverWritesThroughWhatElseLiesUnderTheHiddenName)
{
    const std::string file = m_directory.File("bookmark02.dat");
    const std::string hidden = m_directory.File(".bookmark02.dat.new");
    const std::string outside = m_directory.File("outside.bin");
    const struct
    {
        const char* name;
        void (*plant)(const std::string& hidden, const std::string& file,
                      const std::string& outside);
        TSavegameWriteFault fault;
        bool written;
    } cases[] = {
        {"a hard link to another file",
         [](const std::string& h, const std::string&, const std::string& o) {
             ASSERT_EQ(::link(o.c_str(), h.c_str()), 0);
         },
         TSavegameWriteFault::eNone, true},
        {"a symbolic link to another file",
         [](const std::string& h, const std::string&, const std::string& o) {
             ASSERT_EQ(::symlink(o.c_str(), h.c_str()), 0);
         },
         TSavegameWriteFault::eNone, true},
        {"a hard link to the savegame itself, then a failed sync",
         [](const std::string& h, const std::string& f, const std::string&) {
             ASSERT_EQ(::link(f.c_str(), h.c_str()), 0);
         },
         TSavegameWriteFault::eSync, false},
        {"a directory",
         [](const std::string& h, const std::string&, const std::string&) {
             ASSERT_TRUE(std::filesystem::create_directory(h));
         },
         TSavegameWriteFault::eNone, false},
    };
    for (const auto& entry : cases) {
        std::error_code ignored;
        std::filesystem::remove_all(hidden, ignored);
        WriteWholeFile(outside, MakeNoiseBytes(300, 7));
        ASSERT_TRUE(WriteBookmark(2, "<previous/>")) << entry.name;
        std::filesystem::remove_all(hidden, ignored);
        const TBytes previous = ReadWholeFile(file);
        entry.plant(hidden, file, outside);

        TLogCapture log;
        SetSavegameWriteFault(entry.fault);
        const bool written = WriteBookmark(2, "<next/>");
        SetSavegameWriteFault(TSavegameWriteFault::eNone);
        EXPECT_EQ(written, entry.written) << entry.name;
        EXPECT_EQ(ReadWholeFile(outside), MakeNoiseBytes(300, 7)) << entry.name;
        if (written) {
            EXPECT_NE(ReadWholeFile(file), previous) << entry.name;
        } else {
            EXPECT_EQ(ReadWholeFile(file), previous) << entry.name;
            EXPECT_TRUE(log.Contains(wxLOG_Warning, "SaveGame: Write to disk failed"))
                << entry.name;
        }
    }
}

// A write the disk refuses fails the save and leaves the previous savegame as it was, whichever
// of the save's write calls it is: the stream's flush inside the seek back to the index, the
// index itself, or a piece of the data before them.
TEST_F(SavegameFilesTest, AFailedWriteOfASaveNeverReplacesThePreviousSavegame)
{
    const std::string file = m_directory.File("bookmark01.dat");
    // Larger than a stream's buffer, so that the save writes its data in several calls.
    const TBytes noise = MakeNoiseBytes(20000, 5);
    const std::string text = "<savegame>" + std::string(noise.begin(), noise.end()) + "</savegame>";
    TWriteFaultInjector injector(m_directory.Path());
    bool saved = false;
    // A save that succeeds shows the calls: the data, the tail the seek flushes, the index at 0.
    ASSERT_TRUE(WriteBookmark(1, "<first/>"));
    if (!injector.Run(0, [&] { saved = WriteBookmark(1, text); })) {
        GTEST_SKIP() << "the kernel does not let a thread's write calls be stopped";
    }
    ASSERT_TRUE(saved);
    const std::vector<int64_t> positions = injector.GetCallPositions();
    ASSERT_GE(positions.size(), 3u);
    EXPECT_EQ(positions.back(), 0);
    EXPECT_GT(positions[positions.size() - 2], 0);

    for (size_t failing = 1; failing <= positions.size(); ++failing) {
        // The slot holds a savegame, and the one before it lies under the hidden name that the
        // save writes over.
        ASSERT_TRUE(WriteBookmark(1, text.substr(0, 100 * failing)));
        const TBytes previous = ReadWholeFile(file);

        TLogCapture log;
        ASSERT_TRUE(
            injector.Run(static_cast<int>(failing), [&] { saved = WriteBookmark(1, text); }));
        EXPECT_FALSE(saved) << "write call " << failing << " at " << positions[failing - 1];
        EXPECT_TRUE(log.Contains(wxLOG_Warning, "SaveGame: Write to disk failed"))
            << "write call " << failing;
        EXPECT_EQ(ReadWholeFile(file), previous) << "write call " << failing;
    }
}

TEST_F(SavegameFilesTest, CaptionsGiveTheLocalTimeUnpaddedButForTheMinutes)
{
    static std::tm s_time;
    SetSavegameClock([](std::tm& time) {
        time = s_time;
        return true;
    });
    const struct
    {
        int day, month, year, hour, minute;
        const char* caption;
    } cases[] = {{5, 3, 2013, 14, 7, " 5.3.2013, 14:07h"},
                 {1, 2, 2013, 9, 5, " 1.2.2013, 9:05h"},
                 {31, 12, 1999, 0, 0, " 31.12.1999, 0:00h"},
                 {10, 10, 2026, 23, 59, " 10.10.2026, 23:59h"}};
    for (const auto& time : cases) {
        s_time = std::tm{};
        s_time.tm_mday = time.day;
        s_time.tm_mon = time.month - 1;
        s_time.tm_year = time.year - 1900;
        s_time.tm_hour = time.hour;
        s_time.tm_min = time.minute;
        // A null scene has no name.
        EXPECT_EQ(BuildSavegameCaption(TOrvaneObject()), wxString(time.caption));
    }
    SetSavegameClock([](std::tm&) { return false; });
    EXPECT_EQ(BuildSavegameCaption(TOrvaneObject()), wxString());
}

} // namespace
