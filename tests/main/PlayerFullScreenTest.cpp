// The player in full screen on an X server of the test's own, which runs no window manager (as a
// kiosk or a bare X session does) and no other test's windows, seen as the user sees it: the
// player's window read through Xlib, the screen read back from the X server, and a click the X
// server delivers to the window at the place where a button is drawn on the screen.
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

#include "PlayerRun.h"
#include "XConnection.h"
#include "demo/DemoInterfaces.h"
#include "support/OwnXServer.h"
#include "support/ProgramRun.h"

// Last: Xlib's macros (None, Bool, Status) would break the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// A rectangle of the screen, in screen pixels.
struct TScreenRect
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// Where the window really lies on the screen, as the X server has it.
TScreenRect WindowOnScreen(Display* display, Window window)
{
    XWindowAttributes attributes{};
    TScreenRect rect;
    Window child = 0;
    if (XGetWindowAttributes(display, window, &attributes) == 0 ||
        XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &rect.x, &rect.y,
                              &child) == 0) {
        return rect;
    }
    rect.width = attributes.width;
    rect.height = attributes.height;
    return rect;
}

// The screen's pixels as the X server holds them.
class TScreenShot
{
public:
    explicit TScreenShot(Display* display)
        : m_image(XGetImage(display, DefaultRootWindow(display), 0, 0,
                            static_cast<unsigned>(DisplayWidth(display, DefaultScreen(display))),
                            static_cast<unsigned>(DisplayHeight(display, DefaultScreen(display))),
                            AllPlanes, ZPixmap))
    {}
    ~TScreenShot()
    {
        if (m_image != nullptr) {
            XDestroyImage(m_image);
        }
    }
    TScreenShot(const TScreenShot&) = delete;
    TScreenShot& operator=(const TScreenShot&) = delete;

    bool IsRead() const { return m_image != nullptr; }

    TDemoColor At(int32_t x, int32_t y) const
    {
        if (m_image == nullptr || x < 0 || y < 0 || x >= m_image->width || y >= m_image->height) {
            return TDemoColor{};
        }
        const unsigned long pixel = XGetPixel(m_image, x, y);
        return TDemoColor{Channel(pixel, m_image->red_mask), Channel(pixel, m_image->green_mask),
                          Channel(pixel, m_image->blue_mask)};
    }

    // Whether every pixel of the rectangle is within a few steps of the colour.
    bool Shows(const TScreenRect& rect, const TDemoColor& colour) const
    {
        for (int32_t y = rect.y; y < rect.y + rect.height; ++y) {
            for (int32_t x = rect.x; x < rect.x + rect.width; ++x) {
                const TDemoColor actual = At(x, y);
                if (std::abs(actual.r - colour.r) > 6 || std::abs(actual.g - colour.g) > 6 ||
                    std::abs(actual.b - colour.b) > 6) {
                    return false;
                }
            }
        }
        return true;
    }

    // Where a flat rectangle of the colour, at least the width and the height, is drawn with the
    // border's colour left of it: the leftmost of the topmost row where one starts, as deep as
    // its left column keeps the colour. Width 0 when the screen shows none.
    TScreenRect FindRectangle(const TDemoColor& colour, const TDemoColor& border, int32_t width,
                              int32_t height) const
    {
        const int32_t screenWidth = m_image != nullptr ? m_image->width : 0;
        const int32_t screenHeight = m_image != nullptr ? m_image->height : 0;
        for (int32_t y = 0; y < screenHeight; ++y) {
            int32_t run = 0;
            for (int32_t x = 0; x <= screenWidth; ++x) {
                if (x < screenWidth && Shows(TScreenRect{x, y, 1, 1}, colour)) {
                    ++run;
                    continue;
                }
                if (run >= width) {
                    TScreenRect rect{x - run, y, run, 0};
                    while (Shows(TScreenRect{rect.x, rect.y + rect.height, 1, 1}, colour)) {
                        ++rect.height;
                    }
                    if (rect.height >= height &&
                        Shows(TScreenRect{rect.x - 4, rect.y + rect.height / 2, 1, 1}, border)) {
                        return rect;
                    }
                }
                run = 0;
            }
        }
        return TScreenRect{};
    }

private:
    static uint8_t Channel(unsigned long pixel, unsigned long mask)
    {
        if (mask == 0) {
            return 0;
        }
        unsigned long value = pixel & mask;
        while ((mask & 1) == 0) {
            mask >>= 1;
            value >>= 1;
        }
        return static_cast<uint8_t>(value * 255 / mask);
    }

