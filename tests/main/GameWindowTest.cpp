// The game window as the start-up makes it, hidden, on an X server: it carries the player's icon,
// read back from the window's _NET_WM_ICON property as a window manager reads it.
#include <SDL.h>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

#include "data/OrvaneObject.h"
#include "graphics/GraphicsOGL.h"
#include "main/PlayerIcon.h"
#include "main/PlayerStartup.h"

// Last: Xlib's macros (None, Bool, Status) would break the headers above.
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// The window's _NET_WM_ICON as its 32-bit items (width, height, then ARGB pixels); empty when
// the window has none.
std::vector<uint32_t> ReadWindowIcon(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        ADD_FAILURE() << "The window is no X11 window: " << SDL_GetError();
        return {};
    }
    Display* display = info.info.x11.display;
    const Atom property = XInternAtom(display, "_NET_WM_ICON", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<uint32_t> icon;
    if (XGetWindowProperty(display, info.info.x11.window, property, 0, 1L << 20, False, XA_CARDINAL,
                           &type, &format, &items, &after, &data) == Success &&
        data != nullptr) {
        // Items of format 32 arrive as longs, whatever the size of a long.
        if (format == 32) {
            const auto* values = reinterpret_cast<const unsigned long*>(data);
            for (unsigned long i = 0; i < items; ++i) {
                icon.push_back(static_cast<uint32_t>(values[i]));
            }
        }
        XFree(data);
    }
    return icon;
}

TEST(GameWindowTest, TheWindowCarriesThePlayersIcon)
{
    setenv("SDL_VIDEODRIVER", "x11", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0)
        << "The window needs an X server (Xvfb): " << SDL_GetError();
    TStartupSettings settings;
    settings.fullScreen = false;
    g_graphics = CreateGameRenderer(TOrvaneObject(), settings);
    g_windowFlags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    const bool created = CreateGameWindow(TWindowSize{320, 240}, TWindowSize{320, 240});
    const std::vector<uint32_t> icon = created ? ReadWindowIcon(g_window) : std::vector<uint32_t>();
    DestroyGameWindow();
    g_windowFlags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;
    ASSERT_TRUE(created);

    const auto side = static_cast<uint32_t>(kPlayerIconSide);
    ASSERT_EQ(icon.size(), 2 + side * side) << "The window has no icon of the player's size.";
    EXPECT_EQ(icon[0], side);
    EXPECT_EQ(icon[1], side);
    const std::vector<uint32_t> pixels(icon.begin() + 2, icon.end());
    EXPECT_TRUE(pixels == PlayerIconPixels());
    // A round badge: the corners are clear, the middle is opaque.
    const auto alpha = [&](uint32_t x, uint32_t y) { return pixels[y * side + x] >> 24; };
    EXPECT_EQ(alpha(0, 0), 0u);
    EXPECT_EQ(alpha(side - 1, side - 1), 0u);
    EXPECT_EQ(alpha(side / 2, side / 2), 255u);
}

} // namespace
