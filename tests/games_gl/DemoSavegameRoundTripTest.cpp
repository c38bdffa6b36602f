// Saving and restoring the demo game: a game saved with texts, a waiting action, a running
// animation, the keeper walking, a quake, a Lua table and the beach scrolled comes back as it
// was saved, so that saving it again writes the same XML; saving from the logbook stores the
// beach beneath it; the logbook shows the savegames' thumbnails and captions a page at a time;
// a save to the selected slot with nothing selected writes no file, and after the selected
// savegame is deleted nothing is selected and the page shows the savegame that moved onto it.
#include <cstring>
#include <filesystem>
#include <map>

#include "SavegameFixture.h"
#include "control/Interface.h"
#include "control/TGText.h"
#include "data/FieldsCharacters.h"
#include "data/FieldsGame.h"
#include "data/FieldsInterfaces.h"
#include "data/FieldsScenes.h"
#include "data/TableIds.h"
#include "demo/DemoCharacters.h"
#include "demo/DemoInterfaces.h"
#include "demo/DemoProject.h"
#include "game/Character.h"
#include "game/RunningActions.h"
#include "graphics/TextAlignment.h"
#include "script/LuaHost.h"

namespace {

constexpr const char* kCaption = "The beach 5.3.2013, 14:07h";

// The savegame XML without what showing the saved scene derives again: its begin actions start
// anew (the running actions and animations get new records), the scroll and the walking
// keeper take up their direction and animation at the change, and a speaking character's text
// is placed again above the frame he shows, inside the view (its position, T523, is where the
// last paint put it: a frame of the walk and a view that followed him since).
std::string WithoutRederived(std::string xml)
{
    for (size_t at = xml.find("<T523 "); at != std::string::npos; at = xml.find("<T523 ", at)) {
        xml.erase(at, xml.find("/>", at) + 2 - at);
    }
    for (const char* table : {"T534", "T536"}) {
        const size_t begin = xml.find(std::string("<") + table + " ");
        const size_t end = xml.find(std::string("</") + table + ">");
        if (begin != std::string::npos && end != std::string::npos && end > begin) {
            xml.erase(begin, end - begin);
        }
    }
    for (const char* attribute : {" T473=\"", " T508=\"", " T599=\""}) {
        for (size_t at = xml.find(attribute); at != std::string::npos;
             at = xml.find(attribute, at)) {
            const size_t close = xml.find('"', at + std::strlen(attribute));
            xml.erase(at, close + 1 - at);
        }
    }
    return xml;
}

// Whether the thumbnail (160 x 120 unless given) shows the frame scaled down, at a few points of
// sky, sea and sand.
bool ThumbnailShows(const TImage& thumbnail, const TImage& frame, const TPoint& origin,
                    int32_t width = 160, int32_t height = 120)
{
    // The points in a thumbnail of 160 x 120, scaled to the thumbnail's size and the frame's.
    for (const TPoint& point : {TPoint{10, 5}, TPoint{150, 5}, TPoint{80, 70}, TPoint{12, 112}}) {
        const TPoint at{origin.x + point.x * width / 160, origin.y + point.y * height / 120};
        const int32_t x = point.x * frame.width / 160;
        const int32_t y = point.y * frame.height / 120;
        if (!IsNear(thumbnail.At(at.x, at.y), frame.At(x, y), 16)) {
            return false;
        }
    }
    return true;
}

class DemoSavegameRoundTripTest : public TSavegameFixture
{
protected:
    TGCharacter& Keeper() { return *Control().FindCharacter(Find(eCharacters, "Keeper")); }
    TGCharacter& Rover() { return *Control().FindCharacter(Find(eCharacters, "Rover")); }
    std::string LuaProbe()
    {
        RunLuaString("function probe() return logbook.entries.first .. "
                     "logbook.entries.count end");
        return CallLuaStringHook("probe", TPoint{}).utf8_string();
    }
    void ShowLogbook() { Control().GetScene().ShowScene(Find(eScenes, "Logbook"), false); }
    // The frame of the scene with the interfaces and texts, not presented.
    TImage Frame()
    {
        Renderer().BeginFrame();
        Control().PaintFrame(false);
        return ReadFrame();
    }
    // The top left corner of the logbook's savegame area K.
    static TPoint SlotOrigin(int32_t k)
    {
        return TPoint{kLogbookSlotLeft + k * kLogbookSlotPitch, kLogbookSlotTop};
    }
    // The middle of the band below area K, where its caption stands on the slot's bottom edge,
    // differs from the empty logbook's (a long caption reaches past the slot's sides, and the
    // thumbnail ends above the band).
    static bool Captioned(const TImage& frame, int32_t k, const TImage& empty)
    {
        const TPoint at = SlotOrigin(k);
        int32_t differing = 0;
        for (int32_t y = at.y + kLogbookSlotHeight; y < at.y + kLogbookSlotHeight + 20; ++y) {
            for (int32_t x = at.x + 40; x < at.x + kLogbookSlotWidth - 40; ++x) {
                differing += frame.At(x, y) != empty.At(x, y) ? 1 : 0;
            }
        }
        return differing > 20;
    }
    // Every file of the savegame directory (hidden ones too) with its bytes.
    std::map<std::string, std::string> SavegameFiles() const
    {
        std::map<std::string, std::string> files;
        for (const std::string& name : DirectoryNames()) {
            files[name] = ReadFile(SavegamePath(name));
        }
        return files;
    }
    // The savegame directory holds the files and only them, each with the same bytes.
    testing::AssertionResult Unchanged(const std::map<std::string, std::string>& files) const
    {
        const std::vector<std::string> names = DirectoryNames();
        std::string found;
        for (const std::string& name : names) {
            found += " " + name;
        }
        if (names.size() != files.size()) {
            return testing::AssertionFailure() << "the directory holds" << found;
        }
        for (const std::string& name : names) {
            const auto file = files.find(name);
            if (file == files.end()) {
                return testing::AssertionFailure() << "the directory holds" << found;
            }
            if (ReadFile(SavegamePath(name)) != file->second) {
                return testing::AssertionFailure() << name << " was written over";
            }
        }
        return testing::AssertionSuccess();
    }
};

TEST_F(DemoSavegameRoundTripTest, ARestoredGameSavesAgainAsItWasSaved)
{
    Control().GetScene().SetScrollPosition(TPoint{200, 0});
    Control().ShowText(Find(eTexts, kKeeperGreeting), &Keeper(), eAlignCentered, TOrvaneObject(),
                       TPoint{});
    Control().ShowBackgroundText(Find(eTexts, "Line"), &Rover(), eAlignCentered, TOrvaneObject(),
                                 TPoint{});
    Find(eCharacters, "Keeper")
        .SetPoint(kCharacterWalkDestination, kBeachWalkTarget, kWriteIfChanged);
    // The quake's running flag is no savegame field: a restore keeps it running as it runs, with
    // the saved strength and interval.
    TOrvaneObject game = Game();
    game.SetInt(kGameQuakeStrength, 4, kWriteSilently);
    game.SetInt(kGameQuakeInterval, 100, kWriteSilently);
    game.SetBool(kGameQuakeOn, true, kWriteIfChanged);
    RunLuaString("logbook = {entries = {first = 'gull', count = 2}}");
    RunFrames(3);
    ASSERT_TRUE(Keeper().IsWalking());
    ASSERT_NE(FindRunningActionByName("Watch the sea").IsNull(), true);
    const TPoint scroll = Control().GetScene().GetScrollPosition();
    Save(3);
    const std::string saved = ReadEntry(SavegamePath("savegame03.dat"), 0);
    ASSERT_FALSE(saved.empty());

    // Everything changes before the restore; another blocking text runs when it comes.
    Control().RemoveAllTexts();
    Control().ShowText(Find(eTexts, "Line"), &Keeper(), eAlignCentered, TOrvaneObject(), TPoint{});
    game.SetInt(kGameQuakeStrength, 9, kWriteIfChanged);
    RunLuaString("logbook.entries.count = 9");
    Control().CompleteAllWalks();
    RunFrames(30, 100);
    Control().GetScene().SetScrollPosition(TPoint{0, 0});

    ASSERT_TRUE(Load(3));
    ASSERT_NE(Control().GetBlockingText(), nullptr);
    EXPECT_TRUE(Control().GetBlockingText()->GetText().Equals(Find(eTexts, kKeeperGreeting)));
    EXPECT_TRUE(Control().GetBlockingText()->IsRunning());
    EXPECT_FALSE(Control().NoBlockingTextOrDialog());
    EXPECT_EQ(Control().GetBackgroundTexts().size(), 1u);
    EXPECT_TRUE(Control().IsQuakeOn());
    EXPECT_EQ(Game().GetInt(kGameQuakeStrength), 4);
    EXPECT_FALSE(FindRunningActionByName("Watch the sea").IsNull());
    EXPECT_TRUE(Keeper().IsWalking());
    EXPECT_EQ(Control().GetScene().GetScrollPosition(), scroll);
    EXPECT_EQ(LuaProbe(), "gull2");
    EXPECT_EQ(ScriptVariableCount(), 0);
    Save(4);
    EXPECT_EQ(WithoutRederived(ReadEntry(SavegamePath("savegame04.dat"), 0)),
              WithoutRederived(saved));

    // The blocking text is one: a click moves it on, it does not vanish.
    RunFrames(2);
    ASSERT_NE(Control().GetBlockingText(), nullptr);
}

TEST_F(DemoSavegameRoundTripTest, TheOpenDialogAndThePagedPocketsComeBack)
{
    TOrvaneObject keeper = Find(eCharacters, "Keeper");
    const auto giveItems = [&](size_t count) {
        TObjectVector items;
        for (size_t i = 0; i < count; ++i) {
            ObjectVectorAppendCopy(items, Find(eObjects, kItemNames[i]));
        }
        keeper.SetLinkList(kCharacterItems, items, true);
        OwnedPointerVectorClear(items);
    };
    const auto interface = [this](const char* name) -> TGInterface* {
        for (TPaintControl* shown : Control().GetShownInterfaces()) {
            auto* found = dynamic_cast<TGInterface*>(shown);
            if (found != nullptr && found->GetName() == name) {
                return found;
            }
        }
        ADD_FAILURE() << name << " is not shown";
        return nullptr;
    };
    TOrvaneObject pockets = Find(eInterfaces, "Pockets");
    TOrvaneObject bar = Find(eInterfaces, "Command bar");
    const TOrvaneObject gull = Find(eDialogs, "Gull talk");
    giveItems(kItemCount);
    RunFrames(1);
    pockets.SetInt(kInterfaceScrollOffset, 3, kWriteIfChanged);
    bar.SetLink(kInterfaceActiveCommand, Find(eButtons, "Use"), true);
    Control().StartDialog(gull);
    ASSERT_EQ(Control().GetDialogChooser().GetLines().size(), 4u);
    Save(3);

    Control().EndDialog();
    pockets.SetInt(kInterfaceScrollOffset, 0, kWriteIfChanged);
    bar.SetLink(kInterfaceActiveCommand, Find(eButtons, "Look"), true);
    giveItems(1);
    RunFrames(2);
    ASSERT_EQ(interface("Pockets")->GetItems().size(), 1u);

    ASSERT_TRUE(Load(3));
    RunFrames(1);
    EXPECT_TRUE(Control().GetDialog().Equals(gull));
    EXPECT_TRUE(Game().GetLink(kGameOpenDialog).Equals(gull));
    EXPECT_EQ(Control().GetDialogChooser().GetLines().size(), 4u);
    EXPECT_EQ(pockets.GetInt(kInterfaceScrollOffset), 3);
    EXPECT_EQ(Game().GetLink(kGameActiveCommand).GetName(), "Use");
    TGInterface* commands = interface("Command bar");
    ASSERT_NE(commands, nullptr);
    ASSERT_NE(commands->GetActiveCommandButton(), nullptr);
    EXPECT_EQ(commands->GetActiveCommandButton()->GetName(), "Use");
    EXPECT_TRUE(commands->GetActiveCommandButton()->IsHighlighted());
    TGInterface* shown = interface("Pockets");
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->GetItems().size(), static_cast<size_t>(kItemCount));
    const TImage frame = Frame();
    for (size_t slot = 0; slot < 2; ++slot) {
        const TGItem* item = shown->GetItems()[3 + slot];
        EXPECT_EQ(item->GetName(), kItemNames[3 + slot]);
        const TMButton* button = shown->FindItemSlot(item);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->GetName(), "Slot " + std::to_string(slot + 1));
        const TPoint centre{kPocketsPosition.x + kSlotRects[slot].x + kSlotRects[slot].width / 2,
                            kPocketsPosition.y + kSlotRects[slot].y + kSlotRects[slot].height / 2};
        const TDemoColor colour = kItemColors[3 + slot];
        EXPECT_TRUE(IsNear(frame.At(centre.x, centre.y), TRgb{colour.r, colour.g, colour.b}, 2))
            << "slot " << slot << " shows " << Describe(frame.At(centre.x, centre.y));
    }
}

