/*
 * Converts file names from and to UTF-8 text and packs bytes with zlib for the storage tests.
 */
#include "StorageTestFiles.h"

#include <gtest/gtest.h>
#include <zlib.h>

wxFileName PathOf(const std::string& path)
{
    return wxFileName(wxString::FromUTF8(path));
}

std::string FullPath(const wxFileName& path)
{
    return path.GetFullPath().utf8_string();
}

TBytes Deflate(const TBytes& bytes)
{
    // The buffer starts at zlib's worst case; compress then sets length to the size really used.
    uLongf length = compressBound(bytes.size());
    TBytes packed(length);
    EXPECT_EQ(compress(packed.data(), &length, bytes.data(), bytes.size()), Z_OK);
    packed.resize(length);
    return packed;
}
