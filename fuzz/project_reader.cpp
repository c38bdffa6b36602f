// Feeds arbitrary bytes to the project reader as a project file, read into a small project made
// in code. The first byte chooses the storage (plain, one zlib stream, chunked or header
// scrambled, each optionally scrambled) and the load mode; the rest is the file. The game's own
// schema is read through the game's project load by the project_upgrade target.
#include <cstddef>
#include <cstdint>
#include <wx/log.h>

#include "ReaderFuzzProject.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxLogNull s_quiet;
    reader_fuzz::TFuzzProject project;
    reader_fuzz::ReadFuzzInput(project, data, size, false);
    return 0;
}
