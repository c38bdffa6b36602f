// Scripted runs: which items are understood, that one not understood leaves the others working,
// when the run quits (after its frame count, after the pushed key was drained), and the pointer
// and key input it pushes, drained by the main loop in a letterboxed window with the player's
// renderer.
#include <SDL.h>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "HiddenGLWindow.h"
#include "RecordingGameControl.h"
#include "control/MouseCodes.h"
#include "game/TraceFlags.h"
#include "graphics/GraphicsOGL.h"
#include "main/AutoRun.h"
#include "main/MainLoop.h"
#include "support/LogCapture.h"
#include "support/ManualClock.h"

namespace {

TEST(AutoRunTest, ItemsUnderstoodAndNot)
{
    struct TCase
    {
        const char* text;
        bool understood;
    };
    const TCase cases[] = {
        {"frames=3", true},
        {"key=Escape@2", true},
        {" shot=/tmp/a b.png@1 ; report=/tmp/r.txt ", true},
        {"fault=segv@4", true},
        {"frames=0", false},
        {"frames=x", false},
        {"key=NoSuchKey@2", false},
        {"key=Escape", false},
        {"shot=/tmp/a.png", false},
        {"shot=@3", false},
        {"shot=/tmp/a.png@last;frames=9", true},
        {"shot=@last", false},
        {"report=", false},
        {"report=/tmp/r.txt@2", true},
        {"fault=bus@1", false},
        {"sound=sounds/theme.ogg@2;soundlist=/tmp/sounds.txt@30", true},
        {"sound=sounds/theme.ogg", false},
        {"soundlist=/tmp/sounds.txt@0", false},
        {"scriptlimit=500", true},
        {"scriptlimit=0", false},
        {"scriptlimit=-5", false},
        {"scriptlimit=5s", false},
        {"quit", false},
        {"shot=/tmp/a.png@1;shot=/tmp/b.png@3", true},
        {"move=1023,384@2", true},
        {"move=-5,7@1", false},
        {"move=0,0@1;move=3,4@1", true},
        {"click=320,240@100;click=0,0@101;rclick=12,13@4;dclick=7,8@9", true},
        {"click=320,240", false},
        {"click=320@3", false},
        {"click=320,240,5@3", false},
        {"click=-1,4@3", false},
        {"click=4,-1@3", false},
        {"click=4,99999999999@3", false},
        {"rclick=1,2@0", false},
        {"dclick=x,2@1", false},
        {"hold=10,20,800@3;hold=0,0,0@1", true},
        {"hold=10,20@3", false},
        {"hold=10,20,-1@3", false},
        {"hold=10,20,5ms@3", false},
        {"hold=-10,20,800@3", false},
        {"tap=F10@100;tap=Escape@2;tap=Space@2", true},
        {"tap=F10", false},
        {"text=SHOW SCENE \"Long Beach\"@4;text=@@5", true},
        {"text=EXEC", false},
        {"tap=NoSuchKey@3", false},
        {"tap=@3", false},
        {"taps=F10@3", false},
        {"move=1023,384", false},
        {"move=5@2", false},
        {"move=a,b@2", false},
        {"scene=Lighthouse@3;actions=/tmp/actions.txt@5;scene=Beach@7", true},
        {"scene=Lighthouse", false},
        {"actions=/tmp/actions.txt@0", false},
        {"say=Keeper greeting@5;skip=text@10;say=Keeper greeting@12", true},
        {"say=Keeper greeting", false},
        {"skip=texts@10", false},
        {"skip=@10", false},
        {"save=savegame3@20;save=bookmark2@10;load=savegame0@3;load=bookmark12@4", true},
        {"save=savegame@20", false},
        {"save=savegame-1@20", false},
        {"save=savegame+1@20", false},
        {"save=savegame2147483647@20", false},
        {"load=slot3@2", false},
        {"load=bookmark3", false},
        {"state=/tmp/before.txt@3;save=bookmark1@3;load=bookmark1@3;state=/tmp/after.txt@3", true},
        {"state=/tmp/state.txt", false},
        {"state=@3", false},
        {"state=/tmp/state.txt@0", false},
        {"trace=action@1;trace=animation@4;trace=all@9", true},
        {"trace=action", false},
        {"trace=action@0", false},
        {"trace=actions@1", false},
        {"trace=picture@1", false},
        {"trace=@1", false},
    };
    for (const TCase& c : cases) {
        TLogCapture capture;
        TAutoRun run;
        EXPECT_EQ(run.Parse(c.text), c.understood) << c.text;
        EXPECT_EQ(run.IsActive(), c.understood) << c.text;
        EXPECT_EQ(capture.Count(), c.understood ? 0u : 1u) << c.text;
    }
}

TEST(AutoRunTest, QuitsAfterItsFramesEvenWithAnItemNotUnderstood)
{
    TCallLog log;
    TGameControlHolder holder(log);
    TLogCapture capture;
    TAutoRun run;
    EXPECT_FALSE(run.Parse("bogus;frames=2"));
    EXPECT_TRUE(
        capture.Contains(wxLOG_Warning, "The scripted-run item 'bogus' is not understood."));
    run.OnFramePainted(1);
    EXPECT_FALSE(holder.control->IsQuitRequested());
    run.OnFramePainted(2);
    EXPECT_TRUE(holder.control->IsQuitRequested());
}

// Each kind switches on the console's bits for it after its frame and leaves the bits already on.
TEST(AutoRunTest, TraceItemsSwitchTheConsolesTraceBitsOnAfterTheirFrame)
{
    struct TCase
    {
        const char* items;
        // Before the run, after frame 2, and after frame 3 and later.
        int32_t before;
        int32_t second;
        int32_t third;
    };
    constexpr int32_t kAll = kTraceAnimations | kTraceActions | kTracePictures;
    const TCase cases[] = {
        {"trace=action@3", 0, 0, kTraceActions},
        {"trace=animation@3", 0, 0, kTraceAnimations},
        {"trace=all@3", 0, 0, kAll},
        {"trace=animation@3", kTraceActions, kTraceActions, kTraceActions | kTraceAnimations},
        {"trace=action@2;trace=animation@3", 0, kTraceActions, kTraceActions | kTraceAnimations},
    };
    const int32_t kept = TraceFlags;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.items);
        TraceFlags = c.before;
        TAutoRun run;
        ASSERT_TRUE(run.Parse(c.items));
        run.OnFramePainted(1);
        EXPECT_EQ(TraceFlags, c.before);
        run.OnFramePainted(2);
        EXPECT_EQ(TraceFlags, c.second);
        run.OnFramePainted(3);
        EXPECT_EQ(TraceFlags, c.third);
        run.OnFramePainted(4);
        EXPECT_EQ(TraceFlags, c.third);
    }
    TraceFlags = kept;
}