TEST_F(DemoSavegameRoundTripTest, SavingFromTheLogbookStoresTheBeachBeneathIt)
{
    Control().GetScene().SetScrollPosition(TPoint{300, 0});
    RunFrames(1);
    const TPoint scroll = Control().GetScene().GetScrollPosition();
    const TImage beach = Frame();
    ShowLogbook();
    const TOrvaneObject logbook = Find(eScenes, "Logbook");
    ASSERT_TRUE(Control().GetScene().Equals(logbook));
    // Nothing is selected: the save writes nothing. Selecting the first area, which shows no
    // slot yet, makes slot 0.
    Control().SaveGame(-1);
    EXPECT_TRUE(DirectoryNames().empty());
    EXPECT_TRUE(Control().GetScene().GetSavegames().empty());
    Control().GetScene().SelectSavegameAt(TPoint{SlotOrigin(0).x + 5, SlotOrigin(0).y + 5});
    Control().SaveGame(-1);
    const std::string path = SavegamePath("savegame00.dat");
    const std::string xml = ReadEntry(path, 0);
    const TOrvaneObject beachRecord = Find(eScenes, "Beach");
    EXPECT_NE(xml.find("<T469 T21=\"F\" T13=\"" +
                       std::to_string(beachRecord.GetObjectLink().objectId) + "\" T19=\"4\""),
              std::string::npos);
    EXPECT_NE(xml.find("<T470 T1=\"" + std::to_string(scroll.x) + "\" T2=\"" +
                       std::to_string(scroll.y) + "\"/>"),
              std::string::npos);
    EXPECT_TRUE(Control().GetScene().Equals(logbook));
    EXPECT_TRUE(Game().GetLink(kGameCurrentScene).Equals(logbook));
    ASSERT_EQ(Control().GetScene().GetSavegames().size(), 1u);
    EXPECT_EQ(Control().GetScene().GetSavegames()[0]->GetCaption(), wxString(kCaption));

    // The thumbnail is the beach as it was shown when the logbook opened, in the size of the
    // logbook's areas.
    const std::string thumbnail = m_directory.File("thumbnail.png");
    WriteFile(thumbnail, ReadEntry(path, 1));
    const TImage picture = ReadPngFile(thumbnail);
    ASSERT_EQ(picture.width, kLogbookSlotWidth);
    ASSERT_EQ(picture.height, kLogbookSlotHeight);
    EXPECT_TRUE(ThumbnailShows(picture, beach, TPoint{}, picture.width, picture.height));
}

