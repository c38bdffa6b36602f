// Helpers the storage tests share: file names made from and turned back into UTF-8 paths, and
// bytes packed by zlib as the containers store their compressed entries.
#pragma once

#include <string>
#include <wx/filename.h>

#include "support/TestFiles.h"

wxFileName PathOf(const std::string& path);
std::string FullPath(const wxFileName& path);
// The bytes compressed by zlib's one-call compress at its default level.
TBytes Deflate(const TBytes& bytes);
