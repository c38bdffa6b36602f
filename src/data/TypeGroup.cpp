#include "data/TypeGroup.h"

#include <algorithm>
#include <utility>
#include <wx/log.h>

#include "data/FieldIndex.h"
#include "data/ValueTypes.h"
#include "storage/GpfFile.h"
#include "storage/XMLNames.h"

namespace {

// Handed out for ids that are not fields of a group; field id and value type -1 make every typed
// access refuse it.
const TFieldDefinition& EmptyFieldDefinition()
{
    static const TFieldDefinition empty;
    return empty;
}

// Offsets from this bound on do not fit beside the type in a slot key; such fields are read the
// long way.
constexpr int64_t kSlotKeyOffsetLimit = int64_t{1} << (32 - TTypeGroup::kSlotKeyOffsetShift);

std::array<uint32_t, kFieldIndexSize> MakeEmptySlotKeys()
{
    std::array<uint32_t, kFieldIndexSize> keys;
    keys.fill(TTypeGroup::kNoSlotKey);
    return keys;
}

} // namespace

const uint32_t* TTypeGroup::GetEmptySlotKeys()
{
    static const std::array<uint32_t, kFieldIndexSize> empty = MakeEmptySlotKeys();
    return empty.data();
}

TTypeGroup::TTypeGroup(int32_t recordElementId, int32_t tableIndex, int32_t mode,
                       int32_t projectSince, int32_t projectUntil, int32_t savegameSince,
                       int32_t savegameUntil)
    : m_tableIndex(tableIndex), m_mode(mode), m_recordElementId(recordElementId),
      m_projectSince(projectSince), m_projectUntil(projectUntil), m_savegameSince(savegameSince),
      m_savegameUntil(savegameUntil)
{
    m_slotKeys.fill(kNoSlotKey);
}

TTypeGroup::TTypeGroup(int32_t recordElementId, int32_t tableIndex, int32_t projectSince,
                       int32_t projectUntil)
    : TTypeGroup(recordElementId, tableIndex, 2, projectSince, projectUntil, -1, -1)
{}

TTypeGroup::~TTypeGroup() = default;

void TTypeGroup::BeginBuild(int32_t fileVersion, int32_t currentVersion)
{
    NoteRecordChange();
    m_fields.clear();
    m_fieldsById.fill(nullptr);
    m_slotKeys.fill(kNoSlotKey);
    m_currentBlockSize = 0;
    m_legacyBlockSize = 0;
    m_fileVersion = fileVersion;
    m_currentVersion = currentVersion;
    m_shuffled = false;
}

void TTypeGroup::AddField(const TFieldDefinition& definition)
{
    const int32_t fieldId = definition.m_fieldId;
    if (!IsFieldIdInIndexRange(fieldId)) {
        // The field index has room for ids 0 to 749 only; a field it cannot record could never be
        // looked up, so it takes no slot either.
        wxLogError("Field %d of table %s (id: %d) was not added: field ids must lie between 0 and "
                   "749.",
                   fieldId, GetXMLName(m_recordElementId), m_recordElementId);
        return;
    }

    int32_t since = definition.m_projectSince;
    int32_t until = definition.m_projectUntil;
    if (definition.m_mode == 1) {
        since = definition.m_savegameSince;
        until = definition.m_savegameUntil;
    } else if (definition.m_mode != 0) {
        // Both bounds take the larger value, so a later savegame start narrows the range for
        // project files too; stored files were written with this rule.
        const int32_t projectSince = definition.m_projectSince;
        const int32_t savegameSince = definition.m_savegameSince;
        const int32_t projectUntil = definition.m_projectUntil;
        const int32_t savegameUntil = definition.m_savegameUntil;
        since = (projectSince == -1 || savegameSince == -1) ? -1
                                                            : std::max(projectSince, savegameSince);
        until = (projectUntil == -1 || savegameUntil == -1) ? -1
                                                            : std::max(projectUntil, savegameUntil);
    }

    const bool inFileVersion = IsVersionInFieldRange(m_fileVersion, since, until);
    const bool inCurrentVersion = IsVersionInFieldRange(m_currentVersion, since, until);
    if (!inFileVersion && !inCurrentVersion) {
        return;
    }

    SetFieldIndexEntry(fieldId, m_tableIndex, static_cast<int32_t>(m_fields.size()));

    auto copy = std::make_unique<TFieldDefinition>(definition);
    const int32_t size = ValueSize(definition.m_valueType);
    if (until == -1 || m_currentVersion < until) {
        // The field exists in the current version: its slot keeps the same place in the current
        // block whatever file version the group is built for.
        copy->m_present = inFileVersion;
        copy->m_slotOffset = m_currentBlockSize;
        copy->m_legacy = false;
        m_currentBlockSize += size;
    } else {
        copy->m_present = true;
        copy->m_slotOffset = m_legacyBlockSize;
        copy->m_legacy = true;
        m_legacyBlockSize += size;
    }
    m_fieldsById[static_cast<size_t>(fieldId)] = copy.get();
    // A field added again replaces the earlier one here as in the definitions by id.
    m_slotKeys[static_cast<size_t>(fieldId)] = MakeSlotKey(*copy);
    m_fields.push_back(std::move(copy));
}

