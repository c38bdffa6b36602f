// Object paths and tuples from bytes, resolved on the demo project made in memory, with and
// without warnings (the first byte chooses), and as field steps from the game record. The bytes
// are read as UTF-8, or as Latin-1 where they are not UTF-8, as texts from scripts are.
#include <cstddef>
#include <cstdint>
#include <wx/log.h>

#include "LuaFuzzValues.h"
#include "data/OrvaneGame.h"
#include "data/OrvaneObject.h"
#include "demo/DemoProject.h"
#include "script/LuaText.h"
#include "script/ObjectPath.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxLogNull s_quiet;
    static TOrvaneGame* s_project = nullptr;
    if (s_project == nullptr) {
        s_project = lua_fuzz::MakeLastingProject(true);
        SetPathParserProject(s_project);
    }
    if (size == 0) {
        return 0;
    }
    const bool warnings = (data[0] & 1) != 0;
    const wxString text = LuaTextToString(reinterpret_cast<const char*>(data + 1), size - 1);
    TOrvaneObject handle;
    FindObjectByPathOrTuple(text, handle, warnings);
    TOrvaneObject game;
    s_project->GetGameObject(game);
    ParsePathFields(text, game, warnings);
    return 0;
}
