// The demo's readable texts in the real player, driven by ORPLAYER_AUTORUN and read from its
// screenshots: the command buttons carry their labels in the language the player is started in
// and in the language the game switches to while it runs, the action text names the object under
// the pointer in the current language, whole with the tails of its letters and the bar's last rows
// below it, Rover and the lighthouse among them, and using an item or looking at the gull makes
// the keeper say its line; the opening line reads over the sail in German as in English; the
// keeper's lines near the window's left edge begin a margin inside it, and the dialog chooser's
// lines a margin inside their panel; the keeper's greeting saved on its second segment loads on
// it, with the keeper talking until it ends; a click while he says a line, the opening lines
// too, moves the line on and selects no command.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>
#include <wx/filename.h>
#include <wx/string.h>

#include "PlayerRun.h"
#include "control/TGText.h"
#include "data/ActionPartCommands.h"
#include "demo/DemoAnswers.h"
#include "demo/DemoCharacters.h"
#include "demo/DemoFont.h"
#include "demo/DemoInterfaces.h"
#include "demo/DemoPictures.h"
#include "demo/DemoProject.h"
#include "demo/DemoStory.h"
#include "demo/DemoTexts.h"
#include "graphics/PictureDecoding.h"
#include "graphics/PictureMEM.h"

namespace {
// A namespace of its own: the tests are built in unity files.
namespace texts {

class PlayerTextsTest : public PlayerRunTest
{
protected:
    // Runs the player on the demo in a window without the intro, with the arguments and the
    // automatic run; true when it ended well.
    bool Run(const std::vector<std::string>& arguments, const std::string& autoRun) const
    {
        return ExitedWith(m_user.RunDemoInWindow(arguments, autoRun), 0);
    }

    // The pixels of the shot in the rectangle that are the colour, each channel within 12; -1
    // when the shot cannot be read.
    static int32_t Count(const std::string& path, const TRect& rect, const TDemoColor& colour)
    {
        TPictureMEM picture;
        picture.SetPath(wxFileName(wxString::FromUTF8(path)));
        if (!DecodePicture(picture)) {
            return -1;
        }
        int32_t count = 0;
        for (int32_t y = rect.y; y < rect.y + rect.height && y < picture.GetHeight(); ++y) {
            for (int32_t x = rect.x; x < rect.x + rect.width && x < picture.GetWidth(); ++x) {
                uint8_t r = 0;
                uint8_t g = 0;
                uint8_t b = 0;
                uint8_t a = 0;
                picture.ReadPixel(picture.GetRow(y) +
                                      static_cast<ptrdiff_t>(x) * picture.GetBytesPerPixel(),
                                  r, g, b, a);
                count += std::abs(r - colour.r) <= 12 && std::abs(g - colour.g) <= 12 &&
                                 std::abs(b - colour.b) <= 12
                             ? 1
                             : 0;
            }
        }
        return count;
    }

    // The ink pixels of the text in the demo font's glyphs.
    static int32_t GlyphInk(const char* text)
    {
        int32_t count = 0;
        for (const wxUniChar character : wxString::FromUTF8(text)) {
            for (int32_t y = 0; y < kDemoGlyphHeight; ++y) {
                for (int32_t x = 0; x < kDemoGlyphWidth; ++x) {
                    count +=
                        IsDemoGlyphInk(static_cast<char32_t>(character.GetValue()), x, y) ? 1 : 0;
                }
            }
        }
        return count;
    }

    std::string File(const std::string& name) const { return m_user.File(name); }

    // The command button's rectangle on the screen: 0 Look, 1 Use, 2 Talk, 3 Walk.
    static TRect CommandButton(int32_t index)
    {
        return TRect{CommandButtonLeft(index), kCommandBarTop + kButtonTop,
                     index == 3 ? kWalkButtonWidth : kButtonWidth, kButtonHeight};
    }

