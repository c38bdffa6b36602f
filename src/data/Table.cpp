#include "data/Table.h"

#include <algorithm>
#include <cstdint>
#include <wx/log.h>

#include "data/DataGroup.h"
#include "data/Orvane.h"
#include "data/OrvaneObject.h"
#include "data/TypeGroup.h"
#include "storage/ProjectFileWriter.h"
#include "storage/XMLAttributeValue.h"
#include "storage/XMLNames.h"

namespace {

// Attribute ids of a table element.
constexpr int32_t kNextFreeIdAttribute = 18;
constexpr int32_t kTableIdAttribute = 19;
constexpr int32_t kTableExtraAttribute = 52;

bool IdLess(const TOrvaneObject* a, const TOrvaneObject* b)
{
    return a->GetObjectLink().objectId < b->GetObjectLink().objectId;
}

// The records of the parent's list that holds the record, in sort order, and the record's
// position among them; false when the record has no parent or is not in the list.
bool GetSiblings(const TOrvaneObject& record, TObjectVector& siblings, size_t& position)
{
    const TOrvaneObject parent = record.GetParent();
    if (parent.IsNull()) {
        return false;
    }
    parent.GetLinkList(record.GetParentField(), 1, siblings);
    for (size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i]->Equals(record)) {
            position = i;
            return true;
        }
    }
    return false;
}

enum class TSiblingMove
{
    Up,
    Down,
    First,
    Last
};

// The place a move takes the sibling at the position to, among count siblings; the position
// itself when it stands there already.
size_t MoveTarget(TSiblingMove move, size_t position, size_t count)
{
    switch (move) {
    case TSiblingMove::Up:
        return position > 0 ? position - 1 : position;
    case TSiblingMove::Down:
        return position + 1 < count ? position + 1 : position;
    case TSiblingMove::First:
        return 0;
    case TSiblingMove::Last:
        return count - 1;
    }
    return position;
}

// Moves the record one place or to an end of its siblings' order; false when it has no parent or
// already stands there. Only sort indices change: the record takes the sort index of the sibling
// whose place it takes, and each sibling it passes takes that of its neighbour towards the
// record's old place, so the others keep their order.
bool MoveAmongSiblings(const TOrvaneObject& record, TSiblingMove move)
{
    TObjectVector siblings;
    size_t position = 0;
    bool moved = false;
    if (GetSiblings(record, siblings, position)) {
        const size_t target = MoveTarget(move, position, siblings.size());
        moved = target != position;
        if (moved) {
            const int32_t targetSortIndex = siblings[target]->GetSortIndex();
            for (size_t i = target; i < position; ++i) {
                siblings[i]->SetSortIndex(siblings[i + 1]->GetSortIndex());
            }
            for (size_t i = target; i > position; --i) {
                siblings[i]->SetSortIndex(siblings[i - 1]->GetSortIndex());
            }
            siblings[position]->SetSortIndex(targetSortIndex);
        }
    }
    OwnedPointerVectorClear(siblings);
    return moved;
}

} // namespace

TTable::TTable(TOrvane* project, int32_t tagId, int32_t tableId, const wxString& enumName,
               TTypeGroup* typeGroup, int32_t activeLinkField)
    : m_tableId(tableId), m_tagId(tagId), m_enumName(enumName), m_typeGroup(typeGroup),
      m_activeLinkField(activeLinkField), m_project(project)
{}

TTable::~TTable()
{
    Clear();
}

