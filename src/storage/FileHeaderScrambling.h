// Scrambling of the first 300 bytes of a file, the form in which separate video files are stored.
// EncryptFileHeader scrambles (or unscrambles: the XOR is its own inverse) a file in place and is
// meant for the tools that build such files; the player never rewrites a game file and instead
// unscrambles the pieces it reads in memory with UnscrambleHeaderPiece. No shared state; any
// thread, one file per thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <wx/filename.h>
#include <wx/string.h>

// XORs the first (up to) 300 bytes of an existing file with the pass phrase's key, in place.
// False when the file cannot be opened for reading and writing, nothing could be read from it,
// or the bytes could not be written back. An empty pass phrase rewrites the bytes unchanged.
bool EncryptFileHeader(const wxFileName& path, const wxString& passPhrase);

// Unscrambles, in memory, the part of a piece that lies in the first 300 bytes of
// header-scrambled data. `fileOffset` is the offset of the piece's first byte from the start of
// the data (the window start of a container entry); `key` comes from DeriveEncryptionKey. Bytes
// from offset 300 on are left as they are.
void UnscrambleHeaderPiece(uint8_t* bytes, size_t count, int64_t fileOffset,
                           const std::string& key);