TEST_F(DemoSavegameRoundTripTest, TheLogbookShowsThumbnailsAndCaptionsAPageAtATime)
{
    for (int32_t number = 0; number < 5; ++number) {
        Save(number);
    }
    const TImage beach = Frame();
    ShowLogbook();
    const TGScene& scene = Control().GetScene();
    ASSERT_EQ(scene.GetSavegames().size(), 5u);
    // The listing opens on the last page, which holds savegame 4 alone.
    EXPECT_EQ(scene.GetFirstShownSavegame(), 4);
    const auto shows = [&](const TImage& frame, int32_t k, const TImage&) {
        return ThumbnailShows(frame, beach, SlotOrigin(k));
    };
    TImage lastPage = Frame();
    // An empty logbook for comparison: every slot file gone, the list rebuilt.
    std::filesystem::rename(m_directory.File("Savegames"), m_directory.File("Away"));
    ShowLogbook();
    const TImage empty = Frame();
    std::filesystem::rename(m_directory.File("Away"), m_directory.File("Savegames"));
    ShowLogbook();
    lastPage = Frame();
    EXPECT_TRUE(shows(lastPage, 0, empty));
    EXPECT_TRUE(Captioned(lastPage, 0, empty));
    EXPECT_FALSE(Captioned(lastPage, 1, empty));

    // Savegame 1's file goes before its page is shown: its slot draws no thumbnail and keeps
    // not opening the file, even once it is back.
    const std::string one = ReadFile(SavegamePath("savegame01.dat"));
    std::filesystem::remove(SavegamePath("savegame01.dat"));
    Control().GetScene().ScrollSavegames(true);
    EXPECT_EQ(scene.GetFirstShownSavegame(), 0);
    Frame();
    EXPECT_TRUE(scene.GetSavegames()[1]->HasThumbnailFailed());
    WriteFile(SavegamePath("savegame01.dat"), one);
    const TImage firstPage = Frame();
    for (const int32_t k : {0, 2, 3}) {
        EXPECT_TRUE(shows(firstPage, k, empty)) << k;
        EXPECT_TRUE(Captioned(firstPage, k, empty)) << k;
        EXPECT_EQ(scene.GetSavegames()[static_cast<size_t>(k)]->GetCaption(), wxString(kCaption));
    }
    EXPECT_FALSE(shows(firstPage, 1, empty));
    EXPECT_TRUE(scene.GetSavegames()[1]->HasThumbnailFailed());

    // Paging past the end keeps the page; the slot under a point is the page's.
    Control().GetScene().ScrollSavegames(false);
    EXPECT_EQ(scene.GetFirstShownSavegame(), 4);
    Control().GetScene().ScrollSavegames(false);
    EXPECT_EQ(scene.GetFirstShownSavegame(), 4);
    const TPoint inFirst{SlotOrigin(0).x + 5, SlotOrigin(0).y + 5};
    ASSERT_NE(scene.SavegameAt(inFirst), nullptr);
    EXPECT_EQ(scene.SavegameAt(inFirst)->GetNumber(), 4);
    EXPECT_EQ(scene.SavegameAt(TPoint{SlotOrigin(1).x + 5, SlotOrigin(1).y + 5}), nullptr);
}