    // Expects every command's label in the language in the shot.
    static void ExpectLabels(const std::string& shot, bool german)
    {
        for (int32_t i = 0; i < static_cast<int32_t>(std::size(kCommandLabels)); ++i) {
            const char* label = german ? kCommandLabels[i].german : kCommandLabels[i].english;
            SCOPED_TRACE(label);
            EXPECT_EQ(Count(shot, CommandButton(i), kLabelInk), GlyphInk(label));
        }
    }
};

TEST_F(PlayerTextsTest, TheCommandLabelsSpeakTheLanguageThePlayerStartsIn)
{
    struct TCase
    {
        const char* what;
        std::vector<std::string> arguments;
        bool german;
    };
    const TCase cases[] = {{"English", {}, false}, {"German", {"-l", "Deutsch"}, true}};
    for (const TCase& run : cases) {
        SCOPED_TRACE(run.what);
        const std::string shot = File(std::string("labels-") + run.what + ".png");
        ASSERT_TRUE(Run(run.arguments, kQuietStart + "shot=" + shot + "@8;frames=8"));
        ExpectLabels(shot, run.german);
    }
}

TEST_F(PlayerTextsTest, TheCommandLabelsFollowTheLanguageTheGameSwitchesTo)
{
    // F6 runs the demo's action that sets the other language; the labels follow at once.
    struct TCase
    {
        const char* what;
        std::vector<std::string> arguments;
        bool german;
    };
    const TCase cases[] = {{"English to German", {}, true},
                           {"German to English", {"-l", "Deutsch"}, false}};
    for (const TCase& run : cases) {
        SCOPED_TRACE(run.what);
        const std::string before = File(std::string("switch-before-") + run.what + ".png");
        const std::string after = File(std::string("switch-after-") + run.what + ".png");
        ASSERT_TRUE(Run(run.arguments, kQuietStart + "shot=" + before +
                                           "@8;tap=F6@9;shot=" + after + "@12;frames=12"));
        ExpectLabels(before, !run.german);
        ExpectLabels(after, run.german);
    }
}

TEST_F(PlayerTextsTest, TheActionTextJoinsTheUsedItemAndTheObjectInTheCurrentLanguage)
{
    // The keeper picks up the oil can on the beach (its line moved on), Use takes it from the
    // second slot of the pockets, which page to show it, and the pointer rests on the boat.
    const auto at = [](const TPoint& point) {
        return std::to_string(point.x) + "," + std::to_string(point.y);
    };
    const std::string use = at(TPoint{CommandButtonLeft(1) + kButtonWidth / 2,
                                      kCommandBarTop + kButtonTop + kButtonHeight / 2});
    const std::string can =
        at(TPoint{kOilCanPlace.x + kItemSize / 2, kOilCanPlace.y + kItemSize / 2});
    const std::string slot =
        at(TPoint{kPocketsPosition.x + kSlotRects[1].x + kSlotRects[1].width / 2,
                  kPocketsPosition.y + kSlotRects[1].y + kSlotRects[1].height / 2});
    const TRect text{kBarActionTextRect.x - 16, kCommandBarTop, kBarActionTextRect.width,
                     kCommandBarHeight};
    struct TCase
    {
        const char* what;
        std::vector<std::string> arguments;
        const char* sentence;
    };
    const TCase cases[] = {{"English", {}, "Use oil can with rowing boat"},
                           {"German", {"-l", "Deutsch"}, "Benutze Ölkanne mit Ruderboot"}};
    for (const TCase& run : cases) {
        SCOPED_TRACE(run.what);
        const std::string shot = File(std::string("use-sentence-") + run.what + ".png");
        ASSERT_TRUE(Run(run.arguments,
                        kQuietStart + "click=" + use + "@6;click=" + can +
                            "@8;skip=text@120;skip=text@121;click=" + use + "@130;click=" + slot +
                            "@133;move=336,640@136;shot=" + shot + "@140;frames=140"));
        EXPECT_TRUE(ShowsDemoLine(shot, run.sentence, text));
    }
}

TEST_F(PlayerTextsTest, NothingOfTheCommandBarIsCutAtTheWindowsBottomEdge)
{
    // The pointer on the gull names it in the action text, whose "g" reaches below the line.
    const std::string shot = File("bar.png");
    ASSERT_TRUE(Run({}, kQuietStart + "move=" + PointItem({kGullLegBandX, kGullLegBandY}) +
                            "@6;shot=" + shot + "@10;frames=10"));
    const TShotPixels bar(shot);
    ASSERT_EQ(bar.GetHeight(), m_demo.height);
    const TRect textArea{0, kCommandBarTop, m_demo.width, kCommandBarHeight};
    TPoint at;
    ASSERT_TRUE(FindDemoLine(bar, "Walk to gull", textArea, kDemoFontInk, at))
        << "the action text is not shown whole";
    // Its tails and their outline end above the bar's last two rows, which, below the buttons
    // with their labels' shadows, are the bar's own colour across the window.
    int32_t lowest = 0;
    for (const TPoint& ink : DemoLineInk("Walk to gull")) {
        lowest = std::max(lowest, at.y + ink.y);
    }
    EXPECT_GE(lowest, at.y + kDemoFontBaseline) << "no tail";
    EXPECT_LE(lowest + 1, m_demo.height - 3);
    const TRect lastRows{0, m_demo.height - 2, m_demo.width, 2};
    EXPECT_EQ(bar.Count(lastRows, kCommandBarColor, 2), int64_t{lastRows.width} * lastRows.height);
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(kCommandLabels)); ++i) {
        const TRect button = CommandButton(i);
        EXPECT_LE(button.y + button.height, m_demo.height - 2);
        // The label and its shadow lie wholly on the button, clear of its bottom row.
        const TRect bottomRow{button.x, button.y + button.height - 1, button.width, 1};
        EXPECT_EQ(bar.Count(bottomRow, kButtonNormalColor, 2) +
                      bar.Count(bottomRow, kButtonHighlightedColor, 2),
                  button.width)
            << kCommandLabels[i].english;
    }
}

