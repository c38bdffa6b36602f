// Feeds arbitrary bytes to the player as a savegame file of the demo game: the demo project is
// made in memory with its game control (no window, no sound), shown at its start scene, and the
// file is loaded and applied as a restore does, then read for a slot's caption. The first byte
// chooses the file: bit 0 clear, the rest is the file as it is; set, the rest is the savegame XML,
// packed into a valid savegame container as the player packs it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>
#include <wx/log.h>

#include "control/HGameControl.h"
#include "control/Savegame.h"
#include "data/FieldsScenes.h"
#include "data/OrvaneGame.h"
#include "data/TableIds.h"
#include "demo/DemoProject.h"
#include "media/SoundInterface.h"
#include "storage/ComposedFile.h"
#include "storage/MemoryBuffer.h"
#include "storage/XMLNames.h"

namespace {

const std::string& FuzzDirectory()
{
    static const std::string s_directory = [] {
        char pattern[] = "/tmp/orv-savegame-fuzz-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        if (made == nullptr) {
            std::abort();
        }
        return std::string(made);
    }();
    return s_directory;
}

bool WriteSavegame(const std::string& path, const uint8_t* data, size_t size)
{
    const bool packed = size > 0 && (data[0] & 1) != 0;
    if (size > 0) {
        ++data;
        --size;
    }
    if (!packed) {
        FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr) {
            return false;
        }
        const bool written = std::fwrite(data, 1, size, file) == size;
        return std::fclose(file) == 0 && written;
    }
    TMemoryBuffer xml;
    xml.Append(data, static_cast<uint32_t>(size));
    TComposedFile container;
    container.Reset(-1, 4, true);
    wxFileName reference;
    container.AddBuffer(xml, wxFileName("orv_savedata.xml"), reference, 2);
    return container.Build(wxFileName(path), kSavegamePassPhrase, nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxLogNull s_quiet;
    SetTableSortingEnabled(true);
    g_savegameDirectory = FuzzDirectory();
    TMSavegame slot(false, 1, 160, 120);
    if (!WriteSavegame(slot.savegameFilePath().utf8_string(), data, size)) {
        return 0;
    }
    {
        // The project outlives the game control, as in the player.
        auto control = std::make_unique<THGameControl>();
        std::unique_ptr<TOrvaneGame> project(control->GetProject());
        control->GetSound()->SetDisabled(true);
        BuildDemoProject(*project);
        project->SortLinks();
        if (control->InitGame()) {
            control->RegisterOnGame();
            control->ShowStartScene();
            control->LoadSavegame(slot);
            control->UpdateFrame();
            // The caption is read with the shown scene's savegame font.
            TOrvaneObject font;
            if (project->FindObjectByName("Main font", eFonts, font)) {
                control->GetScene().SetLink(kSceneSavegameFont, font, false);
            }
            TMSavegame shown(false, 1, 160, 120);
            shown.SetShown(true);
        }
        control.reset();
    }
    return 0;
}
