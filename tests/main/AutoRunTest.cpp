// Scripted runs: which items are understood, that one not understood leaves the others working,
// and when the run quits (after its frame count, after the pushed key was drained).
#include <SDL.h>
#include <gtest/gtest.h>
#include <string>

#include "RecordingGameControl.h"
#include "main/AutoRun.h"
#include "main/MainLoop.h"
#include "support/LogCapture.h"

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
        {"move=-5,7@1", true},
        {"move=1023,384", false},
        {"move=5@2", false},
        {"move=a,b@2", false},
        {"scene=Lighthouse@3;actions=/tmp/actions.txt@5;scene=Beach@7", true},
        {"scene=Lighthouse", false},
        {"actions=/tmp/actions.txt@0", false},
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

} // namespace
