#include "storage/PassPhraseKey.h"

#include <cstring>

#include "storage/Md5.h"

namespace {

// Only the first 16 characters of the 32-character digest text take part in scrambling.
constexpr size_t kKeyPeriod = 16;

} // namespace

std::string DeriveEncryptionKey(const wxString& passPhrase)
{
    // Stored files were scrambled with the digest of the bytes before the first zero byte, so a
    // pass phrase holding U+0000 is cut there.
    const std::string utf8 = passPhrase.utf8_string();
    const size_t length = std::strlen(utf8.c_str());
    if (length == 0) {
        return std::string();
    }
    return Md5Hex(utf8.data(), length);
}

void ScrambleWithKey(uint8_t* bytes, size_t count, const std::string& key, uint64_t unitOffset)
{
    if (key.empty() || count == 0) {
        return;
    }
    // A key shorter than 16 characters repeats with its own length.
    const size_t period = key.size() < kKeyPeriod ? key.size() : kKeyPeriod;
    if (period != kKeyPeriod) {
        for (size_t i = 0; i < count; ++i) {
            bytes[i] ^= static_cast<uint8_t>(key[(unitOffset + i) % period]);
        }
        return;
    }

    // The key rotated so that pattern[0] belongs to the first byte; then whole 16-byte blocks are
    // XOR-ed eight bytes at a time.
    uint8_t pattern[kKeyPeriod];
    for (size_t i = 0; i < kKeyPeriod; ++i) {
        pattern[i] = static_cast<uint8_t>(key[(unitOffset + i) % kKeyPeriod]);
    }
    uint64_t low;
    uint64_t high;
    std::memcpy(&low, pattern, 8);
    std::memcpy(&high, pattern + 8, 8);
    size_t i = 0;
    for (; i + kKeyPeriod <= count; i += kKeyPeriod) {
        uint64_t first;
        uint64_t second;
        std::memcpy(&first, bytes + i, 8);
        std::memcpy(&second, bytes + i + 8, 8);
        first ^= low;
        second ^= high;
        std::memcpy(bytes + i, &first, 8);
        std::memcpy(bytes + i + 8, &second, 8);
    }
    for (size_t j = 0; i < count; ++i, ++j) {
        bytes[i] ^= pattern[j];
    }
}

void ScrambleBytes(uint8_t* bytes, size_t count, const wxString& passPhrase)
{
    if (count == 0) {
        return;
    }
    ScrambleWithKey(bytes, count, DeriveEncryptionKey(passPhrase));
}