TOrvaneObject& TTable::CreateObject(TOrvaneObject& record, const TOrvaneObject& parent,
                                    int32_t parentField, bool runDefaults)
{
    // The next free id stops at the largest id; once a record holds that one, no id is left
    // that would keep the ids unique and in ascending order.
    if (m_nextFreeObjectId == INT32_MAX &&
        std::any_of(m_records.begin(), m_records.end(), [](const TOrvaneObject* stored) {
            return stored->m_link.objectId == INT32_MAX;
        })) {
        wxLogError("Table %s (id: %d) has no free object id left; no record was created.",
                   GetXMLName(m_tagId), m_tagId);
        record.Assign(nullptr);
        return record;
    }
    int32_t sortIndex = m_nextFreeObjectId;
    const bool listed = parent.GetFieldType(parentField) == eValueLinkList;
    if (listed) {
        // Looking the largest sort index up takes the list's length; appending many records to
        // one list one after the other (a script's table in a savegame) would take its square.
        const TLinkList* list = parent.LinkListOf(parentField);
        const bool known = m_lastAppend.group == parent.GetDataGroup() &&
                           m_lastAppend.field == parentField && list != nullptr &&
                           m_lastAppend.count == list->size() &&
                           m_lastAppend.revision == g_childOrderRevision;
        const int32_t largest =
            known ? m_lastAppend.largest : parent.GetMaxSortIndexInLinkList(parentField);
        // Sort indices come from files; the largest one must not wrap around to the smallest.
        sortIndex = largest < INT32_MAX ? largest + 1 : INT32_MAX;
    }
    auto* stored =
        new TOrvaneObject(m_nextFreeObjectId, sortIndex, m_tableId, m_project, m_typeGroup);
    if (m_nextFreeObjectId < INT32_MAX) {
        ++m_nextFreeObjectId;
    }
    stored->SetParent(parent, parentField);
    if (listed) {
        const TLinkList* list = parent.LinkListOf(parentField);
        m_lastAppend = {parent.GetDataGroup(), parentField, list != nullptr ? list->size() : 0,
                        g_childOrderRevision, sortIndex};
    }
    m_records.push_back(stored);
    if (m_nameListBuilt) {
        m_pending.push_back(stored);
    }
    // The handle is taken before the defaults run, so that it follows the record even if the
    // callback does something unexpected with it.
    record.Assign(stored);
    if (runDefaults && m_typeGroup != nullptr) {
        TOrvaneObject handle(stored);
        m_typeGroup->CallDefaults(handle);
    }
    return record;
}

TOrvaneObject& TTable::CreateSaveGameObject(TOrvaneObject& record, const TOrvaneObject& dataRecord)
{
    CreateObject(record, TOrvaneObject(), -1, true);
    if (m_activeLinkField != -1 && !dataRecord.IsNull()) {
        record.SetLink(m_activeLinkField, dataRecord, false);
    }
    return record;
}

TOrvaneObject* TTable::AppendNewObject()
{
    auto* stored = new TOrvaneObject(-1, static_cast<int32_t>(m_records.size()), m_tableId,
                                     m_project, m_typeGroup);
    m_records.push_back(stored);
    if (m_nameListBuilt) {
        m_pending.push_back(stored);
    }
    return stored;
}

void TTable::NoteObjectId(int32_t objectId)
{
    if (objectId >= m_nextFreeObjectId) {
        // Saturates: CreateObject refuses to make a record once the largest id is taken.
        m_nextFreeObjectId = objectId < INT32_MAX ? objectId + 1 : INT32_MAX;
    }
}