TEST(AutoRunTest, QuitsOnceThePushedKeyIsDrained)
{
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    TCallLog log;
    TGameControlHolder holder(log);
    TAutoRun run;
    ASSERT_TRUE(run.Parse("key=Space@2"));
    run.OnFramePainted(1);
    EXPECT_EQ(SDL_PeepEvents(nullptr, 1, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYDOWN), 0);
    run.OnFramePainted(2);
    SDL_Event event;
    ASSERT_EQ(SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_KEYDOWN, SDL_KEYDOWN), 1);
    EXPECT_EQ(event.key.keysym.sym, SDLK_SPACE);
    EXPECT_FALSE(holder.control->IsQuitRequested());
    run.OnEvent(event);
    EXPECT_TRUE(holder.control->IsQuitRequested());
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

TEST(AutoRunTest, AMoveReachesItsGamePointThroughTheLoop)
{
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    struct TCase
    {
        TPoint offset;
        TSize picture;
        TSize game;
        TPoint point;
    };
    const TCase cases[] = {
        {{0, 0}, {1024, 768}, {1024, 768}, {1023, 384}},
        // A 640 x 480 game shown larger, letterboxed either way.
        {{160, 0}, {960, 720}, {640, 480}, {639, 479}},
        {{160, 0}, {960, 720}, {640, 480}, {0, 0}},
        {{0, 60}, {1280, 960}, {640, 480}, {321, 17}},
        // Shown smaller, every window pixel stands for more than one game pixel.
        {{160, 0}, {960, 720}, {1024, 768}, {1022, 384}},
        {{160, 0}, {960, 720}, {1024, 768}, {16, 1}},
    };
    for (const TCase& c : cases) {
        TCallLog log;
        TGameControlHolder holder(log);
        holder.control->SetGameSizeForTest(c.game.width, c.game.height);
        g_drawOffset = c.offset;
        g_drawSize = c.picture;
        TMainLoop loop(*holder.control);
        loop.SetGameSize(c.game.width, c.game.height);
        loop.SetPacing(false);
        TAutoRun run;
        ASSERT_TRUE(run.Parse(wxString::Format("move=%d,%d@1", c.point.x, c.point.y)));
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        run.OnFramePainted(1);
        ASSERT_TRUE(loop.RunPass());
        EXPECT_EQ(loop.GetMousePosition(), c.point) << c.point.x << "," << c.point.y;
    }
    g_drawOffset = TPoint{0, 0};
    g_drawSize = TSize{640, 480};
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

// A run with pointer items owns the pointer: the real pointer's events (under a shared test
// display it enters the window whenever another window closes) no longer reach the loop, and
// a run without them leaves the pointer alone. Either keeps the window's focus, which the
// windows of other players on the display would take: a window without it is paced at 50 ms a
// pass and muted.
TEST(AutoRunTest, ARunKeepsTheWindowsFocusAndWithPointerItemsTheRealPointersEventsOut)
{
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    TCallLog log;
    TGameControlHolder holder(log);
    holder.control->SetGameSizeForTest(640, 480);
    g_drawOffset = TPoint{0, 0};
    g_drawSize = TSize{640, 480};
    const auto pushReal = [](uint32_t type) {
        SDL_Event event{};
        event.type = type;
        event.motion.x = 320;
        event.motion.y = 240;
        return SDL_PushEvent(&event);
    };
    for (const bool pointer : {true, false}) {
        SCOPED_TRACE(pointer ? "move item" : "tap item only");
        TMainLoop loop(*holder.control);
        loop.SetGameSize(640, 480);
        loop.SetPacing(false);
        TAutoRun run;
        ASSERT_TRUE(run.Parse(pointer ? "move=639,0@1;tap=Space@1" : "tap=Space@1"));
        run.ClaimWindow();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        run.OnFramePainted(1);
        const int expected = pointer ? 0 : 1;
        EXPECT_EQ(pushReal(SDL_MOUSEMOTION), expected);
        EXPECT_EQ(pushReal(SDL_MOUSEBUTTONDOWN), expected);
        EXPECT_EQ(pushReal(SDL_MOUSEWHEEL), expected);
        for (const uint8_t focus : {SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_FOCUS_LOST}) {
            SDL_Event event{};
            event.type = SDL_WINDOWEVENT;
            event.window.event = focus;
            EXPECT_EQ(SDL_PushEvent(&event), 0) << static_cast<int>(focus);
        }
        ASSERT_TRUE(loop.RunPass());
        EXPECT_EQ(g_hasFocus, 1);
        EXPECT_FALSE(holder.control->GetSound()->IsMuted());
        EXPECT_EQ(loop.GetMousePosition(), pointer ? (TPoint{639, 0}) : (TPoint{320, 240}));
        SDL_Event key{};
        EXPECT_EQ(SDL_PeepEvents(&key, 1, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYUP), 0);
        SDL_SetEventFilter(nullptr, nullptr);
    }
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    g_drawSize = TSize{640, 480};
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

// How far the game coordinate is from the nearest one that a pixel of the picture stands for.
int32_t DistanceToAPixel(int32_t game, int32_t pictureSize, int32_t gameSize)
{
    int32_t distance = INT32_MAX;
    for (int32_t pixel = 0; pixel < pictureSize; ++pixel) {
        distance = std::min(
            distance, std::abs(TMainLoop::GameCoordinate(pixel, pictureSize, gameSize) - game));
    }
    return distance;
}

// Every game point has a window pixel inside the picture that the loop maps back to it, also
// where the scaling truncates (a plain inverse lands one pixel short there); a picture smaller
// than the game skips points, which get the pixel of the nearest point that has one.
TEST(AutoRunTest, WindowPointsMapBackToTheirGamePoints)
{
    struct TCase
    {
        TPoint offset;
        TSize picture;
        TSize game;
    };
    const TCase cases[] = {
        {{160, 0}, {960, 720}, {640, 480}},  {{10, 0}, {1260, 720}, {700, 400}},
        {{0, 40}, {1280, 640}, {1000, 500}}, {{160, 0}, {960, 720}, {1024, 768}},
        {{0, 0}, {333, 250}, {1000, 751}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.game.width) + "x" + std::to_string(c.game.height));
        g_drawOffset = c.offset;
        g_drawSize = c.picture;
        for (int32_t x = 0; x < c.game.width; ++x) {
            const int32_t y = x % c.game.height;
            TPoint window;
            ASSERT_TRUE(TMainLoop::WindowPointOfGamePoint({x, y}, c.game, window)) << x;
            const TPoint back{
                TMainLoop::GameCoordinate(window.x - c.offset.x, c.picture.width, c.game.width),
                TMainLoop::GameCoordinate(window.y - c.offset.y, c.picture.height, c.game.height)};
            EXPECT_EQ(std::abs(back.x - x), DistanceToAPixel(x, c.picture.width, c.game.width))
                << x;
            EXPECT_EQ(std::abs(back.y - y), DistanceToAPixel(y, c.picture.height, c.game.height))
                << y;
            EXPECT_GE(window.x, c.offset.x);
            EXPECT_LT(window.x, c.offset.x + c.picture.width);
            EXPECT_GE(window.y, c.offset.y);
            EXPECT_LT(window.y, c.offset.y + c.picture.height);
        }
        TPoint window;
        for (const TPoint outside :
             {TPoint{-1, 0}, TPoint{0, -1}, TPoint{c.game.width, 0}, TPoint{0, c.game.height}}) {
            EXPECT_FALSE(TMainLoop::WindowPointOfGamePoint(outside, c.game, window))
                << outside.x << "," << outside.y;
        }
    }
    g_drawSize = TSize{};
    TPoint window;
    EXPECT_FALSE(TMainLoop::WindowPointOfGamePoint({0, 0}, {640, 480}, window));
    g_drawOffset = TPoint{0, 0};
    g_drawSize = TSize{640, 480};
}

// Hands the loop's calls on to the scripted run and writes down every mouse code with its
// position, one pass after the other, and the window ids of the input events drained.
class TRunRecorder : public TMainLoop::TObserver
{
public:
    explicit TRunRecorder(TAutoRun& run) : m_run(run) {}

    void OnEvent(const SDL_Event& event) override
    {
        switch (event.type) {
        case SDL_MOUSEMOTION:
            windowIds.push_back(event.motion.windowID);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            windowIds.push_back(event.button.windowID);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            windowIds.push_back(event.key.windowID);
            break;
        default:
            break;
        }
        m_run.OnEvent(event);
    }
    void OnMouseCode(int32_t code, const TPoint& position) override
    {
        passes.back() += (passes.back().empty() ? "" : " ") + std::to_string(code) + "@" +
                         std::to_string(position.x) + "," + std::to_string(position.y);
    }
    bool WantsFrameBeforePresent(int64_t frame) const override
    {
        return m_run.WantsFrameBeforePresent(frame);
    }
    void OnFrameBeforePresent(int64_t frame) override { m_run.OnFrameBeforePresent(frame); }
    void OnFramePainted(int64_t frame) override { m_run.OnFramePainted(frame); }

    // The codes of each pass, "CODE@X,Y" separated by spaces; the test opens each pass.
    std::vector<std::string> passes;
    std::vector<uint32_t> windowIds;

private:
    TAutoRun& m_run;
};

std::string AtCode(int32_t code, const TPoint& point)
{
    return std::to_string(code) + "@" + std::to_string(point.x) + "," + std::to_string(point.y);
}

// A hidden window of 1280 x 720 with the player's renderer; the loop fits the game picture into
// it as it does when the window gets its size, on a clock that moves only when the test says.
class AutoRunWindowTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        std::string error;
        ASSERT_TRUE(OpenHiddenGLWindow(kWindowWidth, kWindowHeight, error)) << error;
    }
    static void TearDownTestSuite() { CloseHiddenGLWindow(); }

    void TearDown() override
    {
        m_loop.reset();
        m_holder.reset();
        m_renderer.reset();
        g_graphics = nullptr;
        g_drawOffset = TPoint{0, 0};
        g_drawSize = TSize{640, 480};
        g_holdThreshold = 600;
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    // The game of the size in the window, and the scripted run watching the loop.
    void Start(const TSize& game, const wxString& items)
    {
        ASSERT_NE(g_window, nullptr);
        m_renderer = std::make_unique<TGraphicsOGL>(true, false, false, 0, 0, 1024, 1, 1, false);
        g_graphics = m_renderer.get();
        TRect letterbox;
        ASSERT_TRUE(
            m_renderer->Init(kWindowWidth, kWindowHeight, game.width, game.height, letterbox));
        m_holder = std::make_unique<TGameControlHolder>(m_log);
        m_holder->control->SetGameSizeForTest(game.width, game.height);
        m_loop = std::make_unique<TMainLoop>(*m_holder->control);
        m_loop->SetGameSize(game.width, game.height);
        m_loop->SetPacing(false);
        m_loop->SetWarpFunction([this](int32_t x, int32_t y) {
            m_warps.push_back(std::to_string(x) + "," + std::to_string(y));
        });
        ASSERT_TRUE(m_run.Parse(items));
        m_loop->SetObserver(&m_recorder);
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        // The window reports its size, as a window manager's late full screen makes it do.
        g_drawOffset = TPoint{0, 0};
        g_drawSize = TSize{0, 0};
        SDL_Event resized{};
        resized.type = SDL_WINDOWEVENT;
        resized.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
        resized.window.windowID = SDL_GetWindowID(g_window);
        resized.window.data1 = kWindowWidth;
        resized.window.data2 = kWindowHeight;
        ASSERT_EQ(SDL_PushEvent(&resized), 1) << SDL_GetError();
    }

    // Passes with the clock moved on by the milliseconds before each.
    void RunPasses(int32_t count, int32_t advanceMs)
    {
        for (int32_t i = 0; i < count; ++i) {
            m_clock.Advance(advanceMs);
            m_recorder.passes.emplace_back();
            ASSERT_TRUE(m_loop->RunPass());
        }
    }

    void ExpectWindowIdsAndNoWarp()
    {
        EXPECT_FALSE(m_recorder.windowIds.empty());
        for (uint32_t id : m_recorder.windowIds) {
            EXPECT_EQ(id, SDL_GetWindowID(g_window));
        }
        EXPECT_TRUE(m_warps.empty());
    }

    static constexpr int32_t kWindowWidth = 1280;
    static constexpr int32_t kWindowHeight = 720;

    TManualClock m_clock;
    TCallLog m_log;
    std::unique_ptr<TGraphicsOGL> m_renderer;
    std::unique_ptr<TGameControlHolder> m_holder;
    std::unique_ptr<TMainLoop> m_loop;
    TAutoRun m_run;
    TRunRecorder m_recorder{m_run};
    std::vector<std::string> m_warps;
};

