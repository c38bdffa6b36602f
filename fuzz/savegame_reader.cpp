// Feeds arbitrary bytes to the project reader as a savegame, read into a small loaded project
// made in code (rooms holding items as children, links between them, active records), which the
// savegame updates in place. The first byte chooses the storage; the rest is the file.
#include <cstddef>
#include <cstdint>
#include <wx/log.h>

#include "ReaderFuzzProject.h"

namespace {

void Populate(reader_fuzz::TFuzzProject& project)
{
    using namespace reader_fuzz;
    TOrvaneObject game;
    project.GetGameObject(game);
    for (int room = 0; room < 3; ++room) {
        TOrvaneObject record;
        project.CreateObject(record, kRooms, TOrvaneObject(), -1);
        record.SetRect(6, TRect{room, room, 10, 10}, kWriteSilently);
        for (int item = 0; item < 2; ++item) {
            TOrvaneObject child;
            project.CreateObject(child, kItems, record, kRoomItems);
            child.SetLink(17, record, false);
            TOrvaneObject core;
            project.CreateObject(core, kItems, child, kItemCore);
            record.SetLink(11, child, false);
            game.SetLink(29, core, false);
        }
        game.SetLink(28, record, false);
    }
    TOrvaneObject active;
    project.CreateObject(active, kActive, TOrvaneObject(), -1);
    TOrvaneObject loading;
    project.CreateObject(loading, kLoadings, TOrvaneObject(), -1);
    // The load step empties the savegame-only tables before the read.
    project.ClearSavegameTables();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxLogNull s_quiet;
    reader_fuzz::TFuzzProject project;
    Populate(project);
    reader_fuzz::ReadFuzzInput(project, data, size, true);
    return 0;
}