bool TTable::EnsureIdOrder()
{
    bool ascending = true;
    for (size_t i = 1; i < m_records.size() && ascending; ++i) {
        ascending = IdLess(m_records[i - 1], m_records[i]);
    }
    if (ascending) {
        return true;
    }
    if (!std::is_sorted(m_records.begin(), m_records.end(), IdLess)) {
        wxLogWarning("The records of table %s (id: %d) were not in object id order; they were "
                     "sorted.",
                     GetXMLName(m_tagId), m_tagId);
        std::stable_sort(m_records.begin(), m_records.end(), IdLess);
    }
    std::vector<TOrvaneObject*> kept;
    std::vector<TOrvaneObject*> duplicates;
    kept.reserve(m_records.size());
    for (TOrvaneObject* record : m_records) {
        if (!kept.empty() && !IdLess(kept.back(), record)) {
            wxLogWarning("Table %s (id: %d) holds object id %d more than once; the later record "
                         "'%s' was deleted.",
                         GetXMLName(m_tagId), m_tagId, record->m_link.objectId, record->GetName());
            duplicates.push_back(record);
        } else {
            kept.push_back(record);
        }
    }
    m_records.swap(kept);
    ForgetNameLists();
    if (duplicates.empty()) {
        return false;
    }
    std::vector<TObjectLink> survivors;
    for (const TOrvaneObject* record : duplicates) {
        survivors.push_back(record->m_link);
    }
    // A duplicate shares its object link with the record that stays, so its deletion must not
    // touch the link index or the links that other records hold: they belong to the survivor.
    {
        TOrvane::TClearingScope clearing(*m_project);
        for (TOrvaneObject* record : duplicates) {
            delete record;
        }
    }
    // The index entries made while the duplicates were read cannot be told apart from the
    // survivors' own, so the survivors' entries are made afresh.
    survivors.erase(std::unique(survivors.begin(), survivors.end()), survivors.end());
    for (const TObjectLink& link : survivors) {
        m_project->m_linkIndex.RemoveReferrer(link);
        if (TOrvaneObject* survivor = FindObject(link)) {
            survivor->m_dataGroup->AddAllLinkIndexEntries();
        }
    }
    return false;
}

bool TTable::IsSavegameTable() const
{
    return m_typeGroup != nullptr && m_typeGroup->GetMode() == 1;
}

bool TTable::FindObjectIndex(int32_t objectId, size_t& position) const
{
    if (m_records.empty()) {
        return false;
    }
    // Ids mostly run without gaps from the first one, so the record usually sits at its id's
    // distance from the first; links are resolved all the time, and the search is the way back.
    const int64_t guess = int64_t{objectId} - m_records.front()->m_link.objectId;
    if (guess >= 0 && guess < static_cast<int64_t>(m_records.size()) &&
        m_records[static_cast<size_t>(guess)]->m_link.objectId == objectId) {
        position = static_cast<size_t>(guess);
        return true;
    }
    int64_t low = 0;
    int64_t high = static_cast<int64_t>(m_records.size()) - 1;
    while (low <= high) {
        const int64_t middle = low + (high - low) / 2;
        const int32_t id = m_records[static_cast<size_t>(middle)]->m_link.objectId;
        if (objectId > id) {
            low = middle + 1;
        } else if (objectId < id) {
            high = middle - 1;
        } else {
            position = static_cast<size_t>(middle);
            return true;
        }
    }
    return false;
}

TOrvaneObject* TTable::FindObject(const TObjectLink& link) const
{
    size_t position = 0;
    return FindObjectIndex(link.objectId, position) ? m_records[position] : nullptr;
}

bool TTable::ResolveLink(const TObjectLink& link, TOrvaneObject& record, bool quiet) const
{
    if (TOrvaneObject* stored = FindObject(link)) {
        record.Assign(stored);
        return true;
    }
    if (!quiet) {
        wxLogWarning("Error: can't find object %ld in table %s", static_cast<long>(link.objectId),
                     GetXMLName(m_tagId));
    }
    return false;
}

size_t TTable::NameInsertPosition(const wxString& name, size_t start) const
{
    int64_t low = static_cast<int64_t>(start);
    int64_t high = static_cast<int64_t>(m_nameList.size()) - 1;
    while (low <= high) {
        const int64_t middle = low + (high - low) / 2;
        const int comparison = name.Cmp(m_nameList[static_cast<size_t>(middle)]->GetName());
        if (comparison > 0) {
            low = middle + 1;
        } else if (comparison < 0) {
            high = middle - 1;
        } else {
            return static_cast<size_t>(middle);
        }
    }
    return static_cast<size_t>(low);
}

