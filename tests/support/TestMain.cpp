// Entry point of every test program: the wxWidgets base library is initialised once so that
// strings, file names and logging behave as in the player.
#include <gtest/gtest.h>
#include <wx/init.h>
#include <wx/log.h>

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
#endif

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    wxInitializer initializer;
    if (!initializer.IsOk()) {
        fprintf(stderr, "Could not initialise the wxWidgets base library.\n");
        return 1;
    }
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
