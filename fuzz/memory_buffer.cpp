// Bytes in, memory buffer, unscrambling with a pass phrase taken from the input, decompression
// to a size taken from the input; then a compression round trip that must give the bytes back.
// Input: one byte n (pass-phrase length, modulo 32), n pass-phrase bytes (UTF-8), four bytes of
// the unpacked size (big-endian, signed), then the stored bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <wx/log.h>
#include <wx/string.h>

#include "storage/MemoryBuffer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    wxLogNull quiet;
    if (size < 1) {
        return 0;
    }
    const size_t passPhraseLength = data[0] % 32;
    if (size < 1 + passPhraseLength + 4) {
        return 0;
    }
    const wxString passPhrase =
        wxString::FromUTF8(reinterpret_cast<const char*>(data + 1), passPhraseLength);
    const uint8_t* sizeBytes = data + 1 + passPhraseLength;
    const uint32_t unpackedSize = (static_cast<uint32_t>(sizeBytes[0]) << 24) |
                                  (static_cast<uint32_t>(sizeBytes[1]) << 16) |
                                  (static_cast<uint32_t>(sizeBytes[2]) << 8) | sizeBytes[3];
    const uint8_t* stored = sizeBytes + 4;
    const uint32_t storedLength = static_cast<uint32_t>(size - (stored - data));

    // Reserving first keeps the buffer from taking its 4 MiB growth step on every input.
    TMemoryBuffer buffer;
    buffer.Reserve(storedLength);
    buffer.Append(stored, storedLength);
    buffer.Decrypt(passPhrase);
    buffer.Decompress(static_cast<int32_t>(unpackedSize));

    TMemoryBuffer roundTrip;
    roundTrip.Reserve(storedLength);
    roundTrip.Append(stored, storedLength);
    if (!roundTrip.Compress() || !roundTrip.Decompress(static_cast<int32_t>(storedLength)) ||
        roundTrip.GetLength() != storedLength ||
        (storedLength > 0 && std::memcmp(roundTrip.GetData(), stored, storedLength) != 0)) {
        std::abort();
    }
    return 0;
}