TEST_F(PlayerTextsTest, TheOpeningLineReadsOverTheSailInEitherLanguage)
{
    struct TCase
    {
        const char* what;
        std::vector<std::string> arguments;
        const char* line;
    };
    const TCase cases[] = {{"English", {}, "What a night for a storm."},
                           {"German", {"-l", "Deutsch"}, "Was für eine Nacht für einen Sturm."}};
    for (const TCase& run : cases) {
        SCOPED_TRACE(run.what);
        const std::string shot = File(std::string("opening-") + run.what + ".png");
        ASSERT_TRUE(Run(run.arguments, "shot=" + shot + "@2;frames=2"));
        const TShotPixels opening(shot);
        TPoint at;
        ASSERT_TRUE(
            FindDemoLine(opening, run.line, {0, 0, m_demo.width, m_demo.height}, kDemoFontInk, at));
        const TLineContrast contrast = MeasureDemoLineContrast(opening, run.line, at);
        EXPECT_GE(std::abs(contrast.ink - contrast.surroundings), 0.5)
            << "ink " << contrast.ink << ", surroundings " << contrast.surroundings;
        EXPECT_LE(contrast.closeShare, 0.02);
    }
}

// "Use" and the rope choose it; the rope used with itself gets its line.
TEST_F(PlayerTextsTest, UsingTheRopeWithItselfMakesTheKeeperSayItsLine)
{
    const std::string before = File("rope-before.png");
    const std::string after = File("rope-used.png");
    const TPoint use{CommandButtonLeft(1) + kButtonWidth / 2,
                     kCommandBarTop + kButtonTop + kButtonHeight / 2};
    // The first item slot of the inventory, which shows the rope.
    const TPoint rope{kPocketsPosition.x + kSlotRects[0].x + kSlotRects[0].width / 2,
                      kPocketsPosition.y + kSlotRects[0].y + kSlotRects[0].height / 2};
    const auto at = [](const TPoint& point) {
        return std::to_string(point.x) + "," + std::to_string(point.y);
    };
    ASSERT_TRUE(Run({}, kQuietStart + "shot=" + before + "@8;click=" + at(use) +
                            "@9;click=" + at(rope) + "@11;click=" + at(rope) + "@13;shot=" + after +
                            "@18;frames=18"));
    // The rows over the keeper's head, across the width his line can take.
    const TRect overKeeper{0, kKeeperStart.y - kKeeperHeight - 60, 480, 60};
    const int32_t line = GlyphInk(kItemUseLines[0].english);
    EXPECT_LT(Count(before, overKeeper, kDemoFontInk), line / 10);
    EXPECT_GE(Count(after, overKeeper, kDemoFontInk), line);
}

