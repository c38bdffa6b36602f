// The demo's logbook answers the player, read back from the frames the game control paints: its
// savegame areas are drawn as empty frames until a savegame covers them; Save with no area
// selected, and Load or Delete without a savegame selected, say what to choose first; Delete and
// Save over a savegame ask first and do their work only after Yes; any other click takes an
// answer away. It opens on its first page and shows which page of how many it shows; its scroll
// buttons at the ends say so.
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>
#include <wx/string.h>

#include "LogbookFixture.h"
#include "demo/DemoFont.h"
#include "demo/DemoMenus.h"
#include "demo/DemoProject.h"

namespace {
// A namespace of its own: the tests are built in unity files.
namespace answers {

// The notices' and questions' English lines as the page shows them.
constexpr const char* kChooseSlot = "Choose a place to save in first.";
constexpr const char* kChooseSavegame = "Choose a saved game first.";
constexpr const char* kAskDelete = "Delete this saved game?";
constexpr const char* kAskOverwrite = "Save over this saved game?";

class DemoLogbookAnswersTest : public TLogbookFixture
{
protected:
    // Whether the frame shows the line in the demo font and the ink, centred on the point at its
    // top: every ink pixel of every glyph in that colour.
    static bool ShowsLine(const TImage& frame, const char* line, const TPoint& topCentre,
                          const TDemoColor& colour)
    {
        const wxString text = wxString::FromUTF8(line);
        int32_t width = 0;
        for (const wxUniChar character : text) {
            width += character == ' ' ? kDemoFontSpaceWidth : kDemoGlyphWidth;
        }
        int32_t x = topCentre.x - width / 2;
        const int32_t top = topCentre.y;
        int64_t ink = 0;
        for (const wxUniChar character : text) {
            const auto code = static_cast<char32_t>(character.GetValue());
            if (code == U' ') {
                x += kDemoFontSpaceWidth;
                continue;
            }
            for (int32_t row = 0; row < kDemoGlyphHeight; ++row) {
                for (int32_t column = 0; column < kDemoGlyphWidth; ++column) {
                    if (!IsDemoGlyphInk(code, column, row)) {
                        continue;
                    }
                    if (!IsNear(frame.At(x + column, top + row), Rgb(colour), 8)) {
                        return false;
                    }
                    ++ink;
                }
            }
            x += kDemoGlyphWidth;
        }
        return ink > 0;
    }
    // The answer's English line at the top of the answers' area.
    static bool ShowsAnswer(const TImage& frame, const char* line)
    {
        return ShowsLine(frame, line, {kAnswerRect.x + kAnswerRect.width / 2, kAnswerRect.y + 2},
                         kPageInk);
    }
    // The page's number on its plate, in the demo font's own ink.
    static bool ShowsPageNumber(const TImage& frame, const char* number)
    {
        const TRect& plate = kPageNumberRect;
        return ShowsLine(
            frame, number,
            {plate.x + plate.width / 2, plate.y + (plate.height - kDemoGlyphHeight) / 2},
            kDemoFontInk);
    }
    // The pixels of the answers' area in the page's ink.
    static int64_t AnswerInk(const TImage& frame)
    {
        int64_t ink = 0;
        for (int32_t y = kAnswerRect.y; y < kAnswerRect.y + kAnswerRect.height; ++y) {
            for (int32_t x = kAnswerRect.x; x < kAnswerRect.x + kAnswerRect.width; ++x) {
                ink += IsNear(frame.At(x, y), Rgb(kPageInk), 8) ? 1 : 0;
            }
        }
        return ink;
    }
    // Whether the Yes and the No button show, by their plates left of their labels.
    static bool ShowsYesAndNo(const TImage& frame)
    {
        const auto plate = [&frame](const TRect& rect) {
            return IsNear(frame.At(rect.x + 6, rect.y + rect.height / 2), Rgb(kMenuButtonColor), 2);
        };
        return plate(kYesButtonRect) && plate(kNoButtonRect);
    }
};

TEST_F(DemoLogbookAnswersTest, AreasWithoutASavegameShowAnEmptyFrame)
{
    // Saved from the logbook, whose savegames have thumbnails of their areas' size.
    OpenLogbook();
    Click(AreaCentre(0));
    Click(Centre(kSaveButtonRect));
    ASSERT_EQ(DirectoryNames(), std::vector<std::string>{"savegame00.dat"});
    const TImage frame = Frame();
    for (int32_t k = 0; k < kLogbookSlotCount; ++k) {
        SCOPED_TRACE(k);
        const int32_t left = kLogbookSlotLeft + k * kLogbookSlotPitch;
        const int32_t right = left + kLogbookSlotWidth - 1;
        const int32_t bottom = kLogbookSlotTop + kLogbookSlotHeight - 1;
        // The band on all four sides, just inside the area, and the paper within it.
        const TPoint band[] = {{left, AreaCentre(k).y},
                               {right, AreaCentre(k).y},
                               {AreaCentre(k).x, kLogbookSlotTop},
                               {left + 40, bottom}};
        int32_t framed = 0;
        for (const TPoint& point : band) {
            framed += IsNear(frame.At(point.x, point.y), Rgb(kEmptySlotFrameColor), 2) ? 1 : 0;
        }
        const TPoint inside{left + 12, kLogbookSlotTop + 12};
        const bool empty = IsNear(frame.At(inside.x, inside.y), Rgb(kEmptySlotColor), 2);
        // Savegame 0's thumbnail covers area 0; the others wait for one.
        EXPECT_EQ(framed, k == 0 ? 0 : 4);
        EXPECT_EQ(empty, k != 0) << Describe(frame.At(inside.x, inside.y));
    }
}

// Clicks on the page and what it answers; the savegames made before the logbook is opened.
struct TAnswerCase
{
    const char* what;
    std::vector<int32_t> savegames;
    std::vector<TPoint> clicks;
    // The English line shown; null for no answer at all.
    const char* answer;
    bool asks;
    std::vector<std::string> files;
};

TEST_F(DemoLogbookAnswersTest, TheButtonsAnswerAndDeleteAsksFirst)
{
    const TPoint save = Centre(kSaveButtonRect);
    const TPoint load = Centre(kLoadButtonRect);
    const TPoint remove = Centre(kDeleteButtonRect);
    const TPoint yes = Centre(kYesButtonRect);
    const TPoint no = Centre(kNoButtonRect);
    const std::vector<std::string> none;
    const std::vector<std::string> both{"savegame00.dat", "savegame01.dat"};
    const std::vector<std::string> second{"savegame01.dat"};
    const std::vector<std::string> five{"savegame00.dat", "savegame01.dat", "savegame02.dat",
                                        "savegame03.dat", "savegame04.dat"};
    const TPoint later = Centre(kLaterButtonRect);
    const TAnswerCase cases[] = {
        {"Save with nothing selected", {}, {save}, kChooseSlot, false, none},
        {"Load with nothing selected", {0}, {load}, kChooseSavegame, false, {"savegame00.dat"}},
        {"Load with an empty area selected",
         {0},
         {AreaCentre(2), load},
         kChooseSavegame,
         false,
         {"savegame00.dat"}},
        {"Delete with nothing selected", {0, 1}, {remove}, kChooseSavegame, false, both},
        {"Delete with an empty area selected",
         {0, 1},
         {AreaCentre(3), remove},
         kChooseSavegame,
         false,
         both},
        {"a click on an area after a notice", {}, {save, AreaCentre(0)}, nullptr, false, none},
        {"Delete with a savegame selected",
         {0, 1},
         {AreaCentre(0), remove},
         kAskDelete,
         true,
         both},
        {"Delete, then No", {0, 1}, {AreaCentre(0), remove, no}, nullptr, false, both},
        {"Delete, then another area",
         {0, 1},
         {AreaCentre(0), remove, AreaCentre(1)},
         nullptr,
         false,
         both},
        {"Delete, then Yes", {0, 1}, {AreaCentre(0), remove, yes}, nullptr, false, second},
        {"Yes where it was, with no question", {0, 1}, {AreaCentre(0), yes}, nullptr, false, both},
        // Turning the page takes the selection away for the player, whose frame goes.
        {"Load after the page turned",
         {0, 1, 2, 3, 4},
         {AreaCentre(0), later, load},
         kChooseSavegame,
         false,
         five},
        {"Delete after the page turned",
         {0, 1, 2, 3, 4},
         {AreaCentre(0), later, remove},
         kChooseSavegame,
         false,
         five},
        {"Save after the page turned",
         {0, 1, 2, 3, 4},
         {AreaCentre(0), later, save},
         kChooseSlot,
         false,
         five},
        {"Save over a savegame",
         {0},
         {AreaCentre(0), save},
         kAskOverwrite,
         true,
         {"savegame00.dat"}},
        {"Save into an empty area", {0}, {AreaCentre(1), save}, nullptr, false, both},
    };
    for (const TAnswerCase& test : cases) {
        SCOPED_TRACE(test.what);
        DeleteSavegames();
        for (const int32_t number : test.savegames) {
            Save(number);
        }
        OpenLogbook();
        for (const TPoint& point : test.clicks) {
            Click(point);
        }
        const TImage frame = Frame();
        if (test.answer != nullptr) {
            EXPECT_TRUE(ShowsAnswer(frame, test.answer));
        } else {
            EXPECT_EQ(AnswerInk(frame), 0);
        }
        EXPECT_EQ(ShowsYesAndNo(frame), test.asks);
        EXPECT_EQ(DirectoryNames(), test.files);
        // Back to the beach for the next case.
        Click(Centre(kBackButtonRect));
        ASSERT_TRUE(Shows("Beach"));
    }
}

TEST_F(DemoLogbookAnswersTest, SavingOverASavegameWritesItOnlyAfterYes)
{
    Save(0);
    const std::string path = SavegamePath("savegame00.dat");
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
    std::filesystem::last_write_time(path, old);
    OpenLogbook();
    Click(AreaCentre(0));
    for (const char* answer : {"No", "Yes"}) {
        SCOPED_TRACE(answer);
        Click(Centre(kSaveButtonRect));
        EXPECT_TRUE(ShowsAnswer(Frame(), kAskOverwrite));
        EXPECT_EQ(std::filesystem::last_write_time(path), old);
        Click(Centre(answer[0] == 'Y' ? kYesButtonRect : kNoButtonRect));
        EXPECT_EQ(AnswerInk(Frame()), 0);
        EXPECT_EQ(std::filesystem::last_write_time(path) != old, answer[0] == 'Y');
    }
    // It was written over, not beside.
    EXPECT_FALSE(std::filesystem::exists(SavegamePath("savegame01.dat")));
    EXPECT_TRUE(Shows("Logbook"));
}

// The savegames made before the logbook opens and the page number it shows.
struct TOpeningCase
{
    const char* what;
    int32_t savegames;
    const char* number;
};

TEST_F(DemoLogbookAnswersTest, ItOpensOnTheFirstPageAndShowsWhichOfHowMany)
{
    // The engine opens a savegame list on its last page; the logbook turns to its first. A full
    // last page has the empty page after it, where a new savegame goes.
    const TOpeningCase cases[] = {
        {"no savegame", 0, "Page 1/1"},
        {"three", 3, "Page 1/1"},
        {"a full page", kLogbookSlotCount, "Page 1/2"},
        {"one more than a page", kLogbookSlotCount + 1, "Page 1/2"},
        {"two full pages", 2 * kLogbookSlotCount, "Page 1/3"},
        {"one more than two pages", 2 * kLogbookSlotCount + 1, "Page 1/3"},
    };
    for (const TOpeningCase& test : cases) {
        SCOPED_TRACE(test.what);
        DeleteSavegames();
        for (int32_t number = 0; number < test.savegames; ++number) {
            Save(number);
        }
        OpenLogbook();
        EXPECT_EQ(Control().GetScene().GetFirstShownSavegame(), 0);
        const TImage frame = Frame();
        EXPECT_TRUE(ShowsPageNumber(frame, test.number));
        EXPECT_EQ(AnswerInk(frame), 0);
        Click(Centre(kBackButtonRect));
        ASSERT_TRUE(Shows("Beach"));
    }
}

// A click of a scroll button, the first savegame of the page shown after it, its number and the
// answer shown.
struct TScrollStep
{
    bool later;
    int32_t firstShown;
    const char* number;
    const char* answer;
};

TEST_F(DemoLogbookAnswersTest, TheScrollButtonsAtTheEndsSaySoAndTurnNoPage)
{
    // Two savegames more than a page, with a gap where one was deleted.
    for (const int32_t number : {0, 1, 2, 4, 5, 6}) {
        Save(number);
    }
    OpenLogbook();
    ASSERT_TRUE(ShowsPageNumber(Frame(), "Page 1/2"));
    const TScrollStep steps[] = {
        {false, 0, "Page 1/2", "This is the first page."},
        {true, kLogbookSlotCount, "Page 2/2", nullptr},
        {true, kLogbookSlotCount, "Page 2/2", "This is the last page."},
        {false, 0, "Page 1/2", nullptr},
        {true, kLogbookSlotCount, "Page 2/2", nullptr},
    };
    for (const TScrollStep& step : steps) {
        SCOPED_TRACE(std::string(step.later ? "Later to " : "Earlier to ") + step.number);
        Click(Centre(step.later ? kLaterButtonRect : kEarlierButtonRect));
        EXPECT_EQ(Control().GetScene().GetFirstShownSavegame(), step.firstShown);
        const TImage frame = Frame();
        EXPECT_TRUE(ShowsPageNumber(frame, step.number));
        if (step.answer != nullptr) {
            EXPECT_TRUE(ShowsAnswer(frame, step.answer));
        } else {
            EXPECT_EQ(AnswerInk(frame), 0);
        }
    }
    // Savegames that fill the last page add the empty one after it; a deletion takes it away.
    Click(AreaCentre(2));
    Click(Centre(kSaveButtonRect));
    EXPECT_TRUE(ShowsPageNumber(Frame(), "Page 2/2"));
    Click(AreaCentre(3));
    Click(Centre(kSaveButtonRect));
    EXPECT_TRUE(ShowsPageNumber(Frame(), "Page 2/3"));
    Click(AreaCentre(3));
    Click(Centre(kDeleteButtonRect));
    Click(Centre(kYesButtonRect));
    EXPECT_TRUE(ShowsPageNumber(Frame(), "Page 2/2"));
    // The number goes with the page, and the savegames written there hold no text of it.
    EXPECT_EQ(ActiveTextCount(), 1);
    Click(Centre(kBackButtonRect));
    ASSERT_TRUE(Shows("Beach"));
    EXPECT_EQ(ActiveTextCount(), 0);
    ASSERT_TRUE(Load(7));
    RunFrames(3);
    EXPECT_EQ(ActiveTextCount(), 0);
}

} // namespace answers
} // namespace