// A save to the selected slot with nothing selected writes no file, neither on the logbook nor
// on a scene shown after it (which has no slots, but would still know the logbook's thumbnail
// size).
TEST_F(DemoSavegameRoundTripTest, ASaveWithNothingSelectedWritesNoFile)
{
    Save(0);
    Save(1);
    const std::map<std::string, std::string> saved = SavegameFiles();
    ASSERT_EQ(saved.size(), 2u);
    const struct
    {
        const char* what;
        const char* scene;
    } cases[] = {{"the logbook", "Logbook"}, {"the beach after the logbook", "Beach"}};
    int32_t visits = 0;
    for (const auto& entry : cases) {
        ShowLogbook();
        Control().GetScene().ShowScene(Find(eScenes, entry.scene), false);
        ASSERT_EQ(Control().GetScene().GetSelectedSavegameIndex(), -1) << entry.what;
        // The game differs from the saved one, and a screenshot is there to save with.
        RunLuaString(wxString::Format("visits = %d", ++visits));
        CaptureScreenshot();
        Control().SaveGame(-1);
        Renderer().ReleaseSavegameScreenshot(true);
        EXPECT_TRUE(Unchanged(saved)) << entry.what;
        EXPECT_FALSE(Control().SavegameExists(-1)) << entry.what;
    }
    ShowLogbook();
    EXPECT_EQ(Control().GetScene().GetSavegames().size(), 2u);
}