// Where the line's text begins in a shot that shows it with its top left corner at the point:
// the first column of its first glyph that holds ink or outline.
int32_t FirstTextColumn(const std::string& line, const TPoint& at)
{
    const wxString text = wxString::FromUTF8(line);
    const char32_t first = text.empty() ? U' ' : static_cast<char32_t>(text[0].GetValue());
    for (int32_t x = 0; x < kDemoGlyphWidth; ++x) {
        for (int32_t y = 0; y < kDemoGlyphHeight; ++y) {
            if (IsDemoGlyphInk(first, x, y) || IsDemoGlyphOutline(first, x, y)) {
                return at.x + x;
            }
        }
    }
    return at.x + kDemoGlyphWidth;
}

// The keeper walks to the signpost or to the oil can, both near the window's left edge, and
// says what he sees there above his head, where a line centred on him would begin left of the
// window: it begins the player's margin in from the edge instead. The line comes once his walk
// has ended and stays at least a second and a half, so the run takes a shot every few frames
// from the click on (a frame takes 5 ms or more, and the walks are shorter than 120 pixels, which
// he walks in fewer frames than that), and the first shot that shows the line is read.
TEST_F(PlayerTextsTest, TheKeepersLinesNearTheLeftEdgeBeginAMarginInsideTheWindow)
{
    struct TCase
    {
        const char* what;
        TPoint looked;
        const char* line;
    };
    const TCase cases[] = {
        {"the signpost", {kSignpostLeft + 32, kSignpostTop + 16}, "Closed for the night."},
        {"the oil can",
         {kOilCanPlace.x + kItemSize / 2, kOilCanPlace.y + kItemSize / 2},
         "An oil can in the sand."},
    };
    constexpr int32_t kFirstShot = 12;
    constexpr int32_t kLastShot = 200;
    constexpr int32_t kShotStep = 4;
    for (const TCase& run : cases) {
        SCOPED_TRACE(run.what);
        std::string items = kQuietStart + "click=" + PointItem(CommandButtonCentre(0)) +
                            "@6;click=" + PointItem(run.looked) + "@8;";
        const auto shotAt = [this, &run](int32_t frame) {
            return File(std::string("look-") + run.what + "-" + std::to_string(frame) + ".png");
        };
        for (int32_t frame = kFirstShot; frame <= kLastShot; frame += kShotStep) {
            items += "shot=" + shotAt(frame) + "@" + std::to_string(frame) + ";";
        }
        ASSERT_TRUE(Run({}, items + "frames=" + std::to_string(kLastShot)));
        // The line's top left corner anywhere over the beach's left half.
        const TRect area{-kDemoGlyphWidth, 0, m_demo.width / 2, kCommandBarTop};
        TPoint at;
        bool shown = false;
        for (int32_t frame = kFirstShot; frame <= kLastShot && !shown; frame += kShotStep) {
            shown = FindDemoLine(TShotPixels(shotAt(frame)), run.line, area, kDemoFontInk, at);
        }
        ASSERT_TRUE(shown) << "no shot shows the line";
        EXPECT_GE(FirstTextColumn(run.line, at), TGText::kScreenMargin);
    }
}

