// Scripted runs: which items are understood, that one not understood leaves the others working,
// and when the run quits (after its frame count, after the pushed key was drained).
#include <SDL.h>
#include <gtest/gtest.h>
#include <string>

#include "RecordingGameControl.h"
#include "main/AutoRun.h"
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

} // namespace
