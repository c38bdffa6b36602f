// The definition of one field of a record class: its global field id, value type, link target,
// the file versions that store it and, once added to a type group, where its value slot lies.
// Definitions are plain values; the type group keeps its own copies and owns them.
// Main thread only, like the type groups that hold them.
#pragma once

#include <cstdint>

class TTypeGroup;

// Whether a storage mode (0 project files, 1 savegames, 2 both) covers the given file kind.
inline bool ModeAppliesToFileKind(int32_t mode, bool savegame)
{
    return savegame ? (mode == 1 || mode == 2) : (mode == 0 || mode == 2);
}

// Whether a version lies in [since, until); since -1 means from the first version, until -1
// means open-ended.
inline bool IsVersionInFieldRange(int32_t version, int32_t since, int32_t until)
{
    return since <= version && (until == -1 || version < until);
}

class TFieldDefinition
{
public:
    // An empty definition: field id -1 and value type -1, so every typed access refuses it.
    TFieldDefinition() = default;

    // A link or link-list field stored in project files in [since, until).
    static TFieldDefinition InitLink(int32_t fieldId, int32_t valueType, int32_t linkTargetTable,
                                     int32_t since, int32_t until);
    // A field stored in project files in [since, until); its link target is not fixed.
    static TFieldDefinition Init(int32_t fieldId, int32_t valueType, int32_t since, int32_t until);
    // A field with its own storage mode and both version ranges.
    static TFieldDefinition InitFull(int32_t fieldId, int32_t valueType, int32_t mode,
                                     int32_t projectSince, int32_t projectUntil,
                                     int32_t savegameSince, int32_t savegameUntil);

    int32_t GetFieldId() const { return m_fieldId; }
    int32_t GetLinkTargetTable() const { return m_linkTargetTable; }
    int32_t GetValueType() const { return m_valueType; }
    int32_t GetProjectSince() const { return m_projectSince; }
    int32_t GetProjectUntil() const { return m_projectUntil; }
    int32_t GetSavegameSince() const { return m_savegameSince; }
    int32_t GetSavegameUntil() const { return m_savegameUntil; }
    int32_t GetMode() const { return m_mode; }
    // Byte offset of the value slot in the current block, or in the legacy block when IsLegacy.
    int32_t GetSlotOffset() const { return m_slotOffset; }
    // The slot lies in the legacy block: the field no longer exists in the current version.
    bool IsLegacy() const { return m_legacy; }
    // The field is stored in files of the version the group was built for.
    bool IsPresent() const { return m_present; }

    bool AppliesToProject() const { return ModeAppliesToFileKind(m_mode, false); }
    bool AppliesToSavegame() const { return ModeAppliesToFileKind(m_mode, true); }

private:
    // The type group sets the slot placement when it takes its copy.
    friend class TTypeGroup;

    int32_t m_fieldId = -1;
    int32_t m_linkTargetTable = -2;
    int32_t m_valueType = -1;
    int32_t m_projectSince = -1;
    int32_t m_projectUntil = -1;
    int32_t m_savegameSince = -1;
    int32_t m_savegameUntil = -1;
    int32_t m_mode = 0;
    int32_t m_slotOffset = 0;
    bool m_legacy = false;
    bool m_present = false;
};