// The gull's talk offers its lines on the dark panel of the keeper's dialog area; they begin
// inside it, not at its left edge.
TEST_F(PlayerTextsTest, TheChoosersLinesBeginInsideTheirPanel)
{
    // A walk of about 650 pixels round the boat to below the gull, a pixel a frame or more.
    const std::string shot = File("gull-talk.png");
    const TPoint gull{kGullLegBandX, kGullLegBandY - 10};
    ASSERT_TRUE(Run({}, kQuietStart + "click=" + PointItem(CommandButtonCentre(2)) +
                            "@6;click=" + PointItem(gull) + "@8;shot=" + shot + "@700;frames=700"));
    const TShotPixels talk(shot);
    const char* first = "Who are you?";
    TPoint at;
    const TRect corners{kDialogPanelRect.x - kDemoGlyphWidth, kDialogPanelRect.y,
                        kDialogPanelRect.width, kDemoGlyphHeight};
    ASSERT_TRUE(FindDemoLine(talk, first, corners, kDemoFontInk, at)) << shot;
    EXPECT_GE(FirstTextColumn(first, at) - kDialogPanelRect.x, kDialogLineMargin);
}

// The pointer names what it rests on: Rover, where the fog's area reached over him, and over
// his head, which his model's rectangle missed; and the lighthouse painted on the beach. Looked
// at, the gull makes the keeper walk below it and say a line, where he once stood there silent.
TEST_F(PlayerTextsTest, ThePointerNamesRoverAndTheLighthouseAndTheGullLookedAtGetsALine)
{
    const std::string rover = File("pointer-on-rover.png");
    const std::string head = File("pointer-on-rovers-head.png");
    const std::string tower = File("pointer-on-lighthouse.png");
    // The walk round the boat to below the gull is about 650 pixels, a frame or more for each.
    ASSERT_TRUE(Run(
        {"-ll", "info"},
        kQuietStart + "move=" + PointItem({kRoverStart.x, kRoverStart.y - 40}) + "@6;shot=" +
            rover + "@10;move=" + PointItem({kRoverStart.x + 15, kRoverStart.y - 110}) +
            "@11;shot=" + head + "@14;move=" + PointItem(RectCentre(kLighthouseTowerRect)) +
            "@15;shot=" + tower + "@19;trace=action@20;click=" + PointItem(CommandButtonCentre(0)) +
            "@20;click=" + PointItem({kGullLegBandX, kGullLegBandY}) + "@22;frames=900"));
    const TRect bar{0, kCommandBarTop, m_demo.width, kCommandBarHeight};
    TPoint at;
    EXPECT_TRUE(FindDemoLine(TShotPixels(rover), "Walk to Rover", bar, kDemoFontInk, at)) << rover;
    EXPECT_TRUE(FindDemoLine(TShotPixels(head), "Walk to Rover", bar, kDemoFontInk, at)) << head;
    EXPECT_TRUE(FindDemoLine(TShotPixels(tower), "Walk to lighthouse", bar, kDemoFontInk, at))
        << tower;
    // The action trace names the action and the command of each part it runs.
    const std::string log = ReadText(m_user.UserDirectory(m_demo) + "messages.log");
    EXPECT_TRUE(TracedActionRanCommand(log, "Look at Gull", DISPLAY_TEXT))
        << "the keeper says nothing about the gull";
}