// Each click of a grid over the game, edges included, is a move and a release at exactly its
// point in the pass after its frame; a second later, so that no click makes a double click.
TEST_F(AutoRunWindowTest, AClickArrivesAsAMoveAndAReleaseAtItsGamePoint)
{
    struct TCase
    {
        TSize game;
        TRect letterbox;
    };
    const TCase cases[] = {
        {{640, 480}, {160, 0, 960, 720}},
        {{1024, 768}, {160, 0, 960, 720}},
        {{700, 400}, {10, 0, 1260, 720}},
        {{1000, 500}, {0, 40, 1280, 640}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.game.width) + "x" + std::to_string(c.game.height));
        // Where the picture is smaller than the game, not every point has a pixel: the grid
        // keeps to points that do.
        const int32_t right =
            c.game.width > c.letterbox.width ? c.game.width - 2 : c.game.width - 1;
        const int32_t bottom =
            c.game.height > c.letterbox.height ? c.game.height - 2 : c.game.height - 1;
        std::vector<TPoint> points;
        for (const int32_t x : {0, 1, 2, c.game.width / 3, c.game.width / 2, right - 1, right}) {
            for (const int32_t y : {0, 1, c.game.height / 3, bottom - 1, bottom}) {
                points.push_back(TPoint{x, y});
            }
        }
        wxString items;
        for (size_t i = 0; i < points.size(); ++i) {
            items += wxString::Format("click=%d,%d@%zu;", points[i].x, points[i].y, i + 1);
        }
        ASSERT_NO_FATAL_FAILURE(Start(c.game, items));
        ASSERT_NO_FATAL_FAILURE(RunPasses(static_cast<int32_t>(points.size()) + 1, 1000));
        EXPECT_EQ(g_drawOffset, (TPoint{c.letterbox.x, c.letterbox.y}));
        EXPECT_EQ(g_drawSize, (TSize{c.letterbox.width, c.letterbox.height}));
        for (size_t i = 0; i < points.size(); ++i) {
            EXPECT_EQ(m_recorder.passes[i + 1], AtCode(eEvtMouseMove, points[i]) + " " +
                                                    AtCode(eEvtMouseLeftButtonUp, points[i]));
        }
        ExpectWindowIdsAndNoWarp();
        TearDown();
        m_run = TAutoRun();
        m_recorder.passes.clear();
        m_recorder.windowIds.clear();
    }
}

