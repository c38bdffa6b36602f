// Feeds arbitrary bytes to the game's project load as a plain project file, so that the upgrade
// of older versions and the pass after every load run on whatever the reader made of them. The
// first byte chooses the game's two passes or one full read (load mode 2); the rest is the file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <wx/filename.h>
#include <wx/log.h>

#include "data/OrvaneGame.h"
#include "storage/ProjectFileReader.h"
#include "storage/TemporaryFiles.h"
#include "storage/XMLNames.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxLogNull s_quiet;
    static const wxFileName s_path = MakeTemporaryFilePath("project-upgrade-input", "xml");
    if (size == 0 || !s_path.IsOk()) {
        return 0;
    }
    FILE* stream = std::fopen(s_path.GetFullPath().utf8_string().c_str(), "wb");
    if (stream == nullptr) {
        return 0;
    }
    std::fwrite(data + 1, 1, size - 1, stream);
    std::fclose(stream);

    // The start-up of the game enables the sorting of tables.
    SetTableSortingEnabled(true);
    TOrvaneGame project;
    if ((data[0] & 1) == 0) {
        if (project.LoadFile(s_path, "", kFileKindProject, eReadStartup, nullptr, nullptr,
                             nullptr)) {
            project.LoadGame(s_path, "", eReadMain, true, nullptr, nullptr);
        }
    } else {
        project.LoadGame(s_path, "", eReadSavegame, true, nullptr, nullptr);
    }
    return 0;
}
