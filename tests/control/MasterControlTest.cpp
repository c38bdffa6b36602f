// The master control: the paint order of a frame and which parts a game's state leaves out, the
// signals of the loader and the scene transitions, the earthquake's offsets and their undoing,
// the action text's placement and the dispatch of mouse codes.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "RecordingGameControl.h"
#include "control/MouseCodes.h"
#include "data/FieldsGame.h"
#include "data/FieldsScenes.h"
#include "data/FieldsTexts.h"
#include "data/TableIds.h"
#include "graphics/Font.h"
#include "graphics/FontManager.h"
#include "platform/TerminationRequest.h"
#include "storage/ProjectFileReader.h"
#include "support/ManualClock.h"

namespace {

// Drives one game control against fakes that all write into m_log, so a test reads the order of
// the calls as a list of strings. The constructor hooks up a scene and two interfaces. A test
// clears the log after its own setup, calls the control and compares what was written since.
class MasterControlTest : public testing::Test
{
protected:
    MasterControlTest()
    {
        m_scene = std::make_unique<TRecordingPaintControl>(m_log, "scene", true);
        TOrvaneObject game = m_holder.Game();
        m_holder.project->CreateObject(m_sceneRecord, eScenes, game, kGameScenes);
        // The scene record linked here and the paint control passed to SetScene below are set
        // separately. One test clears just this link, another sets the menu flag on the record,
        // and both leave the control in place.
        game.SetLink(kGameCurrentScene, m_sceneRecord, false);
        m_interfaceA = std::make_unique<TRecordingPaintControl>(m_log, "interface A");
        m_interfaceB = std::make_unique<TRecordingPaintControl>(m_log, "interface B");
        Control().SetScene(m_scene.get());
        Control().SetShownInterfaces({m_interfaceA.get(), m_interfaceB.get()});
        // The expectations rest on this size: 640 caps the quake strength, and frames are painted
        // for a 640 by 480 game.
        Control().SetGameSizeForTest(640, 480);
    }

    TRecordingGameControl& Control() { return *m_holder.control; }

