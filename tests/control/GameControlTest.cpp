// The game control: opening game files in their forms and places, loading with the language
// choice, the character checks of the initialisation, key actions and definition scripts, the
// reactions to game-record writes (a link to a record of another table refused), the sprite
// cache's trim in the update and the order of destruction.
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include <wx/filefn.h>
#include <wx/filename.h>

#include "RecordingGameControl.h"
#include "data/CurrentLanguage.h"
#include "data/FieldsActions.h"
#include "data/FieldsCharacters.h"
#include "data/FieldsGame.h"
#include "data/FieldsInterfaces.h"
#include "data/FieldsScripts.h"
#include "data/ObjectVector.h"
#include "data/TableIds.h"
#include "demo/DemoProject.h"
#include "graphics/PictureIO.h"
#include "graphics/PictureLoadQueue.h"
#include "graphics/SpriteTexture.h"
#include "platform/ExecutablePath.h"
#include "storage/ContainerRegistry.h"
#include "storage/XMLStringWriter.h"
#include "support/LogCapture.h"
#include "support/ManualClock.h"
#include "support/TestFiles.h"

namespace {

constexpr int32_t kScriptsTable = eScripts;

const std::string kDemoDirectory = BesideProgram(DEMO_GAME_DIR);

// Writes the project as a plain project file.
void SaveProject(TOrvaneGame& project, const std::string& path)
{
    TXMLStringWriter writer;
    ASSERT_TRUE(project.Save(writer, nullptr));
    ASSERT_TRUE(writer.Finish());
    const TMemoryBuffer& text = writer.GetBuffer();
    WriteWholeFile(path, TBytes(text.GetData(), text.GetData() + text.GetLength()));
}

void CopyFile(const std::string& from, const std::string& to)
{
    WriteWholeFile(to, ReadWholeFile(from));
}

// The path of the file relative to the test program's directory.
wxString RelativeToProgram(const std::string& path)
{
    wxFileName name(wxString::FromUTF8(path));
    name.MakeRelativeTo(GetExecutableDirectory());
    return name.GetFullPath();
}

TOrvaneObject FindByName(TOrvaneGame& project, int32_t tableId, const char* name)
{
    TOrvaneObject record;
    project.FindObjectByName(name, tableId, record);
    return record;
}

// Every test leaves the working directory as it found it.
class GameControlTest : public testing::Test
{
protected:
    GameControlTest() : m_workingDirectory(wxGetCwd()) {}
    ~GameControlTest() override { wxSetWorkingDirectory(m_workingDirectory); }

    TRecordingGameControl& Control() { return *m_holder.control; }
    // The demo game in the control's project, as it would be after loading.
    void BuildDemo() { BuildDemoProject(*m_holder.project); }

