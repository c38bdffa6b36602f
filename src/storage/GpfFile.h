// A project-format file: a file with the version of the project or savegame being read, the
// version being written and a savegame mark. The field schemas ask it whether a field exists in
// the file's version. The project writers derive from it. One thread at a time.
#pragma once

#include "storage/File.h"

class TGpfFile : public TFile
{
public:
    TGpfFile() = default;
    ~TGpfFile() override = default;

    void SetVersions(int32_t readVersion, int32_t writeVersion);
    int32_t GetReadVersion() const { return m_readVersion; }
    int32_t GetWriteVersion() const { return m_writeVersion; }
    // Whether the version in use (the write version while open for writing, else the read
    // version) lies in [since, until); -1 as until means open-ended.
    bool IsVersionInRange(int32_t since, int32_t until) const;

    void SetSavegame(bool savegame) { m_savegame = savegame; }
    bool IsSavegame() const { return m_savegame; }

private:
    int32_t m_readVersion = -1;
    int32_t m_writeVersion = -1;
    bool m_savegame = false;
};