    TManualClock m_clock;
    TCallLog m_log;
    // Takes a reference to m_log, so it must be declared after it.
    TFrameRecordingRenderer m_renderer{m_log};
    // The control gets these three as raw pointers while the fixture owns them. They are declared
    // before m_holder, so they are destroyed after it and the pointers stay valid for the
    // control's whole life.
    std::unique_ptr<TRecordingPaintControl> m_scene;
    std::unique_ptr<TRecordingPaintControl> m_interfaceA;
    std::unique_ptr<TRecordingPaintControl> m_interfaceB;
    TGameControlHolder m_holder{m_log};
    TOrvaneObject m_sceneRecord;
};

TEST_F(MasterControlTest, FramePaintsInItsFixedOrderAndLeavesOutWhatTheStateHides)
{
    // The state of the frame: each case changes what it names from a frame with the action text
    // at the cursor.
    struct TState
    {
        // Passed to PaintFrame. With false the frame is neither begun nor ended, so "begin" and
        // "end" drop out of the log and the rest keeps its order.
        bool present = true;
        bool cursor = true;
        bool sceneVisible = true;
        bool blockingText = false;
        // The "dialog" entry is logged with either value, because it records the paint call. What
        // a shown dialog changes is that the action text is left out.
        bool dialog = false;
        int32_t actionTextMode = 1;
        bool interfacesHidden = false;
        // Sets two flags together, the game's switch to hide interfaces on menus and the scene
        // record's menu flag.
        bool menuHidesInterfaces = false;
    };
    struct TCase
    {
        const char* name;
        TState state;
        TCallLog expected;
    };
    // Only a frame that shows the action text selects its font, before the console paints.
    const TCallLog everything = {"begin",
                                 "scene 0,0",
                                 "interface A",
                                 "interface B",
                                 "texts",
                                 "dialog",
                                 "console in Action text",
                                 "cursor",
                                 "end"};
    const TCallLog withoutActionText = {"begin",       "scene 0,0", "interface A",
                                        "interface B", "texts",     "dialog",
                                        "console",     "cursor",    "end"};
    const TCallLog withoutInterfaces = {
        "begin", "scene 0,0", "texts", "dialog", "console in Action text", "cursor", "end"};
    // A hidden scene still gets its own paint call. What vanishes is the texts, the dialog and the
    // action text, seen in a "console" entry without a font. Without a cursor the action text goes
    // too, although its mode is still 1.
    const TCase cases[] = {
        {"action text at the cursor", {}, everything},
        {"painted into the caller's frame",
         {.present = false},
         {"scene 0,0", "interface A", "interface B", "texts", "dialog", "console in Action text",
          "cursor"}},
        {"no action text", {.actionTextMode = 0}, withoutActionText},
        {"dialog shown", {.dialog = true}, withoutActionText},
        {"blocking text: no dialog, no action text",
         {.blockingText = true},
         {"begin", "scene 0,0", "interface A", "interface B", "texts", "console", "cursor", "end"}},
        {"hidden scene: neither texts nor dialog",
         {.sceneVisible = false},
         {"begin", "scene 0,0", "interface A", "interface B", "console", "cursor", "end"}},
        {"without a cursor",
         {.cursor = false},
         {"begin", "scene 0,0", "interface A", "interface B", "texts", "dialog", "console", "end"}},
        {"interfaces hidden", {.interfacesHidden = true}, withoutInterfaces},
        {"menu scene hides interfaces", {.menuHidesInterfaces = true}, withoutInterfaces},
    };
    // The pointer is kept to switch the cursor's visibility for each case; the test does not
    // delete it.
    auto* cursor = new TRecordingCursorControl(m_log, "cursor");
    Control().SetCursorControl(cursor);
    TOrvaneObject game = m_holder.Game();
    TOrvaneObject font;
    m_holder.project->CreateObject(font, eFonts, TOrvaneObject(), -1);
    // This name is what appears in the entry "console in Action text", so the expected lists
    // depend on it.
    font.SetName("Action text");
    // The alphabet and the glyph list go together: one letter, one rectangle of 8 by 8.
    font.SetString(kFontAlphabet, "a", kWriteAlways);
    font.SetRectList(kFontGlyphs, {TRect{0, 0, 8, 8}}, kWriteAlways);
    Control().GetFontManager()->LoadFonts({&font});
    game.SetLink(kGameActionTextFont, font, false);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TState& state = c.state;
        // No font is current when the frame starts.
        Control().GetFontManager()->SelectFont(TOrvaneObject());
        // Each pass writes all the fields of the state, also those left at their default, so no
        // case inherits a setting from the one before.
        cursor->SetVisible(state.cursor);
        m_scene->SetVisible(state.sceneVisible);
        Control().blockingTextShown = state.blockingText;
        Control().dialogShown = state.dialog;
        game.SetInt(kGameActionTextMode, state.actionTextMode, kWriteSilently);
        game.SetBool(kGameInterfacesHidden, state.interfacesHidden, kWriteSilently);
        game.SetBool(kGameHideInterfacesOnMenus, state.menuHidesInterfaces, kWriteSilently);
        m_sceneRecord.SetBool(kSceneIsMenu, state.menuHidesInterfaces, kWriteSilently);
        // Cleared after the setup, so that the comparison sees the frame alone.
        m_log.clear();
        Control().PaintFrame(state.present);
        EXPECT_EQ(m_log, c.expected);
    }
}

// The paint control of the scene stays set; the missing link alone must stop the overlays. The log
// is not cleared first, so the check also requires that building the fixture logs nothing.
TEST_F(MasterControlTest, OverlaysNeedACurrentScene)
{
    m_holder.Game().ClearLink(kGameCurrentScene, false);
    Control().PaintOverlays();
    EXPECT_TRUE(m_log.empty());
}

TEST_F(MasterControlTest, SignalsOfTheLoaderAndTheTransitions)
{
    struct TCase
    {
        int32_t code;
        bool loadingScreen;
        TCallLog expected;
    };
    // Code 256 paints a loading frame, but only with a loading control set. 4113 updates, 8193
    // paints the interfaces alone, and 8194 paints the picture without beginning or ending a
    // frame. 8195 and 0 do nothing. The console has no font here because this test links none for
    // the action text.
    const TCase cases[] = {
        {256, true, {"begin", "loading", "end"}},
        {256, false, {}},
        {4113, true, {"update"}},
        {8193, true, {"interface A", "interface B"}},
        {8194, true, {"scene 0,0", "interface A", "interface B", "texts", "dialog", "console"}},
        {8195, true, {}},
        {0, true, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.code);
        Control().SetLoadingControl(c.loadingScreen ? new TRecordingLoadingControl(m_log, "loading")
                                                    : nullptr);
        TSignalMessage message;
        message.code = c.code;
        // 3 of 10 is unfinished progress, so the frame for code 256 comes from its being the first
        // signal and not from completion.
        message.param1 = 3;
        message.param2 = 10;
        TSignalMessage answer;
        // Starts at a value no case expects, so the 0 checked below proves that the answer was
        // written, even for a code that does nothing else.
        answer.code = 99;
        m_log.clear();
        Control().ReceiveSignal(message, answer);
        EXPECT_EQ(answer.code, 0);
        EXPECT_EQ(m_log, c.expected);
        Control().SetLoadingControl(nullptr);
    }
}

