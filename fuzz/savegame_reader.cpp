// Feeds arbitrary bytes to the project reader as a savegame of the demo game. The demo project
// is made in memory as the demo's builder makes it, then the savegame is read into it as a restore
// reads it: the savegame-only tables emptied, the index in order, records updated in place and
// the savegame's tables filled; a savegame that read completely is then brought up to date as a
// restore does. The first byte chooses the storage; the rest is the file.
#include <cstddef>
#include <cstdint>
#include <wx/log.h>

#include "ReaderFuzzProject.h"
#include "data/OrvaneGame.h"
#include "demo/DemoProject.h"
#include "storage/XMLNames.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxLogNull s_quiet;
    // The game enables the table order at start-up; its savegames are written and read in it.
    SetTableSortingEnabled(true);
    TOrvaneGame project;
    BuildDemoProject(project);
    project.ClearSavegameTables();
    project.SortLinks();
    int32_t version = -1;
    if (reader_fuzz::ReadFuzzInput(project, data, size, true, &version)) {
        project.UpgradeSavegameData(version);
    }
    project.ReturnToCurrentVersion();
    return 0;
}