    XImage* m_image;
};

// Ends the player when the test is done with it, whichever way the test ends.
class TRunningPlayer
{
public:
    explicit TRunningPlayer(pid_t player) : m_player(player) {}
    ~TRunningPlayer()
    {
        if (m_player > 0) {
            ::kill(m_player, SIGTERM);
            WaitForProgram(m_player, kTimeLimit);
        }
    }
    TRunningPlayer(const TRunningPlayer&) = delete;
    TRunningPlayer& operator=(const TRunningPlayer&) = delete;

    pid_t Get() const { return m_player; }

    // Asks the player to quit as a desktop would and returns its wait status.
    int Quit()
    {
        ::kill(m_player, SIGTERM);
        const int status = WaitForProgram(m_player, kTimeLimit);
        m_player = 0;
        return status;
    }

private:
    pid_t m_player;
};

// Waits until the test holds; false after the limit.
template <typename TCheck> bool WaitUntil(TCheck check, std::chrono::seconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!check()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// A left click at the point of the screen, as the user's would be: the pointer moves there (the
// X server tells the window under it of the motion), and the press and release go to the window
// the X server has at that point, at that point of it.
void ClickAt(Display* display, int32_t x, int32_t y)
{
    const Window root = DefaultRootWindow(display);
    XWarpPointer(display, 0, root, 0, 0, 0, 0, x, y);
    Window pointerRoot = 0;
    Window target = 0;
    int rootX = 0;
    int rootY = 0;
    int windowX = 0;
    int windowY = 0;
    unsigned int mask = 0;
    XQueryPointer(display, root, &pointerRoot, &target, &rootX, &rootY, &windowX, &windowY, &mask);
    if (target == 0) {
        target = root;
    }
    Window child = 0;
    XTranslateCoordinates(display, root, target, x, y, &windowX, &windowY, &child);
    for (const int type : {ButtonPress, ButtonRelease}) {
        XEvent event{};
        event.xbutton.type = type;
        event.xbutton.display = display;
        event.xbutton.window = target;
        event.xbutton.root = root;
        event.xbutton.x = windowX;
        event.xbutton.y = windowY;
        event.xbutton.x_root = x;
        event.xbutton.y_root = y;
        event.xbutton.button = Button1;
        event.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
        event.xbutton.same_screen = True;
        event.xbutton.time = CurrentTime;
        XSendEvent(display, target, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask,
                   &event);
    }
    XFlush(display);
}

using PlayerFullScreenTest = PlayerRunTest;

TEST_F(PlayerFullScreenTest, WithoutAWindowManagerThePictureFillsTheScreenAndClicksHitWhatIsDrawn)
{
    // A server of its own: the screen shows the player's window alone, however many other
    // players the tests run at the same time.
    const TOwnXServer server("1280x1024x24", {}, m_user.File("xvfb.txt"));
    ASSERT_FALSE(server.Display().empty()) << ReadText(m_user.File("xvfb.txt"));
    TXConnection x(server.Display());
    ASSERT_NE(x.Get(), nullptr) << "The test needs the X server the player runs on.";
    const int32_t screenWidth = DisplayWidth(x.Get(), DefaultScreen(x.Get()));
    const int32_t screenHeight = DisplayHeight(x.Get(), DefaultScreen(x.Get()));
    // The game's size is asked for; the full-screen window covers the screen all the same.
    ASSERT_NE(screenWidth * 3, screenHeight * 4) << "The screen should not have the game's shape.";

    // The picture as large as fits the screen, centred: the letterbox computed here from the
    // screen alone.
    const bool wide = screenWidth * m_demo.height >= screenHeight * m_demo.width;
    const int32_t pictureWidth = wide ? screenHeight * m_demo.width / m_demo.height : screenWidth;
    const int32_t pictureHeight = wide ? screenHeight : screenWidth * m_demo.height / m_demo.width;
    const int32_t left = (screenWidth - pictureWidth) / 2;
    const int32_t top = (screenHeight - pictureHeight) / 2;
    const auto onScreen = [&](int32_t gameX, int32_t gameY) {
        return TPoint{left + gameX * pictureWidth / m_demo.width,
                      top + gameY * pictureHeight / m_demo.height};
    };
    // A few screen pixels of a button's own colour, left of its label, well inside its edges.
    const auto plainPartOf = [&](int32_t button) {
        const TPoint from =
            onScreen(CommandButtonLeft(button) + 4, kCommandBarTop + kButtonTop + 4);
        const TPoint to = onScreen(CommandButtonLeft(button) + 12,
                                   kCommandBarTop + kButtonTop + kButtonHeight - 4);
        return TScreenRect{from.x, from.y, to.x - from.x, to.y - from.y};
    };

    const std::string report = m_user.File("report.txt");
    TRunningPlayer player(
        StartProgram(kPlayer, {"-nv", "-r", "game", kDemo},
                     SetOver(m_user.Environment(kQuietStart + "report=" + report + "@20",
                                                TPlayerUser::TPointer::eReal),
                             {"DISPLAY=" + server.Display()}),
                     m_user.OutputPath()));
    ASSERT_TRUE(WaitUntil([&] { return Contains(ReadText(report), "title "); },
                          std::chrono::seconds(static_cast<int>(kTimeLimit))))
        << m_user.Output();

    const Window window = FindWindowOf(x.Get(), player.Get());
    ASSERT_NE(window, 0u) << "The player's window is not on the screen.";
    const TScreenRect real = WindowOnScreen(x.Get(), window);
    EXPECT_EQ(real.x, 0);
    EXPECT_EQ(real.y, 0);
    EXPECT_EQ(real.width, screenWidth);
    EXPECT_EQ(real.height, screenHeight);
    // What the player takes for its window is what the X server gave it.
    EXPECT_TRUE(Contains(ReadText(report), "window " + std::to_string(real.width) + " " +
                                               std::to_string(real.height) + "\n"))
        << ReadText(report);

    // The bottom bar is drawn whole at the foot of the picture, its right end included, with
    // the black border below it; Walk, the standard command, is the command chosen, Look is not.
    // The screen is read until it shows them: on a busy machine it may still hold an earlier frame
    // for a while.
    const auto showsTheBar = [&](const TScreenShot& shot) {
        const TPoint barLeft = onScreen(2, kCommandBarTop + kCommandBarHeight / 2);
        const TPoint barRight = onScreen(m_demo.width - 3, kCommandBarTop + kCommandBarHeight / 2);
        return shot.Shows(TScreenRect{barLeft.x, barLeft.y, 2, 2}, kCommandBarColor) &&
               shot.Shows(TScreenRect{barRight.x, barRight.y, 2, 2}, kCommandBarColor) &&
               (top + pictureHeight >= screenHeight ||
                shot.Shows(TScreenRect{0, top + pictureHeight, screenWidth, 1},
                           TDemoColor{0, 0, 0})) &&
               shot.Shows(plainPartOf(3), kButtonHighlightedColor) &&
               shot.Shows(plainPartOf(0), kButtonNormalColor);
    };
    EXPECT_TRUE(
        WaitUntil([&] { return showsTheBar(TScreenShot(x.Get())); }, std::chrono::seconds(60)))
        << "The screen does not show the bottom bar whole where the picture has it.";

    // Look, the first button in its normal colour with the bar's colour left of it, found on the
    // screen by its pixels alone, is drawn where the picture has it. A wide patch of a similar
    // colour elsewhere on the screen is no button.
    TScreenRect look;
    ASSERT_TRUE(WaitUntil(
        [&] {
            look = TScreenShot(x.Get()).FindRectangle(kButtonNormalColor, kCommandBarColor,
                                                      kButtonWidth / 2, kButtonHeight / 2);
            return look.width > 0;
        },
        std::chrono::seconds(60)))
        << "No button in its normal colour is on the screen.";
    const TPoint expected = onScreen(CommandButtonLeft(0), kCommandBarTop + kButtonTop);
    EXPECT_LE(std::abs(look.x - expected.x), 2) << look.x;
    EXPECT_LE(std::abs(look.y - expected.y), 2) << look.y;

    // A click at the middle of the Look button as it is drawn on the screen chooses Look.
    const TPoint middle{look.x + look.width / 2, look.y + look.height / 2};
    ClickAt(x.Get(), middle.x, middle.y);
    EXPECT_TRUE(WaitUntil(
        [&] {
            const TScreenShot shot(x.Get());
            return shot.Shows(TScreenRect{look.x + 4, look.y + 4, 8, look.height - 8},
                              kButtonHighlightedColor) &&
                   shot.Shows(plainPartOf(3), kButtonNormalColor);
        },
        std::chrono::seconds(60)))
        << "The click on the Look button drawn at (" << middle.x << ", " << middle.y
        << ") of the screen did not choose it.";
    EXPECT_TRUE(ExitedWith(player.Quit(), 0)) << m_user.Output();
}

} // namespace
