// Feeds arbitrary bytes to the game's project load, so that the upgrade of older versions and the
// pass after every load run on whatever the reader made of them. The first byte chooses the
// game's two passes or one full read (load mode 2); the rest is the file: a plain project file,
// or a container (pass phrase "fuzz") whose last entry is the project in any storage form, opened
// as the game opens its packed game. The seeds hold older versions and the demo project, plain
// and packed with orvtool as one-entry containers in the compressed, chunked and scrambled forms.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

#include "data/OrvaneGame.h"
#include "storage/ContainerRegistry.h"
#include "storage/FileReference.h"
#include "storage/ProjectFileReader.h"
#include "storage/TemporaryFiles.h"
#include "storage/XMLNames.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxLogNull s_quiet;
    static const wxFileName s_path = MakeTemporaryFilePath("project-upgrade-input", "xml");
    // A plain project is loaded from its own directory, as the game does; the directory the
    // fuzzer started in is made current again after each input, so that the corpus directories
    // and the files it writes stay where it was told.
    static const wxString s_startDirectory = wxGetCwd();
    constexpr const char* kPassPhrase = "fuzz";
    if (size == 0 || !s_path.IsOk()) {
        return 0;
    }
    FILE* stream = std::fopen(s_path.GetFullPath().utf8_string().c_str(), "wb");
    if (stream == nullptr) {
        return 0;
    }
    std::fwrite(data + 1, 1, size - 1, stream);
    std::fclose(stream);

    // The container's index gives the entry its storage form, which the reader undoes; a plain
    // file is read as it is.
    wxFileName path = s_path;
    wxString passPhrase;
    const bool packed = IsComposedFile(s_path);
    if (packed) {
        if (!OpenMainContainer(s_path, kPassPhrase) || GetMainContainer().GetEntryCount() <= 0) {
            return 0;
        }
        const int last = GetMainContainer().GetEntryCount() - 1;
        path.SetExt(FormatReferenceExtension(s_path.GetExt(), eContainerMain, -1, last));
        passPhrase = kPassPhrase;
    }

    // The start-up of the game enables the sorting of tables.
    SetTableSortingEnabled(true);
    {
        TOrvaneGame project;
        if ((data[0] & 1) == 0) {
            if (project.LoadFile(path, passPhrase, kFileKindProject, eReadStartup, nullptr, nullptr,
                                 nullptr)) {
                project.LoadGame(path, passPhrase, eReadMain, !packed, nullptr, nullptr);
            }
        } else {
            project.LoadGame(path, passPhrase, eReadSavegame, !packed, nullptr, nullptr);
        }
    }
    wxSetWorkingDirectory(s_startDirectory);
    return 0;
}