    wxString m_workingDirectory;
    TCallLog m_log;
    TGameControlHolder m_holder{m_log};
    TScratchDirectory m_scratch;
};

TEST_F(GameControlTest, OpensPackedAndPlainGamesByFullOrProgramRelativeName)
{
    CopyFile(kDemoDirectory + "/demo.orv", m_scratch.File("GAME.ORV"));
    CopyFile(kDemoDirectory + "/demo.gpf", m_scratch.File("demo.gpf"));
    CopyFile(kDemoDirectory + "/demo.gpf", m_scratch.File("demo.xml"));
    WriteWholeFile(m_scratch.File("fake.orv"), TBytes{'n', 'o', 't', ' ', 'a', ' ', 'g', 'a'});
    struct TCase
    {
        wxString name;
        bool opened;
        bool packed;
    };
    const TCase cases[] = {
        {wxString::FromUTF8(kDemoDirectory + "/demo.orv"), true, true},
        // The extension is compared without case.
        {wxString::FromUTF8(m_scratch.File("GAME.ORV")), true, true},
        {wxString::FromUTF8(m_scratch.File("demo.gpf")), true, false},
        // A relative name is looked up beside the program, not in the working directory.
        {RelativeToProgram(m_scratch.File("demo.gpf")), true, false},
        {RelativeToProgram(m_scratch.File("GAME.ORV")), true, true},
        // Any other extension is a plain project file, named by its full path afterwards.
        {RelativeToProgram(m_scratch.File("demo.xml")), true, false},
        {"", false, false},
        {wxString::FromUTF8(m_scratch.Path() + "/"), false, false},
        {wxString::FromUTF8(m_scratch.File("missing.gpf")), false, false},
        {wxString::FromUTF8(m_scratch.File("missing.orv")), false, true},
        {wxString::FromUTF8(m_scratch.File("fake.orv")), false, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name.utf8_string());
        TCallLog log;
        TGameControlHolder holder(log);
        // Started elsewhere, as the player may be.
        wxSetWorkingDirectory("/");
        wxString name = c.name;
        wxString passPhrase = "left over";
        TLogCapture capture;
        const bool opened = holder.control->OpenGameFile(name, passPhrase, true);
        EXPECT_EQ(opened, c.opened);
        EXPECT_EQ(passPhrase, c.packed ? "T7R4N1K" : "");
        if (!opened) {
            continue;
        }
        const wxFileName file = holder.control->GetGameFile();
        EXPECT_TRUE(file.IsAbsolute());
        EXPECT_EQ(wxGetCwd(), file.GetPath());
        if (c.packed) {
            // The project is the container's last entry; the demo packs its pictures first.
            const int count = GetMainContainer().GetEntryCount();
            ASSERT_GT(count, 1);
            EXPECT_EQ(name, file.GetFullPath() + wxString::Format("#v#-01#%05d#", count - 1));
        } else {
            EXPECT_EQ(name, file.GetFullPath());
        }
        // The start-up part of the project was read.
        EXPECT_EQ(holder.Game().GetString(kGameName), "The Lighthouse");
    }
}

TEST_F(GameControlTest, PackedDemoLoadsWithItsFiltersKeyActionAndScript)
{
    TFrameRecordingRenderer renderer(m_log);
    wxString name = wxString::FromUTF8(kDemoDirectory + "/demo.orv");
    wxString passPhrase;
    ASSERT_TRUE(Control().OpenGameFile(name, passPhrase, true));
    ASSERT_TRUE(Control().LoadGameData(name, passPhrase, ""));
    EXPECT_TRUE(renderer.IsMinificationNearest());
    EXPECT_TRUE(renderer.IsMagnificationNearest());
    int32_t width = 0;
    int32_t height = 0;
    Control().GetGameSize(width, height);
    EXPECT_EQ((TPoint{width, height}), m_holder.Game().GetPoint(kGameResolution));
    // The space key skips texts; releasing F10 quits; the storm tour, whose first part skips a
    // text, is bound to no key; F5 opens the logbook and Escape leaves it; F6 switches the
    // language; F8 starts the storm tour when asked for, and skips no text.
    ASSERT_EQ(Control().GetKeyActions().size(), 7u);
    EXPECT_EQ(Control().GetKeyActions()[0].keyCode, 32);
    EXPECT_TRUE(Control().GetKeyActions()[0].skip);
    EXPECT_EQ(Control().GetKeyActions()[1].keyCode, 0x40000043 + 10000);
    EXPECT_FALSE(Control().GetKeyActions()[1].skip);
    EXPECT_EQ(Control().GetKeyActions()[2].keyCode, 0);
    EXPECT_TRUE(Control().GetKeyActions()[2].skip);
    EXPECT_EQ(Control().GetKeyActions()[3].keyCode, 0x4000003E);
    EXPECT_FALSE(Control().GetKeyActions()[3].skip);
    EXPECT_EQ(Control().GetKeyActions()[4].keyCode, 27);
    EXPECT_FALSE(Control().GetKeyActions()[4].skip);
    EXPECT_EQ(Control().GetKeyActions()[5].keyCode, 0x4000003F);
    EXPECT_FALSE(Control().GetKeyActions()[5].skip);
    EXPECT_EQ(Control().GetKeyActions()[6].keyCode, 0x40000041);
    EXPECT_FALSE(Control().GetKeyActions()[6].skip);
    const std::vector<wxString> scripts = TGameControl::CollectDefinitionScripts(m_holder.Game());
    ASSERT_EQ(scripts.size(), 6u);
    EXPECT_EQ(scripts[0], "stormWarnings = 0\nkeeperName = \"Keeper\"");
    EXPECT_EQ(scripts[1], "print(\"Demo scripts loaded\", keeperName, stormWarnings)");
    // Then the demo's script files in the order of their names, their lines back from "<br/>".
    EXPECT_TRUE(scripts[2].StartsWith("-- The demo's script commands")) << scripts[2];
    EXPECT_TRUE(
        scripts[3].EndsWith("\nregisterHookFunction(\"getActionText\", \"demoActionText\")\n"))
        << scripts[3];
    EXPECT_TRUE(scripts[4].StartsWith("-- The demo's language outside its texts")) << scripts[4];
    EXPECT_TRUE(scripts[5].StartsWith("-- The demo's menus in the scripts")) << scripts[5];
    // The game's five fonts are loaded: the main one, the one of the keeper's hovered lines,
    // the gull's, the logbook's captions and the title font of the words that end the game.
    EXPECT_EQ(Control().GetFontManager()->GetFontCount(), 5);
    // The loading screen is gone once the game is loaded.
    EXPECT_EQ(Control().GetLoadingControl(), nullptr);
}

// A language named in another case than the game writes it is that language; one the game does
// not have is warned about with the game's languages, and the game starts in the first.
TEST_F(GameControlTest, LanguageIsTheNamedOneInAnyCaseElseTheGamesElseTheFirst)
{
    {
        TOrvaneGame project;
        BuildDemoProject(project);
        TOrvaneObject game;
        project.GetGameObject(game);
        game.SetLink(kGameCurrentLanguage, FindByName(project, eLanguages, "Deutsch"), false);
        SaveProject(project, m_scratch.File("german.gpf"));
    }
    struct TCase
    {
        const char* language;
        const char* chosen;
        bool warned;
    };
    const TCase cases[] = {
        {"", "Deutsch", false},        {"English", "English", false}, {"Deutsch", "Deutsch", false},
        {"deutsch", "Deutsch", false}, {"ENGLISH", "English", false}, {"Klingon", "English", true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.language);
        TCallLog log;
        TGameControlHolder holder(log);
        wxString name = wxString::FromUTF8(m_scratch.File("german.gpf"));
        wxString passPhrase;
        ASSERT_TRUE(holder.control->OpenGameFile(name, passPhrase, true));
        TLogCapture capture;
        ASSERT_TRUE(holder.control->LoadGameData(name, passPhrase, c.language));
        EXPECT_EQ(GetCurrentLanguageId(),
                  FindByName(*holder.project, eLanguages, c.chosen).GetObjectLink().objectId);
        EXPECT_EQ(capture.Contains(wxLOG_Warning,
                                   "The language 'Klingon' is not one of this game's languages "
                                   "(English, Deutsch); the game starts in English."),
                  c.warned);
    }
    // A game whose own language is none of its languages starts in the first.
    {
        TOrvaneGame project;
        BuildDemoProject(project);
        TOrvaneObject game;
        project.GetGameObject(game);
        ASSERT_TRUE(game.ClearLink(kGameCurrentLanguage, false));
        SaveProject(project, m_scratch.File("unset.gpf"));
    }
    TCallLog log;
    TGameControlHolder holder(log);
    wxString name = wxString::FromUTF8(m_scratch.File("unset.gpf"));
    wxString passPhrase;
    ASSERT_TRUE(holder.control->OpenGameFile(name, passPhrase, true));
    ASSERT_TRUE(holder.control->LoadGameData(name, passPhrase, "Klingon"));
    EXPECT_EQ(GetCurrentLanguageId(),
              FindByName(*holder.project, eLanguages, "English").GetObjectLink().objectId);
}

TEST_F(GameControlTest, LoadingReportsAGameThatCannotBeInitialised)
{
    {
        TOrvaneGame project;
        BuildDemoProject(project);
        TOrvaneObject game;
        project.GetGameObject(game);
        // A start character that is not a character still passes the load's own check.
        game.SetLink(kGameStartCharacter, FindByName(project, eScenes, "Beach"), false);
        SaveProject(project, m_scratch.File("broken.gpf"));
    }
    wxString name = wxString::FromUTF8(m_scratch.File("broken.gpf"));
    wxString passPhrase;
    ASSERT_TRUE(Control().OpenGameFile(name, passPhrase, true));
    TLogCapture capture;
    EXPECT_FALSE(Control().LoadGameData(name, passPhrase, ""));
    EXPECT_TRUE(
        capture.Contains(wxLOG_Error, "An active character must be defined for a valid game."));
    EXPECT_TRUE(capture.Contains(wxLOG_Error, "Failed to initialize game."));

    // A file that goes away between opening and loading.
    wxRemoveFile(name);
    capture.Clear();
    EXPECT_FALSE(Control().LoadGameData(name, passPhrase, ""));
    EXPECT_TRUE(capture.Contains(wxLOG_Error,
                                 "Error loading game data from file '" +
                                     Control().GetGameFile().GetFullPath().utf8_string() + "'"));
}

TEST_F(GameControlTest, InitialisationNeedsCharactersAndAStartCharacterAmongThem)
{
    struct TCase
    {
        const char* name;
        void (*change)(TOrvaneGame& project);
        const char* error; // null: initialised
    };
    const TCase cases[] = {
        {"demo", [](TOrvaneGame&) {}, nullptr},
        {"no character",
         [](TOrvaneGame& project) {
             for (const char* name : {"Keeper", "Rover"}) {
                 project.DeleteObject(FindByName(project, eCharacters, name));
             }
         },
         "There must be at least one character for a valid game."},
        {"no start character",
         [](TOrvaneGame& project) {
             TOrvaneObject game;
             project.GetGameObject(game);
             game.ClearLink(kGameStartCharacter, false);
         },
         "An active character must be defined for a valid game."},
        {"start character of another table",
         [](TOrvaneGame& project) {
             TOrvaneObject game;
             project.GetGameObject(game);
             game.SetLink(kGameStartCharacter, FindByName(project, eScenes, "Beach"), false);
         },
         "An active character must be defined for a valid game."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TCallLog log;
        TGameControlHolder holder(log);
        BuildDemoProject(*holder.project);
        c.change(*holder.project);
        TLogCapture capture;
        EXPECT_EQ(holder.control->InitGame(), c.error == nullptr);
        if (c.error != nullptr) {
            EXPECT_TRUE(capture.Contains(wxLOG_Error, c.error));
            continue;
        }
        // The start character becomes current and followed, and its command the active one.
        const TOrvaneObject game = holder.Game();
        const TOrvaneObject keeper = FindByName(*holder.project, eCharacters, "Keeper");
        EXPECT_TRUE(game.GetLink(kGameCurrentCharacter).Equals(keeper));
        EXPECT_TRUE(game.GetLink(kGameFollowedCharacter).Equals(keeper));
        EXPECT_TRUE(game.GetLink(kGameActiveCommand).Equals(keeper.GetLink(kCharacterCommand)));
        EXPECT_TRUE(game.GetLink(kGameCurrentScene).Equals(game.GetLink(kGameStartScene)));
        EXPECT_TRUE(game.GetBool(kGameScrollFollowsCharacter));
    }
}

TEST_F(GameControlTest, KeyActionsAreSkippableByTheirFirstMatchingPart)
{
    struct TPart
    {
        int32_t command;
        int32_t integer;
    };
    struct TCase
    {
        std::vector<TPart> parts;
        bool skip;
    };
    const TCase cases[] = {
        {{}, false},
        {{{107, 0}}, true},
        {{{153, 1}}, true},
        {{{153, 0}}, false},
        {{{153, 2}}, false},
        {{{153, 0}, {107, 0}}, true},
        {{{23, 0}, {153, 1}}, true},
        {{{23, 1}, {70, 1}}, false},
    };
    BuildDemo();
    TOrvaneObject game = m_holder.Game();
    int32_t key = 65;
    for (const TCase& c : cases) {
        TOrvaneObject action;
        m_holder.project->CreateObject(action, eActions, game, kGameKeyActions);
        action.SetInt(kActionExecutionType, key++, kWriteSilently);
        for (const TPart& p : c.parts) {
            TOrvaneObject part;
            m_holder.project->CreateObject(part, eActionParts, action, kActionParts);
            part.SetInt(kPartCommand, p.command, kWriteSilently);
            part.SetInt(kPartIntegerA, p.integer, kWriteSilently);
        }
    }
    ASSERT_TRUE(Control().InitGame());
    // The demo's own key actions come first, in the game's order.
    const std::vector<TKeyAction>& actions = Control().GetKeyActions();
    ASSERT_GE(actions.size(), std::size(cases));
    const size_t first = actions.size() - std::size(cases);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const TKeyAction& action = actions[first + i];
        EXPECT_EQ(action.keyCode, static_cast<int32_t>(65 + i)) << i;
        EXPECT_EQ(action.skip, cases[i].skip) << i;
        EXPECT_EQ(action.action.GetInt(kActionExecutionType), action.keyCode) << i;
    }
}

TEST_F(GameControlTest, DefinitionScriptsAreTheTypeOneScriptsWithLineBreaks)
{
    struct TScript
    {
        const char* code;
        int32_t type;
    };
    const TScript scripts[] = {
        {"a = 1<br/>b = 2<br/>", 1},
        {"print('run later')", 0},
        {"<br/><br/>c = 3", 1},
        {"d = '<br>'", 1},
    };
    TOrvaneObject game = m_holder.Game();
    for (const TScript& s : scripts) {
        TOrvaneObject script;
        m_holder.project->CreateObject(script, kScriptsTable, game, kGameScripts);
        script.SetString(kScriptCode, s.code, kWriteSilently);
        script.SetInt(kScriptType, s.type, kWriteSilently);
    }
    EXPECT_EQ(TGameControl::CollectDefinitionScripts(game),
              (std::vector<wxString>{"a = 1\nb = 2\n", "\n\nc = 3", "d = '<br>'"}));
}

TEST_F(GameControlTest, GameRecordWritesSteerTheControlOnceRegistered)
{
    TManualClock clock;
    BuildDemo();
    auto* cursor = new TRecordingCursorControl(m_log, "cursor");
    Control().SetCursorControl(cursor);
    TRecordingPaintControl scene(m_log, "scene");
    scene.Reset(1000, 600);
    scene.SetViewSize(TSize{640, 480});
    scene.SetEdgeScrolling(true);
    Control().SetScene(&scene);
    TOrvaneObject game = m_holder.Game();

    // Before the handler is registered nothing reacts.
    game.SetInt(kGameScrollSpeed, 700, kWriteAlways);
    EXPECT_EQ(Control().GetEdgeScrollSpeed(), 0.0f);
    Control().RegisterOnGame();

    game.SetInt(kGameScrollSpeed, 500, kWriteAlways);
    EXPECT_FLOAT_EQ(Control().GetEdgeScrollSpeed(), 0.5f);
    // Silent writes tell nobody.
    game.SetInt(kGameScrollSpeed, 900, kWriteSilently);
    EXPECT_FLOAT_EQ(Control().GetEdgeScrollSpeed(), 0.5f);

    game.SetInt(kGameHoldThreshold, 250, kWriteAlways);
    EXPECT_EQ(g_holdThreshold, 250);

    const TOrvaneObject german = FindByName(*m_holder.project, eLanguages, "Deutsch");
    game.SetLink(kGameCurrentLanguage, german, true);
    EXPECT_EQ(GetCurrentLanguageId(), german.GetObjectLink().objectId);

    // The scroll position is clamped by the scene; a scroll target stops edge scrolling.
    game.SetPoint(kGameScrollPosition, TPoint{500, 50}, kWriteAlways);
    EXPECT_EQ(scene.GetScrollPosition(), (TPoint{360, 50}));
    game.SetPoint(kGameScrollTarget, TPoint{10, 0}, kWriteAlways);
    EXPECT_TRUE(game.GetBool(kGameScrollToTarget));
    EXPECT_FALSE(scene.IsEdgeScrolling());

    // The cursor shows only without a blocking text and while not hidden.
    game.SetBool(kGameCursorHidden, true, kWriteAlways);
    EXPECT_FALSE(cursor->IsVisible());
    game.SetBool(kGameCursorHidden, false, kWriteAlways);
    EXPECT_TRUE(cursor->IsVisible());
    TOrvaneObject blocking;
    m_holder.project->CreateSaveGameObject(blocking, eActiveTexts, TOrvaneObject());
    game.SetLink(kGameBlockingText, blocking, true);
    EXPECT_FALSE(cursor->IsVisible());
    game.ClearLink(kGameBlockingText, true);
    EXPECT_TRUE(cursor->IsVisible());

    // The active command becomes its interface's active command.
    const TOrvaneObject use = FindByName(*m_holder.project, eButtons, "Use");
    game.SetLink(kGameActiveCommand, use, true);
    EXPECT_TRUE(use.GetParent().GetLink(kInterfaceActiveCommand).Equals(use));

    // The earthquake follows its three fields; a new strength restarts it.
    game.SetInt(kGameQuakeStrength, 10, kWriteSilently);
    game.SetInt(kGameQuakeInterval, 100, kWriteSilently);
    game.SetBool(kGameQuakeOn, true, kWriteIfChanged);
    EXPECT_TRUE(Control().IsQuakeOn());
    const TPoint offset = Control().GetQuakeOffset();
    EXPECT_TRUE(offset.x >= -10 && offset.x < 10 && offset.y >= -10 && offset.y < 10);
    game.SetInt(kGameQuakeStrength, 0, kWriteIfChanged);
    EXPECT_TRUE(Control().IsQuakeOn());
    EXPECT_EQ(Control().GetQuakeOffset(), (TPoint{0, 0}));
    game.SetBool(kGameQuakeOn, false, kWriteIfChanged);
    EXPECT_FALSE(Control().IsQuakeOn());

    // Fields without a reaction change nothing.
    m_log.clear();
    game.SetInt(kGameActionTextMode, 2, kWriteAlways);
    EXPECT_TRUE(m_log.empty());
}

TEST_F(GameControlTest, AGameLinkGivenARecordOfAnotherTableIsRefusedAndKeepsItsRecord)
{
    BuildDemo();
    TOrvaneGame& project = *m_holder.project;
    const TOrvaneObject beach = FindByName(project, eScenes, "Beach");
    const TOrvaneObject keeper = FindByName(project, eCharacters, "Keeper");
    const TOrvaneObject use = FindByName(project, eButtons, "Use");
    const TOrvaneObject german = FindByName(project, eLanguages, "Deutsch");
    TOrvaneObject game = m_holder.Game();
    game.SetLink(kGameCurrentScene, beach, false);
    Control().RegisterOnGame();
    game.SetLink(kGameActiveCommand, use, true);
    game.SetLink(kGameCurrentLanguage, german, true);
    const int32_t language = GetCurrentLanguageId();
    struct TCase
    {
        int32_t field;
        const TOrvaneObject& given;
        // What the field links before and after the write.
        const TOrvaneObject& kept;
        std::string warning;
    };
    const std::string keeperId = std::to_string(keeper.GetObjectLink().objectId);
    const std::string beachId = std::to_string(beach.GetObjectLink().objectId);
    const TCase cases[] = {
        {kGameCurrentScene, keeper, beach,
         "The game's current scene (field 469) links a record of table Scenes, not \"Keeper\" "
         "(id: " +
             keeperId + ") of table Characters; the write is refused."},
        {kGameActiveCommand, keeper, use,
         "The game's active command (field 610) links a record of table Buttons, not "
         "\"Keeper\" (id: " +
             keeperId + ") of table Characters; the write is refused."},
        {kGameUsedItem, beach, TOrvaneObject(),
         "The game's item in use (field 686) links a record of table Objects, not \"Beach\" "
         "(id: " +
             beachId + ") of table Scenes; the write is refused."},
        {kGameCurrentLanguage, beach, german,
         "The game's current language (field 306) links a record of table Languages, not "
         "\"Beach\" (id: " +
             beachId + ") of table Scenes; the write is refused."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.field);
        TLogCapture log;
        m_log.clear();
        game.SetLink(c.field, c.given, true);
        EXPECT_TRUE(game.GetLink(c.field).Equals(c.kept));
        EXPECT_EQ(log.Count(), 1u);
        EXPECT_TRUE(log.Contains(wxLOG_Warning, c.warning));
        // The control did nothing of the write.
        EXPECT_TRUE(m_log.empty());
    }
    EXPECT_EQ(GetCurrentLanguageId(), language);
    EXPECT_TRUE(use.GetParent().GetLink(kInterfaceActiveCommand).Equals(use));
}

TEST_F(GameControlTest, HandlerLeavesTheGameRecordWithTheControl)
{
    BuildDemo();
    Control().RegisterOnGame();
    m_holder.control.reset();
    // A write after the control is gone reaches no listener.
    m_holder.Game().SetInt(kGameScrollSpeed, 100, kWriteAlways);
    EXPECT_EQ(g_gameControl, nullptr);
}

TEST_F(GameControlTest, UpdateTrimsTheSpriteCacheWhenItsCountChanged)
{
    TFrameRecordingRenderer renderer(m_log);
    Control().UseRealUpdate();
    auto* texture = new TSpriteTexture(1, 1);
    texture->SetTotalBytes(64 * 1048576);
    renderer.AddToSpriteCache("big", texture);
    // Only the cache holds it now, and it is above the cache's limit.
    texture->ReleaseReference();
    ASSERT_EQ(renderer.GetSpriteCacheCount(), 1);
    Control().UpdateFrame();
    EXPECT_EQ(renderer.GetSpriteCacheCount(), 0);
}

TEST_F(GameControlTest, UpdateUploadsThePicturesThePreloaderDecoded)
{
    TFrameRecordingRenderer renderer(m_log);
    Control().UseRealUpdate();
    TPictureIO picture;
    picture.SetImageSize(8, 8);
    ASSERT_TRUE(picture.Allocate(true));
    renderer.GetPictureLoadQueue().PushLoaded(&picture);
    Control().UpdateFrame();
    EXPECT_NE(picture.GetTexture(), nullptr);
    EXPECT_EQ(picture.GetLoadState(), ePictureDone);
    EXPECT_TRUE(renderer.GetPictureLoadQueue().TakeLoaded().empty());
    // The decoded pixels go once the texture exists.
    EXPECT_EQ(picture.GetPixels(), nullptr);
}

} // namespace
