// The scripted run's items from the environment: the bytes are read as the variable's text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <wx/log.h>

#include "main/AutoRun.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxLogNull s_quiet;
    TAutoRun run;
    run.Parse(wxString::FromUTF8(std::string(reinterpret_cast<const char*>(data), size)));
    return 0;
}