// Rover answers "Look at", "Use" and "Talk to" with a line of the keeper's once the keeper has
// walked to him. His answers had no execution type (the schema gives one only to an object's
// actions), so none ran, and "Use" and "Talk to" stayed chosen after the walk.
TEST_F(PlayerTextsTest, RoverAnswersEachCommandWithALine)
{
    const std::string rover = PointItem({kRoverStart.x, kRoverStart.y - 40});
    std::string items = kQuietStart + "trace=action@5;";
    // The first walk, round the boat from the keeper's place, is the longest; the others start
    // beside Rover. Each line is moved on with Space before the next command.
    int32_t frame = 6;
    for (const int32_t command : {0, 1, 2}) {
        items += "click=" + PointItem(CommandButtonCentre(command)) + "@" + std::to_string(frame) +
                 ";click=" + rover + "@" + std::to_string(frame + 2) + ";";
        frame += command == 0 ? 900 : 300;
        items += "tap=Space@" + std::to_string(frame - 10) + ";";
    }
    ASSERT_TRUE(Run({"-ll", "info"}, items + "frames=" + std::to_string(frame)));
    const std::string log = ReadText(m_user.UserDirectory(m_demo) + "messages.log");
    for (const char* action : {"Look at Rover", "Use Rover", "Talk to Rover"}) {
        EXPECT_TRUE(TracedActionRanCommand(log, action, DISPLAY_TEXT))
            << action << ": the keeper says nothing\n"
            << log;
    }
}

// The keeper's greeting is saved on its second segment (the opening line and the greeting's
// first segment skipped) and moved on to its end. The bookmark loaded, the next frame shows the
// second segment again over the keeper, who talks in it as he did when it was saved; moved on to
// its end once more, the greeting leaves him standing again.
TEST_F(PlayerTextsTest, TheGreetingSavedOnItsSecondSegmentLoadsOnIt)
{
    const std::string saved = File("greeting-saved.png");
    const std::string ended = File("greeting-ended.png");
    const std::string loaded = File("greeting-loaded.png");
    const std::string endedAgain = File("greeting-ended-again.png");
    ASSERT_TRUE(Run({}, "skip=text@1;skip=text@2;shot=" + saved +
                            "@3;save=bookmark1@3;skip=text@5;skip=text@6;shot=" + ended +
                            "@9;load=bookmark1@9;shot=" + loaded +
                            "@10;skip=text@11;skip=text@12;shot=" + endedAgain + "@15;frames=15"));
    const TRect screen{0, 0, m_demo.width, m_demo.height};
    // Where the shot shows the line in the demo font's ink, against other colours round it.
    const auto shows = [&screen](const std::string& path, const char* line) {
        TPoint at;
        return FindDemoLine(TShotPixels(path), line, screen, kDemoFontInk, at);
    };
    const char* second = "The lamp needs oil.";
    EXPECT_TRUE(shows(saved, second)) << saved;
    EXPECT_FALSE(shows(ended, second)) << ended;
    EXPECT_TRUE(shows(loaded, second)) << loaded;
    EXPECT_FALSE(shows(loaded, "Ahoy!")) << loaded;
    EXPECT_FALSE(shows(endedAgain, second)) << endedAgain;
    // The keeper's marker square in the colours of the frames of the kinds. At rest he stands,
    // or plays an idle when a slow machine's frames have let the random quiet time pass.
    using TKinds = std::vector<TKeeperAnimationKind>;
    const TKinds talking = {eKeeperTalk};
    const TKinds atRest = {eKeeperStanding, eKeeperIdle};
    const auto markerPixels = [&screen](const std::string& path, const TKinds& kinds) {
        const TShotPixels shot(path);
        int64_t count = 0;
        for (const TKeeperAnimationKind kind : kinds) {
            for (int32_t direction = 0; direction < KeeperDirectionCount(kind); ++direction) {
                for (int32_t frame = 0; frame < kKeeperFrameCount; ++frame) {
                    count += shot.Count(screen, KeeperMarkerColor(kind, direction, frame), 8);
                }
            }
        }
        return count;
    };
    struct TCase
    {
        const std::string& shot;
        const TKinds& shown;
        const TKinds& notShown;
    };
    const TCase cases[] = {{saved, talking, atRest},
                           {ended, atRest, talking},
                           {loaded, talking, atRest},
                           {endedAgain, atRest, talking}};
    for (const TCase& test : cases) {
        EXPECT_GE(markerPixels(test.shot, test.shown), 16) << test.shot;
        EXPECT_EQ(markerPixels(test.shot, test.notShown), 0) << test.shot;
    }
}