TEST_F(AutoRunWindowTest, ADoubleClickArrivesAsTheDoubleClickAlone)
{
    ASSERT_NO_FATAL_FAILURE(Start({640, 480}, "dclick=639,0@1;click=5,6@2"));
    ASSERT_NO_FATAL_FAILURE(RunPasses(3, 1000));
    EXPECT_EQ(m_recorder.passes[1], AtCode(eEvtMouseMove, {639, 0}) + " " +
                                        AtCode(eEvtMouseLeftButtonDoubleClick, {639, 0}));
    EXPECT_EQ(m_recorder.passes[2],
              AtCode(eEvtMouseMove, {5, 6}) + " " + AtCode(eEvtMouseLeftButtonUp, {5, 6}));
    ExpectWindowIdsAndNoWarp();
}

TEST_F(AutoRunWindowTest, AHoldReleasesAfterItsTimeAndARightClickGivesItsCodes)
{
    // The press follows frame 1 at 100 ms; frame 8 is painted 700 ms later, frame 9 800 ms
    // later, so the release follows frame 9. The loop's hold began when it drained the press.
    g_holdThreshold = 600;
    ASSERT_NO_FATAL_FAILURE(Start({640, 480}, "hold=100,200,750@1;rclick=3,4@11"));
    ASSERT_NO_FATAL_FAILURE(RunPasses(12, 100));
    const std::string move = AtCode(eEvtMouseMove, {100, 200});
    // The pointer has not entered the window before the hold's motion: the first pass moves it
    // nowhere.
    const std::vector<std::string> expected = {
        "",   move + " " + AtCode(eEvtMouseLeftButtonDown, {100, 200}),
        move, move,
        move, move,
        move, move + " " + AtCode(eEvtMouseLeftButtonHolding, {100, 200}),
        move, move + " " + AtCode(eEvtMouseLeftButtonHold, {100, 200}),
        move, AtCode(eEvtMouseMove, {3, 4}) + " " + AtCode(eEvtMouseRightButtonUp, {3, 4}),
    };
    EXPECT_EQ(m_recorder.passes, expected);
    ExpectWindowIdsAndNoWarp();
}

