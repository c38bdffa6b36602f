// demo_builder: makes the demo game's project through the data model and writes it as demo.gpf
// (the plain project file, with its pictures beside it) and demo.orv (the packed game) into the
// directory given as its one argument. The build runs it. Exit status 0 on success, 1 on any
// failure, with the reason logged on standard error.
#include <cstdio>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/string.h>

#include "data/OrvaneGame.h"
#include "demo/DemoFiles.h"
#include "demo/DemoProject.h"
#include "platform/Log.h"
#include "storage/XMLNames.h"

int main(int argc, char** argv)
{
    wxInitializer initializer;
    if (!initializer.IsOk()) {
        std::fputs("Could not initialise the wxWidgets base library.\n", stderr);
        return 1;
    }
    InitStandardErrorLog();
    if (argc != 2) {
        wxLogError("Usage: demo_builder OUTPUT_DIRECTORY");
        wxLog::FlushActive();
        return 1;
    }
    // The player enables table sorting at its start, so the files hold the tables in the order
    // in which the player writes them.
    SetTableSortingEnabled(true);
    bool written = false;
    {
        TOrvaneGame project;
        BuildDemoProject(project);
        written = WriteDemoFiles(project, wxString::FromUTF8(argv[1]));
    }
    ReleaseSchemaGlobals();
    wxLog::FlushActive();
    return written ? 0 : 1;
}