void TTable::MergePendingNames()
{
    if (!m_nameListBuilt) {
        m_nameList = m_records;
        std::stable_sort(m_nameList.begin(), m_nameList.end(), LessByName);
        m_pending.clear();
        m_nameListBuilt = true;
        return;
    }
    if (m_pending.empty()) {
        return;
    }
    std::stable_sort(m_pending.begin(), m_pending.end(), LessByName);
    if (m_nameList.empty()) {
        m_nameList.swap(m_pending);
        m_pending.clear();
        return;
    }
    size_t start = 0;
    for (TOrvaneObject* record : m_pending) {
        start = NameInsertPosition(record->GetName(), start);
        m_nameList.insert(m_nameList.begin() + static_cast<std::ptrdiff_t>(start), record);
    }
    m_pending.clear();
}

TOrvaneObject* TTable::FindObjectByName(const wxString& name) const
{
    int64_t low = 0;
    int64_t high = static_cast<int64_t>(m_nameList.size()) - 1;
    while (low <= high) {
        const int64_t middle = low + (high - low) / 2;
        TOrvaneObject* record = m_nameList[static_cast<size_t>(middle)];
        const int comparison = name.Cmp(record->GetName());
        if (comparison > 0) {
            low = middle + 1;
        } else if (comparison < 0) {
            high = middle - 1;
        } else {
            return record;
        }
    }
    return nullptr;
}

bool TTable::GetObjectByName(const wxString& name, TOrvaneObject& record)
{
    MergePendingNames();
    if (TOrvaneObject* found = FindObjectByName(name)) {
        record.Assign(found);
        return true;
    }
    return false;
}

bool TTable::FindNamePosition(const wxString& name, const TObjectLink& link,
                              int32_t& position) const
{
    position = -1;
    const TOrvaneObject* found = FindObjectByName(name);
    if (found == nullptr) {
        return false;
    }
    size_t index = NameInsertPosition(name, 0);
    while (index > 0 && m_nameList[index - 1]->GetName() == name) {
        --index;
    }
    for (; index < m_nameList.size() && m_nameList[index]->GetName() == name; ++index) {
        if (m_nameList[index]->m_link.objectId == link.objectId) {
            position = static_cast<int32_t>(index);
            return true;
        }
    }
    return false;
}

void TTable::ReinsertByName(TOrvaneObject* record, int32_t oldPosition)
{
    if (!m_nameListBuilt || record == nullptr) {
        return;
    }
    if (std::find(m_pending.begin(), m_pending.end(), record) != m_pending.end()) {
        // Placed by its new name at the next merge.
        return;
    }
    const TObjectLink link = record->m_link;
    auto sameLink = [&link](const TOrvaneObject* candidate) { return candidate->m_link == link; };
    if (oldPosition >= 0 && static_cast<size_t>(oldPosition) < m_nameList.size() &&
        sameLink(m_nameList[static_cast<size_t>(oldPosition)])) {
        m_nameList.erase(m_nameList.begin() + oldPosition);
    } else {
        auto found = std::find_if(m_nameList.begin(), m_nameList.end(), sameLink);
        if (found != m_nameList.end()) {
            m_nameList.erase(found);
        }
    }
    if (m_nameList.empty()) {
        m_nameList.push_back(record);
        return;
    }
    const size_t position = NameInsertPosition(record->GetName(), 0);
    m_nameList.insert(m_nameList.begin() + static_cast<std::ptrdiff_t>(position), record);
}

bool TTable::GetObjects(TObjectVector& records, bool sort) const
{
    OwnedPointerVectorClear(records);
    records.reserve(m_records.size());
    for (const TOrvaneObject* record : m_records) {
        ObjectVectorAppendCopy(records, *record);
    }
    if (sort) {
        std::stable_sort(records.begin(), records.end(), LessBySortIndex);
    }
    return true;
}