// The lines of the blocking text in a state listing of the player, as the listing writes them
// ("['Ahoy!']"); empty when no blocking text runs.
std::string BlockingLines(const std::string& listing)
{
    const std::string kind = " kind = blocking\n";
    const size_t at = listing.find(kind);
    if (at == std::string::npos) {
        return std::string();
    }
    // The record's name, "text T:N", begins its line.
    const size_t start = listing.rfind('\n', at) + 1;
    const std::string lines = listing.substr(start, at - start) + " lines = ";
    const size_t from = listing.find(lines);
    if (from == std::string::npos) {
        return std::string();
    }
    const size_t end = listing.find('\n', from);
    return listing.substr(from + lines.size(), end - from - lines.size());
}

// A click while the keeper says a line moves the line on to its next segment and does nothing
// else, for the lines of the start action as for the same greeting said later: "Use" clicked
// then stays unselected, the click counting for the line alone. Once he is silent, the same click
// selects "Use", so that the click is known to land on the button.
TEST_F(PlayerTextsTest, AClickWhileALineIsSaidMovesItOnAndSelectsNoCommand)
{
    struct TCase
    {
        const char* what;
        // The items that bring on the line before the click's frame.
        std::string lead;
        int32_t clickFrame;
        const char* before;
        const char* after;
    };
    const TCase cases[] = {
        {"the opening line", "", 1, "['What a night for a storm.']", "['Ahoy!']"},
        {"the greeting's first segment", "skip=text@1;", 2, "['Ahoy!']", "['The lamp needs oil.']"},
        {"the greeting said after the start", kQuietStart + "say=" + kKeeperGreeting + "@6;", 7,
         "['Ahoy!']", "['The lamp needs oil.']"},
    };
    const TPoint use = CommandButtonCentre(1);
    // Left of the labels and of the pointer, the buttons show their own colour.
    // The standard command, "Walk to", is the one lit while none is chosen.
    const TPoint walkPlain{CommandButtonLeft(3) + 8, use.y};
    const TPoint usePlain{CommandButtonLeft(1) + 8, use.y};
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.what);
        const auto at = [&test](int32_t offset) {
            return "@" + std::to_string(test.clickFrame + offset) + ";";
        };
        const std::string before = File("before.txt");
        const std::string after = File("after.txt");
        const std::string clicked = File("clicked.png");
        const std::string selected = File("selected.png");
        // After the click the rest of the start action's lines are moved on (a skip without a
        // line does nothing), "Use" is clicked again, and the pointer leaves the bar before each
        // shot.
        std::string items = test.lead + "state=" + before + at(0) + "click=" + PointItem(use) +
                            at(0) + "state=" + after + at(1) + "move=500,200" + at(1) +
                            "shot=" + clicked + at(2);
        for (int32_t skip = 2; skip <= 5; ++skip) {
            items += "skip=text" + at(skip);
        }
        items += "click=" + PointItem(use) + at(7) + "move=500,200" + at(8) + "shot=" + selected +
                 at(10) + "frames=" + std::to_string(test.clickFrame + 10);
        ASSERT_TRUE(Run({}, items));
        ASSERT_EQ(BlockingLines(ReadText(before)), test.before);
        EXPECT_EQ(BlockingLines(ReadText(after)), test.after);
        const TShotPixels whileSaid(clicked);
        EXPECT_TRUE(whileSaid.Near(walkPlain.x, walkPlain.y, kButtonHighlightedColor, 2))
            << clicked;
        EXPECT_TRUE(whileSaid.Near(usePlain.x, usePlain.y, kButtonNormalColor, 2)) << clicked;
        const TShotPixels silent(selected);
        EXPECT_TRUE(silent.Near(walkPlain.x, walkPlain.y, kButtonNormalColor, 2)) << selected;
        EXPECT_TRUE(silent.Near(usePlain.x, usePlain.y, kButtonHighlightedColor, 2)) << selected;
    }
}

} // namespace texts
} // namespace
