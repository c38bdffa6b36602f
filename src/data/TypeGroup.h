// A type group describes the record class of one table: its fields in builder order (or shuffled
// once per build), the file versions that store each field, and the layout of a record's current
// and legacy value blocks. Builders refill it for the version of every file read or written.
// The group owns its field definitions; pointers to them and the collected list stay valid until
// the next BeginBuild. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>
#include <wx/string.h>

#include "data/FieldDefinition.h"
#include "data/FieldIndex.h"

class TGpfFile;
class TOrvaneObject;

class TTypeGroup
{
public:
    // Gives a newly created record its starting values.
    using TDefaultsCallback = void (*)(TOrvaneObject& record);
    // Fixes up a record just read from a file.
    using TAfterReadCallback = int (*)(TOrvaneObject& record);
    // Writes a one-line description of a record (for listings and messages) into description.
    using TDescribeCallback = void (*)(wxString& description, const TOrvaneObject& record);

    // mode: 0 the table is stored in project files, 1 in savegames, 2 in both.
    TTypeGroup(int32_t recordElementId, int32_t tableIndex, int32_t mode, int32_t projectSince,
               int32_t projectUntil, int32_t savegameSince, int32_t savegameUntil);
    // Stored in both file kinds, in every savegame.
    TTypeGroup(int32_t recordElementId, int32_t tableIndex, int32_t projectSince,
               int32_t projectUntil);
    ~TTypeGroup();
    TTypeGroup(const TTypeGroup&) = delete;
    TTypeGroup& operator=(const TTypeGroup&) = delete;

    // Starts a build for files of fileVersion: drops every field, empties both blocks and clears
    // the shuffled flag. The collected list is left as it is and must be collected again.
    void BeginBuild(int32_t fileVersion, int32_t currentVersion);
    // Adds a copy of the definition when the file version or the current version lies in its
    // range, places its slot in the current or legacy block and records it in the field index.
    void AddField(const TFieldDefinition& definition);

    // The field's definition, or (with a warning) a shared empty definition whose field id and
    // value type are -1 when the id is not a field of this group.
    const TFieldDefinition& GetField(int32_t fieldId) const;
    // The field's value type, or -1 (with the same warning).
    int32_t GetFieldType(int32_t fieldId) const;
    // The field's definition, or null without a message: the quiet, inline lookup behind every
    // read and write of a field value.
    const TFieldDefinition* FindField(int32_t fieldId) const
    {
        return IsFieldIdInIndexRange(fieldId) ? m_fieldsById[static_cast<size_t>(fieldId)]
                                              : nullptr;
    }

    // Slot keys by field id (kFieldIndexSize of them): for a field whose slot lies in the current
    // block, its value type in the low byte and the slot's offset above it; kNoSlotKey for every
    // other id. A read of a field value compares one key instead of walking to the definition.
    static constexpr uint32_t kNoSlotKey = 0xFFFFFFFFu;
    static constexpr uint32_t kSlotKeyTypeMask = 0xFFu;
    static constexpr int32_t kSlotKeyOffsetShift = 8;
    const uint32_t* GetSlotKeys() const { return m_slotKeys.data(); }
    // A table of kNoSlotKey only, for storage that must never take the short way.
    static const uint32_t* GetEmptySlotKeys();
    // Turns the short way of the reads of this group's records off (every slot key kNoSlotKey, so
    // that each read takes the full lookup) or, when enabled, on again with the fields' keys.
    void SetShortReads(bool enabled);

    // Refills the collected list with the present fields that the file kind stores, optionally
    // only links and link lists, optionally without legacy fields.
    void CollectFields(bool savegame, bool onlyLinks, bool noLegacy);
    // Permutes the field list once per build, deterministically from the seed, which fixes the
    // order in which attributes are written.
    void ShuffleFields(int32_t seed);
    // Whether records of this table are stored in the file (its kind and version).
    bool AppliesToFile(const TGpfFile& file) const;