// The loader signals every table, faster than a display shows pictures: the first signal paints a
// loading frame, a later one only once kLoadingFrameIntervalMs have passed since the last frame
// painted, and the completed progress always; each frame shows the progress of its own signal.
TEST_F(MasterControlTest, LoadingFramesFollowOneAnotherNoFasterThanTheirInterval)
{
    // Notes the progress as "current/total" for each loading frame just before it is presented;
    // signals that paint nothing leave no entry.
    class TFrames : public TLoadingFrameObserver
    {
    public:
        void OnLoadingFrameBeforePresent(int32_t current, int32_t total) override
        {
            shown.push_back(std::to_string(current) + "/" + std::to_string(total));
        }
        std::vector<std::string> shown;
    };
    TManualClock clock;
    TFrames frames;
    SetLoadingFrameObserver(&frames);
    Control().SetLoadingControl(new TRecordingLoadingControl(m_log, "loading"));
    m_log.clear();
    struct TSignal
    {
        int32_t afterMs;
        int32_t current;
        int32_t total;
    };
    const int32_t interval = TMasterControl::kLoadingFrameIntervalMs;
    const TSignal signals[] = {{0, 1, 10}, {5, 2, 10},        {interval - 6, 3, 10}, {1, 4, 10},
                               {0, 5, 10}, {interval, 6, 10}, {interval - 1, 7, 10}, {0, 10, 10},
                               {0, 10, 10}};
    for (const TSignal& signal : signals) {
        clock.Advance(signal.afterMs);
        TSignalMessage message;
        message.code = TMasterControl::kSignalLoadProgress;
        message.param1 = signal.current;
        message.param2 = signal.total;
        TSignalMessage answer;
        Control().ReceiveSignal(message, answer);
    }
    // The observer is registered through a free function and points at a local, so it must be
    // removed before the test returns.
    SetLoadingFrameObserver(nullptr);
    EXPECT_EQ(frames.shown, (std::vector<std::string>{"1/10", "4/10", "6/10", "10/10", "10/10"}));
    TCallLog painted;
    // Three entries for each frame shown, so the five frames must leave exactly fifteen and a
    // dropped signal none.
    for (size_t i = 0; i < frames.shown.size(); ++i) {
        painted.insert(painted.end(), {"begin", "loading", "end"});
    }
    EXPECT_EQ(m_log, painted);
    Control().SetLoadingControl(nullptr);
}

// Once an end of the player was asked for (a signal, the window's close), the loading screen
// answers the loader's progress with a stop and paints no more frames.
TEST_F(MasterControlTest, LoadProgressIsAnsweredWithAStopOnceAnEndIsAsked)
{
    Control().SetLoadingControl(new TRecordingLoadingControl(m_log, "loading"));
    m_log.clear();
    // Sends one progress signal out of 10 and returns the code the control answered with.
    const auto signal = [this](int32_t current) {
        TSignalMessage message;
        message.code = TMasterControl::kSignalLoadProgress;
        message.param1 = current;
        message.param2 = 10;
        TSignalMessage answer;
        Control().ReceiveSignal(message, answer);
        return answer.code;
    };
    EXPECT_EQ(signal(1), 0);
    EXPECT_EQ(m_log, (TCallLog{"begin", "loading", "end"}));
    NoteTerminationRequest();
    m_log.clear();
    // Completed progress would otherwise be painted regardless of the interval, so an empty log
    // here shows that the stop takes precedence even over that.
    EXPECT_EQ(signal(10), kProgressAnswerStop);
    // The request is not held by the fixture, so it has to be withdrawn here or later tests in the
    // same process would still see it.
    ForgetTerminationRequestForTests();
    EXPECT_TRUE(m_log.empty()) << m_log.size();
    Control().SetLoadingControl(nullptr);
}

