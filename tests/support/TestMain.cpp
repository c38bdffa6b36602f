// Entry point of every test program: the environment the tests need is completed before the first
// test, and the wxWidgets base library is initialised once so that strings, file names and
// logging behave as in the player. A program started by hand, or through ctest from a plain shell,
// thus runs as under build.sh.
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <wx/init.h>
#include <wx/log.h>

#include "support/TestFiles.h"

#if defined(ORV_TEST_X_SERVER)
#include "support/OwnXServer.h"
#endif

// gcc says it builds with AddressSanitizer through a macro, clang through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define ORV_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORV_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(ORV_ADDRESS_SANITIZER)
#include <sanitizer/lsan_interface.h>

// The sanitizers read these before main, under the options of ASAN_OPTIONS and the suppressions
// of LSAN_OPTIONS, which therefore win where they say otherwise.
extern "C" {

// AddressSanitizer does not follow the OpenGL driver's thread-local blocks: its runtime guesses
// the size of each such block from the 16 bytes in front of it, and where the block lies 16 bytes
// into a page it reads the allocator's own header instead, after which the leak check crashes.
// The blocks stay reachable through each thread's block table, which the leak checker scans all
// the same, since the test programs keep the driver mapped until they exit.
const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}

// D-Bus keeps a block from the start-up of SDL's X11 video driver until the process ends.
const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}

} // extern "C"
#endif

namespace {

// What build.sh's test run has, for each variable that the developer did not set: sounds play on
// SDL's and OpenAL Soft's devices that hear nothing, windows open through SDL's X11 driver with
// Mesa's software OpenGL, and Mesa's shader cache lies in the build tree, so that tests neither
// read nor write the user's cache while the many test and player processes compile each of the
// renderer's shaders once instead of each on its own (a third of the CPU time of a renderer test
// program). The players that tests start inherit them.
void CompleteTheEnvironment()
{
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    ::setenv("ALSOFT_DRIVERS", "null", 0);
    ::setenv("SDL_VIDEODRIVER", "x11", 0);
    ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    ::setenv("MESA_SHADER_CACHE_DIR", BesideProgram(ORV_MESA_SHADER_CACHE_DIR).c_str(), 0);
}

#if defined(ORV_TEST_X_SERVER)
// A program whose tests draw or start the player needs an X server. Where DISPLAY names none it
// starts an Xvfb of its own for its whole run, as large as build.sh's and, like it, not reset
// when its last client goes (a program that connects while it resets is refused). The server
// ends with the program. False, after a message, when none could be started.
bool ProvideXServer(const char* program)
{
    const char* display = std::getenv("DISPLAY");
    if (display != nullptr && display[0] != '\0') {
        return true;
    }
    // Never deleted: a library's clean-up at exit may still speak to the server, which therefore
    // ends only after the program.
    static const TOwnXServer* const server =
        new TOwnXServer("1280x1024x24", {"-noreset"}, std::string());
    if (server->Display().empty()) {
        std::fprintf(stderr,
                     "%s needs an X server: DISPLAY is not set and /usr/bin/Xvfb (package xvfb) "
                     "could not be started. Install it, or run the program with DISPLAY set, for "
                     "example under xvfb-run -a.\n",
                     program);
        return false;
    }
    ::setenv("DISPLAY", server->Display().c_str(), 1);
    return true;
}
#endif

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    wxInitializer initializer;
    if (!initializer.IsOk()) {
        fprintf(stderr, "Could not initialise the wxWidgets base library.\n");
        return 1;
    }
    CompleteTheEnvironment();
#if defined(ORV_TEST_X_SERVER)
    if (!ProvideXServer(argv[0])) {
        return 1;
    }
#endif
    wxLog::SetLogLevel(wxLOG_Max);
    const int result = RUN_ALL_TESTS();
#if defined(ORV_ADDRESS_SANITIZER)
    // Look for leaks now, while the threads the tests started (the software OpenGL driver's
    // among them) sit idle, rather than at exit, where the leak checker's stop of every thread
    // can race with the driver tearing its threads down.
    __lsan_do_leak_check();
#endif
    return result;
}