uint32_t TTypeGroup::MakeSlotKey(const TFieldDefinition& definition)
{
    if (!definition.m_legacy && definition.m_slotOffset >= 0 &&
        definition.m_slotOffset < kSlotKeyOffsetLimit && definition.m_valueType >= 0 &&
        static_cast<uint32_t>(definition.m_valueType) < kSlotKeyTypeMask) {
        return (static_cast<uint32_t>(definition.m_slotOffset) << kSlotKeyOffsetShift) |
               static_cast<uint32_t>(definition.m_valueType);
    }
    return kNoSlotKey;
}

void TTypeGroup::SetShortReads(bool enabled)
{
    m_slotKeys.fill(kNoSlotKey);
    if (enabled) {
        // In the order the fields were added, so that a field added again keeps the later key.
        for (const std::unique_ptr<TFieldDefinition>& definition : m_fields) {
            m_slotKeys[static_cast<size_t>(definition->m_fieldId)] = MakeSlotKey(*definition);
        }
    }
}

const TFieldDefinition& TTypeGroup::GetField(int32_t fieldId) const
{
    const FieldIndexEntry entry = GetFieldIndexEntry(fieldId);
    if (entry.valid && entry.tableIndex == m_tableIndex && entry.position >= 0 &&
        static_cast<size_t>(entry.position) < m_fields.size()) {
        const TFieldDefinition& definition = *m_fields[static_cast<size_t>(entry.position)];
        if (definition.m_fieldId == fieldId) {
            return definition;
        }
    }
    wxLogWarning("Tried to access invalid field. Field %s (id: %d) does not exist in table %s "
                 "(id: %d).",
                 GetXMLName(fieldId), fieldId, GetXMLName(m_recordElementId), m_recordElementId);
    return EmptyFieldDefinition();
}

int32_t TTypeGroup::GetFieldType(int32_t fieldId) const
{
    return GetField(fieldId).m_valueType;
}

void TTypeGroup::CollectFields(bool savegame, bool onlyLinks, bool noLegacy)
{
    m_collected.clear();
    m_collectedAttributes.clear();
    m_collectedElements.clear();
    if (!ModeAppliesToFileKind(m_mode, savegame)) {
        return;
    }
    for (const auto& field : m_fields) {
        if (onlyLinks && field->m_valueType != eValueLink && field->m_valueType != eValueLinkList) {
            continue;
        }
        if (!ModeAppliesToFileKind(field->m_mode, savegame) || !field->m_present) {
            continue;
        }
        if (noLegacy && field->m_legacy) {
            continue;
        }
        m_collected.push_back(field.get());
        const int32_t type = field->m_valueType;
        if (type >= eValueBool && type <= eValueFloat) {
            m_collectedAttributes.push_back(field.get());
        } else if (type >= eValueRectList && type <= eValueLinkList) {
            m_collectedElements.push_back(field.get());
        }
    }
}

void TTypeGroup::ShuffleFields(int32_t seed)
{
    const size_t count = m_fields.size();
    if (!m_shuffled && count >= 2) {
        const int32_t divisor = static_cast<int32_t>(count - 1);
        for (size_t i = 0; i < count; ++i) {
            // Stored files carry their attributes in this order, so the arithmetic is that of
            // signed 32-bit integers: the sum wraps, and a negative remainder means no swap.
            const int32_t sum = static_cast<int32_t>(static_cast<uint32_t>(seed) +
                                                     static_cast<uint32_t>(m_fields[i]->m_fieldId));
            const int32_t j = sum % divisor + 1;
            if (j > 0 && static_cast<size_t>(j) > i) {
                const size_t other = static_cast<size_t>(j);
                std::swap(m_fields[i], m_fields[other]);
                SetFieldIndexEntry(m_fields[i]->m_fieldId, m_tableIndex, static_cast<int32_t>(i));
                SetFieldIndexEntry(m_fields[other]->m_fieldId, m_tableIndex, j);
            }
        }
    }
    m_shuffled = true;
}

bool TTypeGroup::AppliesToFile(const TGpfFile& file) const
{
    const bool savegame = file.IsSavegame();
    if (!ModeAppliesToFileKind(m_mode, savegame)) {
        return false;
    }
    if (savegame) {
        return file.IsVersionInRange(m_savegameSince, m_savegameUntil);
    }
    return file.IsVersionInRange(m_projectSince, m_projectUntil);
}

void TTypeGroup::CallDefaults(TOrvaneObject& record) const
{
    if (m_defaultsCallback != nullptr) {
        m_defaultsCallback(record);
    }
}

int TTypeGroup::CallAfterRead(TOrvaneObject& record) const
{
    if (m_afterReadCallback != nullptr) {
        return m_afterReadCallback(record);
    }
    return 0;
}

bool TTypeGroup::CallDescribe(wxString& description, const TOrvaneObject& record) const
{
    if (m_describeCallback == nullptr) {
        return false;
    }
    m_describeCallback(description, record);
    return true;
}
