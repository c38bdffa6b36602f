/*
 * Answers field-range questions from two versions that SetVersions must supply first; the open
 * mode picks which one counts.
 */
#include "storage/GpfFile.h"

#include "data/FieldDefinition.h"

void TGpfFile::SetVersions(int32_t readVersion, int32_t writeVersion)
{
    m_readVersion = readVersion;
    m_writeVersion = writeVersion;
}

bool TGpfFile::IsVersionInRange(int32_t since, int32_t until) const
{
    const int32_t version = GetMode() == TFileMode::Write ? m_writeVersion : m_readVersion;
    return IsVersionInFieldRange(version, since, until);
}