    void SetDefaultsCallback(TDefaultsCallback callback) { m_defaultsCallback = callback; }
    void SetAfterReadCallback(TAfterReadCallback callback) { m_afterReadCallback = callback; }
    void SetDescribeCallback(TDescribeCallback callback) { m_describeCallback = callback; }
    // Runs the defaults callback when one is set.
    void CallDefaults(TOrvaneObject& record) const;
    // Runs the after-read callback when one is set and returns its result, else 0.
    int CallAfterRead(TOrvaneObject& record) const;
    // Runs the describe callback when one is set; false, with the description left alone,
    // when the group has none.
    bool CallDescribe(wxString& description, const TOrvaneObject& record) const;

    const std::vector<std::unique_ptr<TFieldDefinition>>& GetFieldList() const { return m_fields; }
    size_t GetFieldCount() const { return m_fields.size(); }
    const std::vector<const TFieldDefinition*>& GetCollectedFields() const { return m_collected; }
    // The collected fields that records write as attributes (codes 0 to 4) and those they write
    // as child elements (codes 6 to 17), each in the collected order.
    const std::vector<const TFieldDefinition*>& GetCollectedAttributes() const
    {
        return m_collectedAttributes;
    }
    const std::vector<const TFieldDefinition*>& GetCollectedElements() const
    {
        return m_collectedElements;
    }
    int32_t GetCurrentBlockSize() const { return m_currentBlockSize; }
    int32_t GetLegacyBlockSize() const { return m_legacyBlockSize; }
    int32_t GetFileVersion() const { return m_fileVersion; }
    int32_t GetCurrentVersion() const { return m_currentVersion; }
    int32_t GetTableIndex() const { return m_tableIndex; }
    int32_t GetMode() const { return m_mode; }
    int32_t GetRecordElementId() const { return m_recordElementId; }
    int32_t GetProjectSince() const { return m_projectSince; }
    int32_t GetProjectUntil() const { return m_projectUntil; }
    int32_t GetSavegameSince() const { return m_savegameSince; }
    int32_t GetSavegameUntil() const { return m_savegameUntil; }
    bool IsShuffled() const { return m_shuffled; }

    // Counts the changes to the records of this group: field values and links, sort indices and
    // ids, records made and deleted. Whoever keeps what it read from such records compares the
    // count to know whether it may use that again. Never 0.
    uint64_t GetRecordRevision() const { return m_recordRevision; }
    void NoteRecordChange() const { ++m_recordRevision; }

private:
    // The slot key of a definition placed in this group (kNoSlotKey unless in the current block).
    static uint32_t MakeSlotKey(const TFieldDefinition& definition);

    std::vector<std::unique_ptr<TFieldDefinition>> m_fields;
    std::vector<const TFieldDefinition*> m_collected;
    std::vector<const TFieldDefinition*> m_collectedAttributes;
    std::vector<const TFieldDefinition*> m_collectedElements;
    // The definitions of this build by field id (null for ids the group does not have). The
    // definitions never move while the group lives, so shuffling leaves this table valid.
    std::array<const TFieldDefinition*, kFieldIndexSize> m_fieldsById{};
    std::array<uint32_t, kFieldIndexSize> m_slotKeys;
    mutable uint64_t m_recordRevision = 1;
    int32_t m_currentBlockSize = 0;
    int32_t m_legacyBlockSize = 0;
    int32_t m_fileVersion = -1;
    int32_t m_currentVersion = -1;
    int32_t m_tableIndex;
    int32_t m_mode;
    int32_t m_recordElementId;
    int32_t m_projectSince;
    int32_t m_projectUntil;
    int32_t m_savegameSince;
    int32_t m_savegameUntil;
    TDefaultsCallback m_defaultsCallback = nullptr;
    TAfterReadCallback m_afterReadCallback = nullptr;
    TDescribeCallback m_describeCallback = nullptr;
    bool m_shuffled = false;
};
