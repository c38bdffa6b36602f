/*
 * Scrambles the start of a file on disk in place, or undoes that on a piece already in memory.
 * Both must apply the key by distance from the data's first byte, or pieces come out garbled.
 */
#include "storage/FileHeaderScrambling.h"

#include <algorithm>
#include <cstdio>

#include "storage/PassPhraseKey.h"
#include "storage/StorageFlags.h"

bool EncryptFileHeader(const wxFileName& path, const wxString& passPhrase)
{
    FILE* stream = std::fopen(path.GetFullPath().utf8_string().c_str(), "r+be");
    if (stream == nullptr) {
        return false;
    }
    uint8_t header[kScrambledHeaderSize];
    const size_t count = std::fread(header, 1, sizeof header, stream);
    bool succeeded = count > 0 && std::ferror(stream) == 0;
    if (succeeded) {
        ScrambleBytes(header, count, passPhrase);
        // A stream open for update needs a seek between reading and writing; this one also returns
        // to byte 0.
        succeeded = std::fseek(stream, 0, SEEK_SET) == 0 &&
                    std::fwrite(header, 1, count, stream) == count && std::fflush(stream) == 0;
    }
    if (std::fclose(stream) != 0) {
        succeeded = false;
    }
    return succeeded;
}

void UnscrambleHeaderPiece(uint8_t* bytes, size_t count, int64_t fileOffset, const std::string& key)
{
    constexpr int64_t kHeaderEnd = kScrambledHeaderSize;
    if (count == 0 || fileOffset >= kHeaderEnd) {
        return;
    }
    // Bytes before the start of the data (a negative offset) are not part of the header.
    size_t skipped = 0;
    if (fileOffset < 0) {
        // Adding 1 before negating keeps the lowest 64-bit value from overflowing: -10 gives 9,
        // then 10.
        const uint64_t before = static_cast<uint64_t>(-(fileOffset + 1)) + 1;
        if (before >= count) {
            return;
        }
        skipped = static_cast<size_t>(before);
    }
    const int64_t first = std::max<int64_t>(fileOffset, 0);
    // A 50-byte piece at offset 280 has 20 bytes changed.
    const size_t inHeader =
        std::min<size_t>(count - skipped, static_cast<size_t>(kHeaderEnd - first));
    ScrambleWithKey(bytes + skipped, inHeader, key, static_cast<uint64_t>(first));
}
