/*
 * Gives tests a temporary directory of their own, paths relative to the running program,
 * whole-file reading and writing, and repeatable byte patterns. Failing to create the directory,
 * find the program or open a file throws std::runtime_error, so a test stops at the cause.
 */
#include "TestFiles.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "platform/ExecutablePath.h"

TScratchDirectory::TScratchDirectory()
{
    // mkdtemp writes the chosen name over the six X's in place, so the string must be writable and
    // is kept only afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "orv-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a scratch directory");
    }
    m_path = pattern;
}

TScratchDirectory::~TScratchDirectory()
{
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::string BesideProgram(const std::string& relative)
{
    static const std::string directory = GetExecutableDirectory().utf8_string();
    if (directory.empty()) {
        throw std::runtime_error("cannot find the test program's directory");
    }
    // Without the "../" steps, as the player names a file it opened.
    return std::filesystem::path(directory + relative).lexically_normal().string();
}

void WriteWholeFile(const std::string& path, const TBytes& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        throw std::runtime_error("cannot write " + path);
    }
    if (!bytes.empty()) {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
    }
    std::fclose(file);
}

TBytes ReadWholeFile(const std::string& path)
{
    TBytes bytes;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        throw std::runtime_error("cannot read " + path);
    }
    uint8_t piece[65536];
    size_t count;
    while ((count = std::fread(piece, 1, sizeof piece, file)) > 0) {
        bytes.insert(bytes.end(), piece, piece + count);
    }
    std::fclose(file);
    return bytes;
}

TBytes MakeNoiseBytes(size_t count, uint32_t seed)
{
    TBytes bytes(count);
    // A xorshift state of 0 would stay 0; the + 1 makes seed 0 start from 1.
    uint32_t state = seed * 2654435761u + 1;
    for (size_t i = 0; i < count; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        bytes[i] = static_cast<uint8_t>(state >> 24);
    }
    return bytes;
}

TBytes MakeTextLikeBytes(size_t count)
{
    static const char kWords[] = "<T163 T164=\"Door\" T165=\"12\" T166=\"F\"/>\r\n\t";
    TBytes bytes(count);
    for (size_t i = 0; i < count; ++i) {
        // Between shifts, steps of 7 through the 41 characters visit each once before repeating; i
        // / 97 moves the sequence on by one every 97 bytes. So i = 1 takes index 7, and i = 97
        // takes 680 % 41 = 24.
        bytes[i] = static_cast<uint8_t>(kWords[(i * 7 + i / 97) % (sizeof kWords - 1)]);
    }
    return bytes;
}