TEST_F(MasterControlTest, QuakeShiftsTheSceneForOneFrameWithNewOffsetsAfterEachInterval)
{
    m_scene->SetScrollPosition(TPoint{100, 50});
    // The offsets come from the C library's generator, x first.
    std::srand(7);
    // Strength 10 gives a modulus of 20 and so offsets from -10 to 9.
    const int x1 = std::rand() % 20 - 10;
    const int y1 = std::rand() % 20 - 10;
    const int x2 = std::rand() % 20 - 10;
    const int y2 = std::rand() % 20 - 10;
    // The same seed again, so the control draws the four numbers just predicted. This holds as
    // long as nothing else calls std::rand in between.
    std::srand(7);
    Control().StartQuake(10, 100);
    // The first pair is drawn when the quake starts, before a frame is painted.
    EXPECT_EQ(Control().GetQuakeOffset(), (TPoint{x1, y1}));

    Control().PaintFrame(false);
    // Not yet past the interval: the same offsets.
    m_clock.Advance(100);
    Control().PaintFrame(false);
    // 101 ms after the start, the first moment past the interval of 100, so the next frame uses
    // the second pair.
    m_clock.Advance(1);
    Control().PaintFrame(false);
    // The offset is subtracted from the scroll position: an x offset of -10 would paint the scene
    // at 110.
    const std::string first = "scene " + std::to_string(100 - x1) + "," + std::to_string(50 - y1);
    const std::string second = "scene " + std::to_string(100 - x2) + "," + std::to_string(50 - y2);
    // A frame logs six entries here, the scene, two interfaces, texts, dialog and console, with
    // neither begin and end nor a cursor. The scene entries of the three frames therefore stand at
    // 0, 6 and 12.
    EXPECT_EQ(m_log[0], first);
    EXPECT_EQ(m_log[6], first);
    EXPECT_EQ(m_log[12], second);
    // Each frame gives the scroll position back.
    EXPECT_EQ(m_scene->GetScrollPosition(), (TPoint{100, 50}));

    Control().StopQuake();
    m_log.clear();
    Control().PaintFrame(false);
    EXPECT_EQ(m_log[0], "scene 100,50");
}

TEST_F(MasterControlTest, QuakeStrengthStaysWithinTheGameAndTheShiftWithinRange)
{
    struct TCase
    {
        const char* name;
        int32_t strength;
        TPoint scroll;
        // The strength the offsets are drawn with.
        int32_t used;
    };
    const TCase cases[] = {
        // The modulus of the offsets would be 0: the quake stays on without moving.
        {"no strength", 0, {100, 50}, 0},
        {"negative strength", -5, {100, 50}, 0},
        // Cut down to the game's larger side; unclamped, 100 - offset would overflow.
        {"largest strength", INT32_MAX, {100, 50}, 640},
        {"strength just beyond the game", 641, {100, 50}, 640},
        // The shifted position stays a 32-bit coordinate.
        {"scroll at the ends of the range", 640, {INT32_MAX - 5, INT32_MIN + 5}, 640},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_scene->SetScrollPosition(c.scroll);
        std::srand(11);
        TPoint offset;
        // With a strength of 0 the modulus would be 0, so nothing is drawn and the expected offset
        // stays at its default.
        if (c.used > 0) {
            offset.x = std::rand() % (2 * c.used) - c.used;
            offset.y = std::rand() % (2 * c.used) - c.used;
        }
        std::srand(11);
        // The clock stands still during this test, so the pair drawn here is still in use when the
        // frame is painted. The next case starts its quake over this one without a stop.
        Control().StartQuake(c.strength, 1000);
        EXPECT_TRUE(Control().IsQuakeOn());
        EXPECT_EQ(Control().GetQuakeOffset(), offset);
        m_log.clear();
        Control().PaintFrame(false);
        // Works in 64 bits and then clamps. A scroll of INT32_MAX - 5 with an offset of -10 would
        // reach INT32_MAX + 5 and becomes INT32_MAX.
        const auto shifted = [](int32_t scroll, int32_t by) {
            return std::to_string(
                std::clamp(int64_t{scroll} - by, int64_t{INT32_MIN}, int64_t{INT32_MAX}));
        };
        EXPECT_EQ(m_log.at(0),
                  "scene " + shifted(c.scroll.x, offset.x) + "," + shifted(c.scroll.y, offset.y));
        // Must hold for clamped positions as well. Adding the offset back to a clamped value would
        // not return the original, so the restored position has to be the exact one from before
        // the frame.
        EXPECT_EQ(m_scene->GetScrollPosition(), c.scroll);
    }
}

