// The scrambling key of a pass phrase and the XOR that scrambles and unscrambles with it.
// The key is the lower-case hexadecimal MD5 digest of the pass phrase's UTF-8 bytes; byte i of a
// unit (a buffer, an index block, one chunk, the first 300 bytes of a file...) is XOR-ed with key
// character i mod 16. An empty pass phrase scrambles nothing. No shared state; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <wx/string.h>

// The 32-character MD5 text of the pass phrase's UTF-8 bytes (counted up to the first zero byte);
// an empty string for an empty pass phrase, which means "no scrambling".
std::string DeriveEncryptionKey(const wxString& passPhrase);

// XORs `count` bytes that start `unitOffset` bytes into their unit with the key's first 16
// characters. An empty key leaves the bytes unchanged.
void ScrambleWithKey(uint8_t* bytes, size_t count, const std::string& key, uint64_t unitOffset = 0);

// DeriveEncryptionKey, then ScrambleWithKey over one whole unit.
void ScrambleBytes(uint8_t* bytes, size_t count, const wxString& passPhrase);