// After the selected savegame is deleted nothing is selected, so that the next save to the
// selected slot cannot write over the savegame that took its place, and the page is shown again
// with the savegame that moved onto it.
TEST_F(DemoSavegameRoundTripTest, DeletingTheSelectedSavegameSelectsNothingAndShowsThePageAgain)
{
    ShowLogbook();
    const TImage empty = Frame();
    Control().GetScene().ShowScene(Find(eScenes, "Beach"), false);
    RunFrames(1);
    for (int32_t number = 0; number < 5; ++number) {
        Save(number);
    }
    const TImage beach = Frame();
    // A logbook that does not page opens on the first page: savegame 4 has never been shown.
    Find(eScenes, "Logbook").SetInt(kSceneSavegameStep, 0, kWriteSilently);
    ShowLogbook();
    TGScene& scene = Control().GetScene();
    ASSERT_EQ(scene.GetFirstShownSavegame(), 0);
    Frame();
    ASSERT_FALSE(scene.GetSavegames()[4]->IsShown());

    // Savegame 1 in the second area is deleted: savegame 4 moves onto the page.
    scene.SelectSavegameAt(TPoint{SlotOrigin(1).x + 5, SlotOrigin(1).y + 5});
    Control().DeleteSavegame(-1);
    EXPECT_FALSE(std::filesystem::exists(SavegamePath("savegame01.dat")));
    EXPECT_EQ(scene.GetSelectedSavegameIndex(), -1);
    EXPECT_FALSE(Control().SavegameExists(-1));
    ASSERT_EQ(scene.GetSavegames().size(), 4u);
    const TMSavegame& movedIn = *scene.GetSavegames()[3];
    EXPECT_EQ(movedIn.GetNumber(), 4);
    EXPECT_TRUE(movedIn.IsShown());
    EXPECT_EQ(movedIn.GetCaption(), wxString(kCaption));
    const TImage page = Frame();
    for (int32_t k = 0; k < kLogbookSlotCount; ++k) {
        EXPECT_TRUE(ThumbnailShows(page, beach, SlotOrigin(k))) << k;
        EXPECT_TRUE(Captioned(page, k, empty)) << k;
    }

    // The next save to the selected slot writes nothing.
    const std::map<std::string, std::string> saved = SavegameFiles();
    RunLuaString("visits = 9");
    CaptureScreenshot();
    Control().SaveGame(-1);
    Renderer().ReleaseSavegameScreenshot(true);
    EXPECT_TRUE(Unchanged(saved));
    EXPECT_EQ(scene.GetSavegames().size(), 4u);
}

} // namespace