TEST(ActionTextPlacementTest, AtTheCursorInsideTheGameOrCentredInTheRectangle)
{
    struct TCase
    {
        int32_t mode;
        TPoint cursor;
        TSize text;
        TPoint expected;
    };
    const TRect rect{100, 400, 201, 24};
    // Mode 1 limits the cursor position to game size minus text size: 640 - 50 = 590 and 480 - 12
    // = 468. Mode 2 ignores the cursor and takes the rectangle's top as y. The other modes tested,
    // 0 and 3, give 0,0.
    const TCase cases[] = {
        {1, {10, 20}, {50, 12}, {10, 20}},
        // Kept inside the game on the right and at the bottom.
        {1, {600, 470}, {50, 12}, {590, 468}},
        {1, {590, 468}, {50, 12}, {590, 468}},
        // A text wider than the game starts left of it.
        {1, {10, 20}, {700, 12}, {-60, 20}},
        // Centred with halves shifted right: 100 + 100 - 25.
        {2, {0, 0}, {51, 12}, {175, 400}},
        {2, {0, 0}, {50, 12}, {175, 400}},
        {0, {10, 20}, {50, 12}, {0, 0}},
        {3, {10, 20}, {50, 12}, {0, 0}},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(TMasterControl::PlaceActionText(c.mode, c.cursor, c.text, TSize{640, 480}, rect),
                  c.expected)
            << "mode " << c.mode << " cursor " << c.cursor.x << "," << c.cursor.y;
    }
}

TEST_F(MasterControlTest, MouseCodesReachTheirOperationsAndSetThePosition)
{
    struct TCase
    {
        int32_t code;
        const char* expected; // empty: no operation
    };
    // An entry names the operation, then the button number where there is one, then the position.
    // A double click and a hold of the left button both arrive as "up", told apart by the numbers
    // 3 and 4. Codes with an empty text trigger nothing but must still move the mouse position.
    const TCase cases[] = {
        {eEvtMouseMove, "move 7,9"},
        {eEvtMouseLeftButtonDoubleClick, "up 3 7,9"},
        {eEvtMouseLeftButtonDown, "down 0 7,9"},
        {eEvtMouseLeftButtonUp, "up 0 7,9"},
        {eEvtMouseLeftButtonHold, "up 4 7,9"},
        {eEvtMouseLeftButtonHolding, "holding 7,9"},
        {eEvtMouseRightButtonDoubleClick, ""},
        {eEvtMouseRightButtonDown, "down 1 7,9"},
        {eEvtMouseRightButtonUp, "up 1 7,9"},
        {eEvtMouseMiddleButtonDown, ""},
        {eEvtMouseMiddleButtonUp, ""},
        {eEvtMouseWheelUp, ""},
        {eEvtMouseWheelDown, ""},
    };
    // A script handler for some codes does not keep the game control from its own handling.
    Control().SetMouseEventHandler("onMouse", {1, 3, 12});
    for (const TCase& c : cases) {
        m_log.clear();
        Control().DispatchMouseEvent(c.code, TPoint{7, 9});
        // An empty text stands for an empty log, not for a log with one empty entry.
        const TCallLog expected = *c.expected == '\0' ? TCallLog{} : TCallLog{c.expected};
        EXPECT_EQ(m_log, expected) << c.code;
        int32_t x = 0;
        int32_t y = 0;
        Control().GetMousePosition(x, y);
        EXPECT_EQ((TPoint{x, y}), (TPoint{7, 9})) << c.code;
        // Moves the position away, so that 7,9 in the next pass can come only from that pass's own
        // code. The wheel code suits this because it sets the position without triggering an
        // operation.
        Control().DispatchMouseEvent(eEvtMouseWheelUp, TPoint{1, 1});
    }
}

// Taking the flag returns it and clears it in one step, so a single discard request answers true
// once.
TEST_F(MasterControlTest, DiscardFlagIsTakenOnce)
{
    EXPECT_FALSE(Control().TakeDiscardFlag());
    Control().DiscardPendingMouseEvent();
    EXPECT_TRUE(Control().TakeDiscardFlag());
    EXPECT_FALSE(Control().TakeDiscardFlag());
}

// The first call fails for its empty name, the second has a name but comes after the switch was
// turned off. Neither may leave a trace in the log.
TEST_F(MasterControlTest, VideosNeedTheSwitchAndAName)
{
    EXPECT_FALSE(Control().PlayVideo(wxFileName(), false, 2));
    Control().SetVideosEnabled(false);
    EXPECT_FALSE(Control().PlayVideo(wxFileName("intro.ogv"), false, 2));
    EXPECT_TRUE(m_log.empty());
}

} // namespace
