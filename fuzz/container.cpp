// Feeds arbitrary bytes to the container reader. The first byte is the length of the pass phrase
// whose UTF-8 bytes follow it; the rest is the container file. The container is opened and
// listed, and every entry (up to a bound, to keep runs fast) is loaded, unpacked and extracted.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <wx/log.h>

#include "storage/ComposedFile.h"
#include "storage/MemoryBuffer.h"
#include "storage/MemoryFile.h"
#include "storage/TemporaryFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxLogNull s_quiet;
    static const wxFileName s_path = MakeTemporaryFilePath("container-input", "orv");
    static FILE* s_listing = std::fopen("/dev/null", "w");
    constexpr int kMaximumEntriesVisited = 64;
    if (size == 0 || !s_path.IsOk() || s_listing == nullptr) {
        return 0;
    }
    const size_t phraseLength = std::min<size_t>(data[0], size - 1);
    const wxString passPhrase =
        wxString::FromUTF8(reinterpret_cast<const char*>(data + 1), phraseLength);
    FILE* stream = std::fopen(s_path.GetFullPath().utf8_string().c_str(), "wb");
    if (stream == nullptr) {
        return 0;
    }
    std::fwrite(data + 1 + phraseLength, 1, size - 1 - phraseLength, stream);
    std::fclose(stream);

    TComposedFile container;
    if (!container.Open(s_path, passPhrase, -1)) {
        return 0;
    }
    container.WriteListing(s_listing);
    const int count = std::min(container.GetEntryCount(), kMaximumEntriesVisited);
    for (int i = 0; i < count; ++i) {
        TMemoryFile stored;
        container.LoadEntry(stored, s_path, i);
        TMemoryBuffer contents;
        container.UnpackEntry(i, "hall", contents);
        wxFileName extracted;
        container.ExtractEntry(i, extracted, "container-entry", "bin");
    }
    return 0;
}
