// The demo's logbook answers the player, read back from the frames the game control paints: its
// savegame areas are drawn as empty frames until a savegame covers them; Save with no area
// selected, and Load or Delete without a savegame selected, say what to choose first; Delete and
// Save over a savegame ask first and do their work only after Yes; any other click takes an
// answer away. It opens on the last page, as the engine shows a savegame list, and its scroll
// buttons turn the pages without an answer.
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
    // Whether the frame shows the line in the demo font and the page's ink, centred on the
    // answers' area at its top: every ink pixel of every glyph in that colour.
    static bool ShowsAnswer(const TImage& frame, const char* line)
    {
        const wxString text = wxString::FromUTF8(line);
        int32_t width = 0;
        for (const wxUniChar character : text) {
            width += character == ' ' ? kDemoFontSpaceWidth : kDemoGlyphWidth;
        }
        int32_t x = kAnswerRect.x + kAnswerRect.width / 2 - width / 2;
        const int32_t top = kAnswerRect.y + 2;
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
                    if (!IsNear(frame.At(x + column, top + row), Rgb(kPageInk), 8)) {
                        return false;
                    }
                    ++ink;
                }
            }
            x += kDemoGlyphWidth;
        }
        return ink > 0;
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
    const TPoint earlier = Centre(kEarlierButtonRect);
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
         {AreaCentre(0), earlier, load},
         kChooseSavegame,
         false,
         five},
        {"Delete after the page turned",
         {0, 1, 2, 3, 4},
         {AreaCentre(0), earlier, remove},
         kChooseSavegame,
         false,
         five},
        {"Save after the page turned",
         {0, 1, 2, 3, 4},
         {AreaCentre(0), earlier, save},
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

// The savegames made before the logbook opens and the first savegame of the page it opens on.
struct TOpeningCase
{
    const char* what;
    int32_t savegames;
    int32_t firstShown;
};

TEST_F(DemoLogbookAnswersTest, ItOpensOnTheLastPageWithoutAnAnswer)
{
    // The last page: while more savegames are left than the page has areas, it starts one page
    // further on. Which savegame was written last does not matter: the first is made a day newer
    // than the others.
    const TOpeningCase cases[] = {
        {"no savegame", 0, 0},
        {"a full page", kLogbookSlotCount, 0},
        {"one more than a page", kLogbookSlotCount + 1, kLogbookSlotCount},
        {"two full pages", 2 * kLogbookSlotCount, kLogbookSlotCount},
        {"one more than two pages", 2 * kLogbookSlotCount + 1, 2 * kLogbookSlotCount},
    };
    for (const TOpeningCase& test : cases) {
        SCOPED_TRACE(test.what);
        DeleteSavegames();
        for (int32_t number = 0; number < test.savegames; ++number) {
            Save(number);
        }
        if (test.savegames > 0) {
            std::filesystem::last_write_time(SavegamePath("savegame00.dat"),
                                             std::filesystem::file_time_type::clock::now() +
                                                 std::chrono::hours(24));
        }
        OpenLogbook();
        EXPECT_EQ(Control().GetScene().GetFirstShownSavegame(), test.firstShown);
        EXPECT_EQ(AnswerInk(Frame()), 0);
        Click(Centre(kBackButtonRect));
        ASSERT_TRUE(Shows("Beach"));
    }
}

// A click of a scroll button and the first savegame of the page shown after it.
struct TScrollStep
{
    bool later;
    int32_t firstShown;
};

TEST_F(DemoLogbookAnswersTest, TheScrollButtonsTurnThePagesWithoutAnAnswer)
{
    // Two full pages open on the second; Later reaches the empty page after it, where a new
    // savegame goes, and no further; Earlier stops at the first.
    for (int32_t number = 0; number < 2 * kLogbookSlotCount; ++number) {
        Save(number);
    }
    OpenLogbook();
    ASSERT_EQ(Control().GetScene().GetFirstShownSavegame(), kLogbookSlotCount);
    const TScrollStep steps[] = {
        {true, 2 * kLogbookSlotCount},
        {true, 2 * kLogbookSlotCount},
        {false, kLogbookSlotCount},
        {false, 0},
        {false, 0},
        {true, kLogbookSlotCount},
    };
    for (const TScrollStep& step : steps) {
        SCOPED_TRACE(std::string(step.later ? "Later to " : "Earlier to ") +
                     std::to_string(step.firstShown));
        Click(Centre(step.later ? kLaterButtonRect : kEarlierButtonRect));
        EXPECT_EQ(Control().GetScene().GetFirstShownSavegame(), step.firstShown);
        EXPECT_EQ(AnswerInk(Frame()), 0);
    }
}

} // namespace answers
} // namespace