TEST_F(AutoRunWindowTest, ATapPressesAndReleasesItsKeyWithoutQuitting)
{
    ASSERT_NO_FATAL_FAILURE(Start({640, 480}, "tap=F10@1;tap=a@1"));
    ASSERT_NO_FATAL_FAILURE(RunPasses(3, 10));
    const TCallLog expected = {"key '' " + std::to_string(SDLK_F10) + " 0",
                               "key '' " + std::to_string(SDLK_F10 + 10000) + " 0",
                               "key '' " + std::to_string(SDLK_a) + " 0",
                               "key '' " + std::to_string(SDLK_a + 10000) + " 0"};
    TCallLog keys;
    for (const std::string& line : m_log) {
        if (line.rfind("key", 0) == 0) {
            keys.push_back(line);
        }
    }
    EXPECT_EQ(keys, expected);
    EXPECT_FALSE(m_holder->control->IsQuitRequested());
    ExpectWindowIdsAndNoWarp();
}

TEST_F(AutoRunWindowTest, ATextTypesOneCharacterAfterAnotherInTheOrderOfItsFrame)
{
    ASSERT_NO_FATAL_FAILURE(
        Start({640, 480}, wxString::FromUTF8("tap=Tab@1;text=a\xC3\xA9 \"@1;tap=Return@1")));
    ASSERT_NO_FATAL_FAILURE(RunPasses(3, 10));
    const TCallLog expected = {"key '' " + std::to_string(SDLK_TAB) + " 0",
                               "key '' " + std::to_string(SDLK_TAB + 10000) + " 0",
                               "key 'a' 0 0",
                               "key '\xC3\xA9' 0 0",
                               "key ' ' 0 0",
                               "key '\"' 0 0",
                               "key '' " + std::to_string(SDLK_RETURN) + " 0",
                               "key '' " + std::to_string(SDLK_RETURN + 10000) + " 0"};
    TCallLog keys;
    for (const std::string& line : m_log) {
        if (line.rfind("key", 0) == 0) {
            keys.push_back(line);
        }
    }
    EXPECT_EQ(keys, expected);
}

// A point outside the game is found out when its frame comes: the item is passed over with the
// warning, and the items after it still apply.
TEST_F(AutoRunWindowTest, APointOutsideTheGameIsNotUnderstoodWhenItsFrameComes)
{
    ASSERT_NO_FATAL_FAILURE(Start({640, 480}, "click=640,10@1;hold=5,480,10@1;move=639,479@1"));
    TLogCapture capture;
    ASSERT_NO_FATAL_FAILURE(RunPasses(2, 1000));
    EXPECT_TRUE(capture.Contains(wxLOG_Warning,
                                 "The scripted-run item 'click=640,10@1' is not understood."));
    EXPECT_TRUE(capture.Contains(wxLOG_Warning,
                                 "The scripted-run item 'hold=5,480,10@1' is not understood."));
    size_t warnings = 0;
    for (const TLoggedMessage& message : capture.Messages()) {
        warnings += message.level == wxLOG_Warning ? 1 : 0;
    }
    EXPECT_EQ(warnings, 2u);
    EXPECT_EQ(m_recorder.passes[1], AtCode(eEvtMouseMove, {639, 479}));
}

} // namespace
