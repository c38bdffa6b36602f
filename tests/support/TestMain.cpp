// Entry point of every test program: the wxWidgets base library is initialised once so that
// strings, file names and logging behave as in the player.
#include <gtest/gtest.h>
#include <wx/init.h>
#include <wx/log.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    wxInitializer initializer;
    if (!initializer.IsOk()) {
        fprintf(stderr, "Could not initialise the wxWidgets base library.\n");
        return 1;
    }
    wxLog::SetLogLevel(wxLOG_Max);
    return RUN_ALL_TESTS();
}
