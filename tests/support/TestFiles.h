// A scratch directory per test, removed with its contents when the test ends, and small helpers to
// write and read whole files in it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using TBytes = std::vector<uint8_t>;

class TScratchDirectory
{
public:
    TScratchDirectory();
    ~TScratchDirectory();
    TScratchDirectory(const TScratchDirectory&) = delete;
    TScratchDirectory& operator=(const TScratchDirectory&) = delete;

    const std::string& Path() const { return m_path; }
    // Full path of a file inside the directory.
    std::string File(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// A file of the build (the demo game, the player, orvtool) or of the source tree, named by its path
// relative to the running program's directory, as the build compiles such paths in (see
// orv_program_path): no object then names the folder the checkout lies in.
std::string BesideProgram(const std::string& relative);

void WriteWholeFile(const std::string& path, const TBytes& bytes);
TBytes ReadWholeFile(const std::string& path);

// Bytes that compress poorly but are the same on every run.
TBytes MakeNoiseBytes(size_t count, uint32_t seed = 1);
// Bytes that compress well (text-like runs), the same on every run.
TBytes MakeTextLikeBytes(size_t count);
