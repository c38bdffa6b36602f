// Feeds arbitrary bytes to the chunked stream reader through a file window. The first byte
// chooses whether the chunks are read as scrambled; the rest is the stream.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <wx/log.h>

#include "storage/ChunkedStreamReader.h"
#include "storage/File.h"
#include "storage/MemoryBuffer.h"
#include "storage/TemporaryFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxLogNull s_quiet;
    static const wxFileName s_path = MakeTemporaryFilePath("chunked-stream-input", "bin");
    if (size == 0 || !s_path.IsOk()) {
        return 0;
    }
    FILE* stream = std::fopen(s_path.GetFullPath().utf8_string().c_str(), "wb");
    if (stream == nullptr) {
        return 0;
    }
    std::fwrite(data, 1, size, stream);
    std::fclose(stream);

    const bool scrambled = (data[0] & 1) != 0;
    TFile file;
    if (!file.OpenWindow(s_path, "fuzz", 1, static_cast<int64_t>(size - 1))) {
        return 0;
    }
    TChunkedStreamReader reader(file, "fuzz", scrambled);
    TMemoryBuffer unpacked;
    while (reader.ReadChunk(unpacked) == TChunkReadResult::Chunk) {
    }
    return 0;
}