bool TTable::GetActiveObject(const TObjectLink& dataLink, TOrvaneObject& record) const
{
    if (m_activeLinkField == -1) {
        wxLogWarning("TTable::GetActiveObject: table %s (id: %d) does not store active objects",
                     GetXMLName(m_tagId), m_tagId);
        return false;
    }
    for (const TOrvaneObject* active : m_records) {
        const TOrvaneObject linked = active->GetLink(m_activeLinkField);
        if (linked.GetObjectLink() == dataLink) {
            record.Assign(active);
            return true;
        }
    }
    return false;
}

bool TTable::MoveUp(const TOrvaneObject& record)
{
    return MoveAmongSiblings(record, TSiblingMove::Up);
}

bool TTable::MoveDown(const TOrvaneObject& record)
{
    return MoveAmongSiblings(record, TSiblingMove::Down);
}

bool TTable::MoveFirst(const TOrvaneObject& record)
{
    return MoveAmongSiblings(record, TSiblingMove::First);
}

bool TTable::MoveLast(const TOrvaneObject& record)
{
    return MoveAmongSiblings(record, TSiblingMove::Last);
}

bool TTable::RemoveObject(TOrvaneObject& record)
{
    // A copy: the given object may be a handle that the deletion makes null, or the stored
    // record itself.
    const TObjectLink link = record.GetObjectLink();
    size_t position = 0;
    if (!FindObjectIndex(link.objectId, position)) {
        return false;
    }
    TOrvaneObject* stored = m_records[position];
    const bool isStoredRecord = &record == stored;

    int32_t namePosition = -1;
    if (m_nameListBuilt && FindNamePosition(stored->GetName(), link, namePosition)) {
        m_nameList.erase(m_nameList.begin() + namePosition);
    } else {
        auto pending = std::find(m_pending.begin(), m_pending.end(), stored);
        if (pending != m_pending.end()) {
            m_pending.erase(pending);
        } else {
            auto named = std::find(m_nameList.begin(), m_nameList.end(), stored);
            if (named != m_nameList.end()) {
                m_nameList.erase(named);
            }
        }
    }
    // Out of the id list first, so that nothing finds the record while it is released.
    m_records.erase(m_records.begin() + static_cast<std::ptrdiff_t>(position));
    delete stored;
    if (!isStoredRecord) {
        record.Assign(nullptr);
    }
    return true;
}

void TTable::ForgetNameLists()
{
    m_nameList.clear();
    m_pending.clear();
    m_nameListBuilt = false;
}

void TTable::Clear()
{
    m_nextFreeObjectId = 0;
    m_extraAttribute = -1;
    std::vector<TOrvaneObject*> records;
    records.swap(m_records);
    ForgetNameLists();
    for (TOrvaneObject* record : records) {
        delete record;
    }
}

void TTable::ClearIfSavegameTable()
{
    if (IsSavegameTable()) {
        Clear();
    }
}

void TTable::CreateLegacyValues()
{
    if (m_typeGroup == nullptr || m_typeGroup->GetMode() != 2) {
        return;
    }
    for (TOrvaneObject* record : m_records) {
        record->m_dataGroup->CreateLegacyValues();
    }
}

void TTable::FreeLegacyValues()
{
    for (TOrvaneObject* record : m_records) {
        record->m_dataGroup->FreeLegacyValues();
    }
}

bool TTable::Write(TProjectFileWriter& writer) const
{
    if (m_typeGroup == nullptr || !m_typeGroup->AppliesToFile(writer)) {
        return true;
    }
    writer.StartElement(m_tagId);
    writer.WriteAttribute(kNextFreeIdAttribute, TXMLAttributeValue::FromInt(m_nextFreeObjectId));
    writer.WriteAttribute(kTableExtraAttribute, TXMLAttributeValue::FromInt(m_extraAttribute));
    writer.WriteAttribute(kTableIdAttribute, TXMLAttributeValue::FromInt(m_tableId));
    writer.CloseStartTag(true);
    for (const TOrvaneObject* record : m_records) {
        if (!record->m_dataGroup->IsTransient()) {
            record->m_dataGroup->Write(writer);
        }
    }
    writer.EndElement(m_tagId);
    return true;
}
