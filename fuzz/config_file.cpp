// The user's settings file: the bytes become "config.ini" in a private directory and are read
// with every setting's pointer given, as start-up does when the command line gave nothing.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <wx/log.h>

#include "main/ConfigFile.h"
#include "platform/TemporaryDirectory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxLogNull s_quiet;
    static const wxString s_directory = GetPrivateTemporaryDirectory() + "/";
    if (s_directory == "/") {
        return 0;
    }
    FILE* stream = std::fopen((s_directory + "config.ini").utf8_string().c_str(), "wb");
    if (stream == nullptr) {
        return 0;
    }
    std::fwrite(data, 1, size, stream);
    std::fclose(stream);

    TStartupSettings settings;
    ReadConfigFile(s_directory, settings, TCommandLineMarks());
    return 0;
}
