// The demo's logbook played through the game control as the player's input reaches it: F5 and
// the game menu's button open it over the scene the keeper is in, Back and Escape return there;
// its Save button writes the selected savegame through the real writer with a caption that stays
// inside its area, even a long one next to another; Load returns to the saved scene; Delete
// removes the file once the player agreed; the scroll buttons page.
#include <ctime>
#include <filesystem>

#include "LogbookFixture.h"
#include "control/Savegame.h"
#include "data/FieldsCharacters.h"
#include "data/FieldsConditions.h"
#include "data/FieldsScenes.h"
#include "data/TableIds.h"
#include "demo/DemoFont.h"
#include "demo/DemoInterfaces.h"
#include "demo/DemoMenus.h"
#include "demo/DemoProject.h"

namespace {

// A late evening in December: the longest caption of a beach savegame there is.
bool LongDateTime(std::tm& time)
{
    time = std::tm{};
    time.tm_mday = 13;
    time.tm_mon = 11;
    time.tm_year = 126;
    time.tm_hour = 22;
    time.tm_min = 3;
    return true;
}

constexpr const char* kLongCaption = "The beach 13.12.2026, 22:03h";

class DemoLogbookTest : public TLogbookFixture
{
protected:
    bool LogbookOpen()
    {
        TOrvaneObject open;
        Find(eScenes, "Logbook").FindInLinkList("Logbook open", kSceneConditions, open);
        return open.GetBool(kConditionValue);
    }
    // The x of every pixel in the caption ink in the rows below the savegame areas.
    static std::vector<int32_t> CaptionInk(const TImage& frame)
    {
        std::vector<int32_t> xs;
        const int32_t top = kLogbookSlotTop + kLogbookSlotHeight - 1;
        for (int32_t x = 0; x < 1024; ++x) {
            for (int32_t y = top; y < top + kDemoGlyphHeight + 2; ++y) {
                if (IsNear(frame.At(x, y), Rgb(kPageInk), 24)) {
                    xs.push_back(x);
                    break;
                }
            }
        }
        return xs;
    }
};

TEST_F(DemoLogbookTest, TheKeyAndTheButtonOpenItAndBackAndEscapeReturnToTheKeepersScene)
{
    const TPoint logbookButton = Centre(kLogbookButtonRect, kGameMenuPosition);
    const struct
    {
        const char* what;
        const char* from;
        bool byKey;
        bool byEscape;
    } cases[] = {{"F5 and Escape on the beach", "Beach", true, true},
                 {"the button and Back on the beach", "Beach", false, false},
                 {"F5 and Back in the lighthouse", "Lighthouse", true, false},
                 {"the button and Escape in the lighthouse", "Lighthouse", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Find(eCharacters, "Keeper").SetLink(kCharacterScene, Find(eScenes, c.from), true);
        RunFrames(250, 20);
        ASSERT_TRUE(Shows(c.from));
        // Escape and Back are nothing while the game is shown.
        Press(kLeaveLogbookKey);
        ASSERT_TRUE(Shows(c.from));
        if (c.byKey) {
            Press(kLogbookKey);
        } else {
            Click(logbookButton);
        }
        ASSERT_TRUE(Shows("Logbook"));
        EXPECT_TRUE(LogbookOpen());
        // The page without the interfaces; F5 again keeps it.
        const TImage page = Frame();
        EXPECT_TRUE(IsNear(page.At(300, 400), Rgb(kPageColor), 2)) << Describe(page.At(300, 400));
        // Left of the pointer, which rests where the button was clicked.
        EXPECT_TRUE(IsNear(page.At(logbookButton.x - 8, logbookButton.y), Rgb(kPageColor), 2))
            << Describe(page.At(logbookButton.x - 8, logbookButton.y));
        EXPECT_TRUE(IsNear(page.At(300, kCommandBarTop + 8), Rgb(kPageColor), 2))
            << Describe(page.At(300, kCommandBarTop + 8));
        Press(kLogbookKey);
        EXPECT_TRUE(Shows("Logbook"));
        if (c.byEscape) {
            Press(kLeaveLogbookKey);
        } else {
            Click(Centre(kBackButtonRect));
        }
        EXPECT_TRUE(Shows(c.from));
        EXPECT_FALSE(LogbookOpen());
        // The game menu's plate left of the button's label.
        const TImage game = Frame();
        const int32_t plateX = kGameMenuPosition.x + kLogbookButtonRect.x + 4;
        EXPECT_TRUE(IsNear(game.At(plateX, logbookButton.y), Rgb(kMenuButtonColor), 2))
            << Describe(game.At(plateX, logbookButton.y));
    }
}

TEST_F(DemoLogbookTest, SaveWritesTheSelectedSlotWithCaptionsInsideTheirAreas)
{
    SetSavegameClock(LongDateTime);
    Press(kLogbookKey);
    ASSERT_TRUE(Shows("Logbook"));
    // Save with nothing selected writes nothing.
    Click(Centre(kSaveButtonRect));
    EXPECT_TRUE(DirectoryNames().empty());
    Click(AreaCentre(0));
    Click(Centre(kSaveButtonRect));
    EXPECT_EQ(DirectoryNames(), std::vector<std::string>{"savegame00.dat"});
    EXPECT_TRUE(Shows("Logbook"));
    EXPECT_TRUE(LogbookOpen());
    // The savegame holds the beach beneath, where the logbook is closed.
    const std::string xml = ReadEntry(SavegamePath("savegame00.dat"), 0);
    EXPECT_NE(xml.find(kLongCaption), std::string::npos);
    Click(AreaCentre(1));
    Click(Centre(kSaveButtonRect));
    EXPECT_EQ(DirectoryNames(), (std::vector<std::string>{"savegame00.dat", "savegame01.dat"}));
    const TGScene& scene = Control().GetScene();
    ASSERT_EQ(scene.GetSavegames().size(), 2u);
    for (const TMSavegame* slot : scene.GetSavegames()) {
        EXPECT_EQ(slot->GetCaption(), wxString(kLongCaption));
    }

    // Each caption's ink lies within its area's columns, and the two are well apart.
    const std::vector<int32_t> ink = CaptionInk(Frame());
    ASSERT_GT(ink.size(), 100u);
    std::vector<int32_t> first;
    std::vector<int32_t> second;
    for (const int32_t x : ink) {
        const int32_t k = (x - kLogbookSlotLeft) / kLogbookSlotPitch;
        const int32_t inArea = (x - kLogbookSlotLeft) % kLogbookSlotPitch;
        ASSERT_TRUE(x >= kLogbookSlotLeft && inArea < kLogbookSlotWidth && k < 2) << x;
        (k == 0 ? first : second).push_back(x);
    }
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_GE(second.front() - first.back(), kLogbookSlotPitch - kLogbookSlotWidth);
}

TEST_F(DemoLogbookTest, LoadReturnsToTheSavedSceneAndDeleteRemovesTheFile)
{
    Press(kLogbookKey);
    Click(AreaCentre(0));
    Click(Centre(kSaveButtonRect));
    ASSERT_TRUE(std::filesystem::exists(SavegamePath("savegame00.dat")));
    Click(Centre(kBackButtonRect));
    // In the lighthouse the logbook loads the beach.
    Find(eCharacters, "Keeper").SetLink(kCharacterScene, Find(eScenes, "Lighthouse"), true);
    RunFrames(250, 20);
    ASSERT_TRUE(Shows("Lighthouse"));
    Press(kLogbookKey);
    ASSERT_TRUE(Shows("Logbook"));
    Click(AreaCentre(0));
    Click(Centre(kLoadButtonRect));
    EXPECT_TRUE(Shows("Beach"));
    EXPECT_TRUE(
        Find(eCharacters, "Keeper").GetLink(kCharacterScene).Equals(Find(eScenes, "Beach")));
    EXPECT_FALSE(LogbookOpen());
    Press(kLeaveLogbookKey);
    EXPECT_TRUE(Shows("Beach"));

    // A second savegame; the first one is deleted and the second stays.
    Save(1);
    Press(kLogbookKey);
    ASSERT_EQ(Control().GetScene().GetSavegames().size(), 2u);
    Click(AreaCentre(0));
    Click(Centre(kDeleteButtonRect));
    // Delete asks first; Yes deletes.
    EXPECT_EQ(DirectoryNames(), (std::vector<std::string>{"savegame00.dat", "savegame01.dat"}));
    Click(Centre(kYesButtonRect));
    EXPECT_EQ(DirectoryNames(), std::vector<std::string>{"savegame01.dat"});
    EXPECT_EQ(Control().GetScene().GetSavegames().size(), 1u);
    EXPECT_TRUE(Shows("Logbook"));
}

TEST_F(DemoLogbookTest, TheScrollButtonsPageThroughTheSavegames)
{
    for (int32_t number = 0; number < 6; ++number) {
        Save(number);
    }
    Press(kLogbookKey);
    const TGScene& scene = Control().GetScene();
    ASSERT_EQ(scene.GetSavegames().size(), 6u);
    // The first page first, although the engine opens the list on its last.
    EXPECT_EQ(scene.GetFirstShownSavegame(), 0);
    Click(Centre(kEarlierButtonRect));
    EXPECT_EQ(scene.GetFirstShownSavegame(), 0);
    Click(Centre(kLaterButtonRect));
    EXPECT_EQ(scene.GetFirstShownSavegame(), kLogbookSlotCount);
    Click(Centre(kLaterButtonRect));
    EXPECT_EQ(scene.GetFirstShownSavegame(), kLogbookSlotCount);
    Click(Centre(kEarlierButtonRect));
    EXPECT_EQ(scene.GetFirstShownSavegame(), 0);
}

} // namespace
