// The developer console's keys, history and completion, fed as the main loop feeds them: typed
// characters as text input with key 0 after their key-down without text, and every key-up.
#include <gtest/gtest.h>
#include <utility>

#include "ConsoleFixture.h"
#include "data/FieldsGame.h"
#include "data/TableIds.h"
#include "storage/ContainerRegistry.h"
#include "support/TestFiles.h"

namespace {

using TLines = std::vector<std::string>;

class ConsoleKeysTest : public TConsoleFixture
{
};

const TLines kVerbs = {"ADD", "CHANGE", "CLEAR", "EXEC", "HELP", "PRINT", "REMOVE", "SET", "SHOW"};

TEST_F(ConsoleKeysTest, TabOpensTheConsoleOnlyForAPlainProjectFile)
{
    // Closed, other keys and key-ups go on to the game.
    EXPECT_FALSE(Console().HandleKey("a", 0, 0));
    EXPECT_FALSE(Console().HandleKey(wxString(), kReturn, 0));
    EXPECT_FALSE(Console().IsOpen());

    // A packed game keeps TAB for its key actions.
    const std::string packed = BesideProgram(DEMO_GAME_DIR) + "/demo.orv";
    ASSERT_TRUE(OpenMainContainer(wxFileName(wxString::FromUTF8(packed)), kGamePassPhrase));
    EXPECT_FALSE(Console().HandleKey(wxString(), kTab, 0));
    EXPECT_FALSE(Console().IsOpen());
    const std::string plain = BesideProgram(DEMO_GAME_DIR) + "/demo.gpf";
    // A plain file is no container: the main file counts as not composed again.
    OpenMainContainer(wxFileName(wxString::FromUTF8(plain)), wxString());
    ASSERT_FALSE(IsMainFileComposed());

    // Opening shows the verbs at once; every key is taken while open, key-ups included.
    EXPECT_TRUE(Console().HandleKey(wxString(), kTab, 0));
    EXPECT_TRUE(Console().IsOpen());
    EXPECT_EQ(Popup(), kVerbs);
    EXPECT_TRUE(Console().HandleKey(wxString(), kTab + 10000, 0));
    EXPECT_TRUE(Console().HandleKey(wxString(), 'q' + 10000, 0));
    EXPECT_EQ(Console().GetLine(), "");

    // TAB closes only without a popup.
    Key(kEscape);
    EXPECT_EQ(Console().GetPopupCount(), 0);
    EXPECT_TRUE(Key(kTab));
    EXPECT_FALSE(Console().IsOpen());
}

TEST_F(ConsoleKeysTest, CompletionOffersAndInsertsTheWordsOfEachPosition)
{
    TOrvaneObject longBeach = NewScene("Long Beach");
    NewObject(longBeach, "Pier");
    NewObject(longBeach, "Dune");
    Key(kTab);

    // The verbs that begin with "se", then SET goes in without a space after it.
    Type("s");
    EXPECT_EQ(Popup(), (TLines{"SET", "SHOW"}));
    Type("e");
    EXPECT_EQ(Popup(), (TLines{"SET"}));
    Key(kTab);
    EXPECT_EQ(Console().GetLine(), "SET");
    EXPECT_EQ(Console().GetCursor(), 3);
    EXPECT_EQ(Console().GetPopupCount(), 0);

    // A space offers the subcommands of SET.
    Type(" ");
    EXPECT_EQ(Popup().size(), 14u);
    EXPECT_EQ(Popup().front(), "CHARACTERTOOBJECT");
    Type("conso");
    EXPECT_EQ(Popup(),
              (TLines{"CONSOLEALPHA", "CONSOLEBGCOLOR", "CONSOLEBGALPHA", "CONSOLECOMMANDBGCOLOR",
                      "CONSOLECOMMANDBGALPHA", "CONSOLEFONT", "CONSOLETEXTWRAP"}));
    // Down moves the selection, Up back; Enter accepts the selected one.
    Key(kDown);
    Key(kDown);
    Key(kUp);
    EXPECT_EQ(Selected(), "CONSOLEBGCOLOR");
    Key(kReturn);
    EXPECT_EQ(Console().GetLine(), "SET CONSOLEBGCOLOR");
    Type(" ");
    EXPECT_EQ(Popup().size(), 12u);
    EXPECT_EQ(Popup().front(), "BLACK");

    // A scene name with a space goes in quoted, and the next word offers its objects.
    Console().ResetLine();
    Type("CHANGE SCENE Lo");
    EXPECT_EQ(Popup(), (TLines{"Long Beach"}));
    Key(kTab);
    EXPECT_EQ(Console().GetLine(), "CHANGE SCENE \"Long Beach\"");
    Type(" ");
    EXPECT_EQ(Popup(), (TLines{"Dune", "Pier"}));

    // A word typed in full hides the popup: Enter then runs the line.
    Console().ResetLine();
    Type("PRINT SCENES");
    EXPECT_EQ(Console().GetPopupCount(), 0);
}

TEST_F(ConsoleKeysTest, EditingKeysMoveTheCursorAndEmptyingTheLineOffersTheVerbs)
{
    Key(kTab);
    Type("HELPX");
    Key(kLeft);
    Key(kLeft);
    EXPECT_EQ(Console().GetCursor(), 3);
    Key(kDelete);
    EXPECT_EQ(Console().GetLine(), "HELX");
    Key(kRight);
    Key(kRight);
    Key(kRight);
    EXPECT_EQ(Console().GetCursor(), 4);
    Key(kHome);
    EXPECT_EQ(Console().GetCursor(), 0);
    Key(kBackspace);
    EXPECT_EQ(Console().GetLine(), "HELX");
    Key(kEnd);
    for (int i = 0; i < 4; ++i) {
        Key(kBackspace);
    }
    EXPECT_EQ(Console().GetLine(), "");
    EXPECT_EQ(Popup(), kVerbs);
    // A text of several characters goes in whole.
    Console().HandleKey("SHOW", 0, 0);
    EXPECT_EQ(Console().GetCursor(), 4);
    Key(kHome);
    Key(kDelete);
    Key(kDelete);
    Key(kDelete);
    Key(kDelete);
    EXPECT_EQ(Popup(), kVerbs);

    // Esc hides a popup first, then empties the line.
    Type("AD");
    EXPECT_EQ(Popup(), (TLines{"ADD"}));
    Key(kEscape);
    EXPECT_EQ(Console().GetPopupCount(), 0);
    EXPECT_EQ(Console().GetLine(), "AD");
    Key(kEscape);
    EXPECT_EQ(Console().GetLine(), "");
}

TEST_F(ConsoleKeysTest, LeftAltWalksTheHistoryRoundFromTheNewestLine)
{
    Key(kTab);
    // Nothing happens with an empty history.
    Key(kUp, kLeftAlt);
    EXPECT_EQ(Console().GetLine(), "");
    for (const char* line : {"HELP", "PRINT VALUES", "PRINT SCENES"}) {
        Enter(line);
    }
    const struct
    {
        int32_t key;
        int32_t modifiers;
        const char* line;
    } steps[] = {{kUp, kLeftAlt, "PRINT SCENES"}, {kUp, kLeftAlt, "PRINT VALUES"},
                 {kUp, kLeftAlt, "HELP"},         {kUp, kLeftAlt, "PRINT SCENES"},
                 {kDown, kLeftAlt, "HELP"},       {kDown, kLeftAlt, "PRINT VALUES"},
                 {kUp, kRightAlt, "PRINT VALUES"}};
    for (const auto& step : steps) {
        Key(step.key, step.modifiers);
        EXPECT_EQ(Console().GetLine(), step.line);
        EXPECT_EQ(Console().GetCursor(), static_cast<int32_t>(Console().GetLine().length()));
        EXPECT_EQ(Console().GetPopupCount(), 0);
    }

    // 26 lines: the oldest is gone.
    for (int i = 0; i < 26; ++i) {
        Enter(wxString::Format("SET VALUE Coins %d", i));
    }
    ASSERT_EQ(Console().GetHistory().size(), TConsole::kHistoryLines);
    EXPECT_EQ(Console().GetHistory().front(), "SET VALUE Coins 1");
    Key(kUp, kLeftAlt);
    EXPECT_EQ(Console().GetLine(), "SET VALUE Coins 25");
}

TEST_F(ConsoleKeysTest, ListingsKeepTheOutputFreeOfTheVerbPopupAndViewsOfferOnlyShow)
{
    Key(kTab);
    for (const char* line : {"PRINT CHARACTERS", "HELP", "SHOW TEXTURES ON"}) {
        Enter(line);
        EXPECT_EQ(Console().GetLine(), "") << line;
        EXPECT_EQ(Console().GetPopupCount(), 0) << line;
    }
    EXPECT_EQ(Console().GetViewMode(), TConsole::eViewTextures);
    Type("x");
    Key(kBackspace);
    EXPECT_EQ(Popup(), (TLines{"SHOW"}));
    Type("SHOW ");
    EXPECT_EQ(Popup(), (TLines{"ANIMATIONDETAILS", "TEXTURES"}));

    // Other commands show the verbs again after Enter.
    Enter("SHOW TEXTURES OFF");
    EXPECT_EQ(Console().GetPopupCount(), 0);
    Enter("CLEAR TRACE ALL");
    EXPECT_EQ(Popup(), kVerbs);
}

TEST_F(ConsoleKeysTest, PagesMoveTheOutputAndTheViewsWithinTheirCounts)
{
    Key(kTab);
    Key(kPageUp);
    EXPECT_EQ(Console().GetOutputPage(), 0);
    Key(kPageDown);
    Key(kPageDown);
    EXPECT_EQ(Console().GetOutputPage(), 2);
    Key(kHome, kControl);
    EXPECT_EQ(Console().GetOutputPage(), 0);
    Key(kEnd, kControl);
    EXPECT_EQ(Console().GetOutputPage(), 65535);

    // Without running animations the animation view stays on its first page.
    Run("SHOW ANIMATIONDETAILS ON");
    Key(kPageDown);
    Key(kEnd, kControl);
    EXPECT_EQ(Console().GetViewPage(), 0);
    Key(kPageUp);
    EXPECT_EQ(Console().GetViewPage(), 0);
}

TEST_F(ConsoleKeysTest, MarginsFollowTheGameWidthAndAShortGameStillShowsOneLine)
{
    for (const auto& [width, margin] : {std::pair{640, 10}, {800, 20}, {1023, 20}, {1024, 30}}) {
        Game().SetPoint(kGameResolution, TPoint{width, 480}, kWriteSilently);
        Console().UpdateLayout();
        EXPECT_EQ(Console().GetMarginX(), margin) << width;
        EXPECT_EQ(Console().GetMarginY(), margin) << width;
    }
    // Lines of 20 leave (480 - 60 - 30) / 20 rows for the popup.
    EXPECT_EQ(Console().GetMaxPopupRows(), 19);

    // A game lower than the command line and one line of output: the page is one line long.
    Control().SetGameSizeForTest(kGameWidth, 40);
    Console().UpdateVisibleLines();
    EXPECT_EQ(Console().GetMaxPopupRows(), 1);
    Key(kTab);
    Run("HELP");
    Key(kEnd, kControl);
    Console().Paint();
    EXPECT_EQ(Console().GetOutputPage(), static_cast<int32_t>(Console().GetOutput().size()) - 1);
    Key(kHome, kControl);
    Run("CLEAR TRACE ALL");
    Console().Paint();
    EXPECT_EQ(Console().GetOutputPage(), 0);
}

} // namespace
