// Savegame file names, the listing of the savegame directory and the captions.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "control/Savegame.h"
#include "support/TestFiles.h"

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
