// The tests' scripted runs of the player and the X server's pointer: other players on the server
// the tests share move it (the demo's tour points it at its chart and leaves it there), so what a
// run shows must not depend on where it lies, unless the test asks for the real pointer.
#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <thread>

#include "PlayerRun.h"
#include "XConnection.h"
#include "demo/DemoMediaTour.h"
#include "demo/DemoMenus.h"
#include "support/OwnXServer.h"
#include "support/ProgramRun.h"

// Last: Xlib's macros (None, Bool, Status) would break the headers above.
#include <X11/Xlib.h>

using PlayerPointerTest = PlayerRunTest;

TEST_F(PlayerPointerTest, AScriptedRunDoesNotFollowThePointerAnotherProgramMovesOverItsWindow)
{
    // A server of the test's own, so that the pointer moved here reaches no other test's player.
    const TOwnXServer server("1280x1024x24", {}, m_user.File("xvfb.txt"));
    ASSERT_FALSE(server.Display().empty()) << ReadText(m_user.File("xvfb.txt"));
    const TXConnection connection(server.Display());
    Display* display = connection.Get();
    ASSERT_NE(display, nullptr);
    // The point of the game where the demo's tour leaves the pointer, over the Logbook's page
    // number; the window is centred on the screen.
    const TPoint chart = kMediaTourChartPointer;
    const int32_t left = (DisplayWidth(display, DefaultScreen(display)) - m_demo.width) / 2;
    const int32_t top = (DisplayHeight(display, DefaultScreen(display)) - m_demo.height) / 2;

    const struct
    {
        TPlayerUser::TPointer pointer;
        bool numberReadable;
    } cases[] = {
        // The run takes the server's pointer, drawn over the number: the pointer was moved
        // where the test reads.
        {TPlayerUser::TPointer::eReal, false},
        {TPlayerUser::TPointer::eScripted, true},
    };
    for (const auto& c : cases) {
        const bool real = c.pointer == TPlayerUser::TPointer::eReal;
        SCOPED_TRACE(real ? "the real pointer" : "the scripted pointer");
        const std::string shot = m_user.File(real ? "real.png" : "scripted.png");
        const std::string report = m_user.File(real ? "real.txt" : "scripted.txt");
        // The pointer moves after the demo's scripts have put it into the game's middle (frame
        // 20), and well before the shot.
        const pid_t player = StartProgram(
            kPlayer, {"-w", "-nv", kDemo},
            SetOver(m_user.Environment(kQuietStart + "report=" + report +
                                           "@25;tap=F5@8;shot=" + shot + "@150;frames=150",
                                       c.pointer),
                    {"DISPLAY=" + server.Display()}),
            m_user.OutputPath());
        ASSERT_GT(player, 0);
        for (int32_t wait = 0; wait < 6000 && ReadText(report).empty(); ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        XWarpPointer(display, 0, DefaultRootWindow(display), 0, 0, 0, 0, left + chart.x,
                     top + chart.y);
        XSync(display, False);
        ASSERT_TRUE(ExitedWith(WaitForProgram(player, kTimeLimit), 0)) << m_user.Output();
        EXPECT_EQ(ShowsDemoLine(shot, "Page 1/1", kPageNumberRect), c.numberReadable);
    }
}
