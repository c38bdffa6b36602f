/*
 * Keeps the tables by id, passes each record operation to the table its link names, and walks
 * child links to delete or copy whole trees. FindTable is the common gate and gives null for an id
 * outside the reserved range or without a table. Deletion goes round from DeleteObject to the
 * parent's link or DeleteObjectTree, and from there through DeleteLinkTarget to the children;
 * m_deleting stops it on cyclic links. Duplication recurses with lists of its own. ReserveTables
 * has to run before AddTable, and Reset before there is a game record.
 */
#include "data/Orvane.h"

#include <algorithm>
#include <wx/log.h>

#include "data/DataGroup.h"
#include "data/Link.h"
#include "data/OrvaneObject.h"
#include "data/Table.h"
#include "data/TypeGroup.h"
#include "data/ValueSlot.h"

namespace {

// The name getters return references, so this text has to outlive the call.
const wxString& InvalidName()
{
    static const wxString name("<invalid>");
    return name;
}

// The game record has table id -1 and therefore no slot in m_names.
const TTableNames& GameNames()
{
    static const TTableNames names{"eGame", "Game", "Game"};
    return names;
}

} // namespace

// Remembers the flag it finds, so that a scope opened while the project is already clearing does
// not switch clearing off when it ends.
TOrvane::TClearingScope::TClearingScope(TOrvane& project)
    : m_project(project), m_previous(project.m_clearing)
{
    project.m_clearing = true;
}

TOrvane::TClearingScope::~TClearingScope()
{
    m_project.m_clearing = m_previous;
}

TOrvane::TOrvane(TTypeGroup* gameTypeGroup, int32_t currentVersion)
    : m_currentVersion(currentVersion), m_gameTypeGroup(gameTypeGroup)
{}

TOrvane::~TOrvane()
{
    // Runs while the tables and the game record still exist, because it empties both.
    ClearAll();
    // The flag stays set: nothing is deleted through the project and the link index is left
    // alone while the rest goes.
    m_clearing = true;
    for (TTable* table : m_tables) {
        delete table;
    }
    m_tables.clear();
    // Holds the same pointers as m_tables, so it is only emptied; deleting from both would free
    // each table twice.
    m_tablesInSaveOrder.clear();
    for (TTableNames* names : m_names) {
        delete names;
    }
    m_names.clear();
    m_gameRecord.reset();
    m_pluralNames.clear();
}

// The base project has nothing to mend; a derived project overrides this for its own pass.
bool TOrvane::FixUpAfterLoad()
{
    return true;
}

bool TOrvane::Reset()
{
    // The game record is made once and kept; later resets only empty it through ClearAll.
    if (m_gameRecord == nullptr) {
        m_gameRecord = std::make_unique<TOrvaneObject>(
            kGameObjectLink.objectId, 1, kGameObjectLink.tableId, this, m_gameTypeGroup);
    }
    ClearAll();
    // Comes after ClearAll, so that emptying the project cannot leave it marked as modified.
    m_modified = false;
    return true;
}

// While the flag is set DeleteObject refuses to work, and the link index is dropped whole at the
// end instead of entry by entry. The flag is false on return, which is why the destructor sets it
// again.
void TOrvane::ClearAll()
{
    m_clearing = true;
    if (m_gameRecord != nullptr && m_gameTypeGroup != nullptr) {
        m_gameTypeGroup->CollectFields(false, false, false);
        m_gameRecord->m_dataGroup->Reset();
    }
    // This list holds registered tables only, whereas m_tables has null slots for ids not in use.
    for (TTable* table : m_tablesInSaveOrder) {
        if (table->GetTypeGroup() != nullptr) {
            table->GetTypeGroup()->CollectFields(false, false, false);
        }
        table->Clear();
    }
    m_linkIndex.Clear();
    m_clearing = false;
}

void TOrvane::SetRootAttributes(int32_t attribute53, int32_t attribute54)
{
    m_rootAttribute53 = attribute53;
    m_rootAttribute54 = attribute54;
}

// Only ever grows the slots, so registered tables survive a smaller count, and a negative count
// acts as 0. ReserveTables(3) opens ids 0 to 2; AddTable then refuses id 3.
void TOrvane::ReserveTables(int32_t count)
{
    const size_t size = count > 0 ? static_cast<size_t>(count) : 0;
    m_tables.resize(std::max(size, m_tables.size()), nullptr);
    m_names.resize(std::max(size, m_names.size()), nullptr);
    m_tablesInSaveOrder.reserve(size);
}

// Both checks come before anything is created, so a refused table leaves the registry as it was.
// The id picks the slot in m_tables and m_names, while the save list simply takes the tables in
// the order of the calls.
bool TOrvane::AddTable(int32_t tagId, int32_t tableId, const wxString& enumName,
                       const wxString& singularName, const wxString& pluralName,
                       TTypeGroup* typeGroup, int32_t activeLinkField)
{
    if (tableId < 0 || static_cast<size_t>(tableId) >= m_tables.size()) {
        wxLogError("TOrvane::AddTable: table '%s' (id: %d) lies outside the reserved table ids.",
                   enumName, tableId);
        return false;
    }
    const size_t slot = static_cast<size_t>(tableId);
    if (m_tables[slot] != nullptr) {
        wxLogError("TOrvane::AddTable: table '%s' (id: %d) already exists", enumName, tableId);
        return false;
    }
    auto* table = new TTable(this, tagId, tableId, enumName, typeGroup, activeLinkField);
    m_tables[slot] = table;
    m_tablesInSaveOrder.push_back(table);
    m_pluralNames[pluralName] = tableId;
    m_names[slot] = new TTableNames{enumName, singularName, pluralName};
    return true;
}

TTable* TOrvane::FindTable(int32_t tableId) const
{
    // Negative ids, among them the game record's -1, are turned away before the cast to size_t
    // would make them huge.
    if (tableId < 0 || static_cast<size_t>(tableId) >= m_tables.size()) {
        return nullptr;
    }
    return m_tables[static_cast<size_t>(tableId)];
}

// On failure the caller's pointer keeps its old value, so the result has to be checked before the
// pointer is used.
bool TOrvane::GetTable(int32_t tableId, TTable*& table) const
{
    TTable* found = FindTable(tableId);
    if (found == nullptr) {
        return false;
    }
    table = found;
    return true;
}

int32_t TOrvane::GetObjectCount(int32_t tableId) const
{
    const TTable* table = FindTable(tableId);
    // The -1 keeps a missing table apart from an empty one.
    return table != nullptr ? table->ObjectCount() : -1;
}

// Tags have no index, so the slots are scanned up to the first match, skipping unused ids. Failure
// is -2, because -1 already means the game record.
int32_t TOrvane::GetTableIdByTag(int32_t tagId, bool report) const
{
    for (const TTable* table : m_tables) {
        if (table != nullptr && table->GetTagId() == tagId) {
            return table->GetTableId();
        }
    }
    if (report) {
        wxLogWarning("Invalid table description: %d", tagId);
    }
    return -2;
}

int32_t TOrvane::GetTableIdByPlural(const wxString& name, bool report) const
{
    // Answered ahead of the map, because AddTable refuses id -1 and so cannot register the game
    // record.
    if (name == "Game") {
        return -1;
    }
    auto found = m_pluralNames.find(name);
    if (found != m_pluralNames.end()) {
        return found->second;
    }
    if (report) {
        wxLogWarning("Invalid table name (plural): %s", name);
    }
    return -2;
}

// Shared by the three name getters, which turn its null into "<invalid>". With report clear an
// unknown id passes without a warning.
const TTableNames* TOrvane::FindNames(int32_t tableId, bool report) const
{
    if (tableId == -1) {
        return &GameNames();
    }
    if (tableId >= 0 && static_cast<size_t>(tableId) < m_names.size() &&
        m_names[static_cast<size_t>(tableId)] != nullptr) {
        return m_names[static_cast<size_t>(tableId)];
    }
    if (report) {
        wxLogWarning("Invalid identifier: %d", tableId);
    }
    return nullptr;
}

const wxString& TOrvane::GetTableEName(int32_t tableId, bool report) const
{
    const TTableNames* names = FindNames(tableId, report);
    return names != nullptr ? names->enumName : InvalidName();
}

const wxString& TOrvane::GetTableSingularName(int32_t tableId, bool report) const
{
    const TTableNames* names = FindNames(tableId, report);
    return names != nullptr ? names->singularName : InvalidName();
}

const wxString& TOrvane::GetTablePluralName(int32_t tableId, bool report) const
{
    const TTableNames* names = FindNames(tableId, report);
    return names != nullptr ? names->pluralName : InvalidName();
}

bool TOrvane::GetTableObjects(int32_t tableId, TObjectVector& records, bool sort) const
{
    const TTable* table = FindTable(tableId);
    if (table == nullptr) {
        return false;
    }
    return table->GetObjects(records, sort);
}

// Before the first Reset there is no game record, and the handle comes back null.
TOrvaneObject& TOrvane::GetGameObject(TOrvaneObject& record) const
{
    record.Assign(m_gameRecord.get());
    return record;
}

bool TOrvane::ResolveLink(const TObjectLink& link, TOrvaneObject& record, bool report) const
{
    // The link is copied: it may belong to the out handle, which is released first.
    const TObjectLink target = link;
    // Released up front, so that a failed lookup cannot leave the previous record in the handle.
    record.Assign(nullptr);
    // The game record lives in no table, so it has to be caught here: (1, -1) matches, while (2,
    // -1) and the null link go on to FindTable, which gives null for -1.
    if (target == kGameObjectLink && m_gameRecord != nullptr) {
        record.Assign(m_gameRecord.get());
        return true;
    }
    const TTable* table = FindTable(target.tableId);
    if (table == nullptr) {
        return false;
    }
    // The table's flag has the opposite sense: true keeps it quiet.
    return table->ResolveLink(target, record, !report);
}

TOrvaneObject* TOrvane::FindRecord(const TObjectLink& link) const
{
    if (link == kGameObjectLink && m_gameRecord != nullptr) {
        return m_gameRecord.get();
    }
    const TTable* table = FindTable(link.tableId);
    return table != nullptr ? table->FindObject(link) : nullptr;
}

bool TOrvane::FindObjectByName(const wxString& name, int32_t tableId, TOrvaneObject& record) const
{
    record.Assign(nullptr);
    TTable* table = FindTable(tableId);
    if (table == nullptr) {
        return false;
    }
    return table->GetObjectByName(name, record);
}

TOrvaneObject& TOrvane::CreateObject(TOrvaneObject& record, int32_t tableId,
                                     const TOrvaneObject& parent, int32_t parentField)
{
    // Copies, because the out handle may be the parent itself.
    const TOrvaneObject parentRecord(parent);
    record.Assign(nullptr);
    if (TTable* table = FindTable(tableId)) {
        table->CreateObject(record, parentRecord, parentField, true);
        m_modified = true;
    }
    return record;
}

// Works like CreateObject, down to the copy that protects the input from the release of the out
// handle, but leaves the modified flag alone.
TOrvaneObject& TOrvane::CreateSaveGameObject(TOrvaneObject& record, int32_t tableId,
                                             const TOrvaneObject& dataRecord)
{
    const TOrvaneObject data(dataRecord);
    record.Assign(nullptr);
    if (TTable* table = FindTable(tableId)) {
        table->CreateSaveGameObject(record, data);
    }
    return record;
}

TOrvaneObject& TOrvane::GetActiveObject(TOrvaneObject& record, int32_t tableId,
                                        const TOrvaneObject& dataRecord) const
{
    // Taken before the out handle is released, since both arguments may be the same handle.
    const TObjectLink dataLink = dataRecord.GetObjectLink();
    record.Assign(nullptr);
    if (const TTable* table = FindTable(tableId)) {
        table->GetActiveObject(dataLink, record);
    }
    return record;
}

void TOrvane::ClearSavegameOnlyTable(int32_t tableId)
{
    if (TTable* table = FindTable(tableId)) {
        table->ClearIfSavegameTable();
    }
}

bool TOrvane::MoveObject(const TOrvaneObject& record, int32_t direction)
{
    // Moving is defined only for a record with a parent, so the game record and parentless records
    // are refused.
    if (record.IsNull() || record.GetParent().IsNull()) {
        return false;
    }
    TTable* table = FindTable(record.GetObjectLink().tableId);
    if (table == nullptr) {
        return false;
    }
    bool moved = false;
    switch (direction) {
    case kMoveUp:
        moved = table->MoveUp(record);
        break;
    case kMoveDown:
        moved = table->MoveDown(record);
        break;
    case kMoveFirst:
        moved = table->MoveFirst(record);
        break;
    case kMoveLast:
        moved = table->MoveLast(record);
        break;
    default:
        return false;
    }
    // A refused move, or an unknown direction, leaves the modified flag as it was.
    if (moved) {
        m_modified = true;
    }
    return moved;
}

// A record with a parent is deleted by way of the parent's link, so that the parent is not left
// with a link to a record that is gone. Only a parentless record goes straight to
// DeleteObjectTree.
bool TOrvane::DeleteObject(const TOrvaneObject& record)
{
    // A handle of our own: the given object may be a handle that the deletion makes null, or the
    // stored record itself.
    const TOrvaneObject victim(record);
    if (victim.IsNull() || m_clearing) {
        return false;
    }
    m_modified = true;
    const TOrvaneObject parent = victim.GetParent();
    if (!parent.IsNull()) {
        // The parent holds the record through a child link, so removing that link deletes the
        // record with everything it owns.
        return parent.GetDataGroup()->RemoveLink(victim.GetParentField(), victim.GetObjectLink(),
                                                 false);
    }
    const int32_t tableId = victim.GetObjectLink().tableId;
    // The game record has no parent and ends up here; it is never deleted this way.
    if (tableId == -1 || FindTable(tableId) == nullptr) {
        return false;
    }
    return DeleteObjectTree(victim);
}

// Deletes depth first: the link is noted in m_deleting, the child links of each field are
// followed, and the record itself goes last. If A holds B and B has a child link back to A,
// deleting A notes A, then B; B's link to A is found in the list and passed over, B goes, then A.
bool TOrvane::DeleteObjectTree(const TOrvaneObject& record)
{
    const TOrvaneObject victim(record);
    if (victim.IsNull()) {
        return false;
    }
    const TObjectLink link = victim.GetObjectLink();
    if (std::find(m_deleting.begin(), m_deleting.end(), link) != m_deleting.end()) {
        // A child link led back to a record whose deletion is already under way.
        return false;
    }
    m_deleting.push_back(link);
    const TTypeGroup* group = victim.GetDataGroup()->GetTypeGroup();
    for (const auto& definition : group->GetFieldList()) {
        // Deleting a child can take this record along; the handle then turns null and its data
        // group must not be touched.
        if (victim.IsNull()) {
            break;
        }
        const uint8_t* slot = victim.GetDataGroup()->GetValueSlot(*definition);
        if (slot == nullptr) {
            continue;
        }
        if (definition->GetValueType() == eValueLink) {
            // Copied out of the slot, because the deletion may change the data the slot lies in.
            const TLink child = LinkValue(slot);
            DeleteLinkTarget(child);
        } else if (definition->GetValueType() == eValueLinkList) {
            // Each deletion removes its link from this list, so the walk starts again after it.
            bool deleted = true;
            // Each pass deletes at most one record and then reads the list afresh. With three
            // deletable children that makes four passes, the last finding nothing. A child that
            // cannot be deleted is stepped over, so it does not block those behind it.
            while (deleted && !victim.IsNull()) {
                deleted = false;
                const uint8_t* listSlot = victim.GetDataGroup()->GetValueSlot(*definition);
                if (listSlot == nullptr) {
                    break;
                }
                // A copy, so that the loop does not run over a list that a deletion is shrinking.
                const TLinkList links = LinkListValue(listSlot);
                for (const TLink& child : links) {
                    if (DeleteLinkTarget(child)) {
                        deleted = true;
                        break;
                    }
                }
            }
        }
    }
    bool removed = false;
    // The result stays false when the record already vanished during the deletion of its children.
    if (!victim.IsNull()) {
        if (TTable* table = FindTable(link.tableId)) {
            TOrvaneObject handle(victim);
            removed = table->RemoveObject(handle);
        }
    }
    // The search cannot fail: the link was pushed above, and nested calls take out only their own.
    // Left in, it would block a later deletion of a record with the same link.
    m_deleting.erase(std::find(m_deleting.begin(), m_deleting.end(), link));
    return removed;
}

// Flag bit 0 marks a child link. True is returned only for a real deletion, which the list walk in
// DeleteObjectTree takes as the sign to read its list again.
bool TOrvane::DeleteLinkTarget(const TLink& link)
{
    if (!link.HasFlagBit0() || link.GetObjectLink() == kNullObjectLink) {
        return false;
    }
    TOrvaneObject child;
    if (!ResolveLink(link.GetObjectLink(), child, false)) {
        return false;
    }
    // Checked here as well as in DeleteObjectTree, because DeleteObject would first go to the
    // parent of a record already being deleted and remove its link there.
    if (std::find(m_deleting.begin(), m_deleting.end(), child.GetObjectLink()) !=
        m_deleting.end()) {
        return false;
    }
    return DeleteObject(child);
}

// Each outer call starts with empty lists, so duplicating the same source twice gives two full
// copies.
TOrvaneObject& TOrvane::DuplicateObjectTree(TOrvaneObject& copy, const TOrvaneObject& source,
                                            const TOrvaneObject& parent, int32_t parentField,
                                            bool keepSortIndex)
{
    TDuplication duplication;
    return DuplicateInto(copy, source, parent, parentField, keepSortIndex, duplication);
}

// Copies one record, then calls itself for its children with the new copy as their parent. Suppose
// A holds B, and A is duplicated under B. A' is created under B and noted as a copy. When B is
// duplicated in turn, its children include A', which is found among the copies and skipped;
// without that the recursion would never end.
TOrvaneObject& TOrvane::DuplicateInto(TOrvaneObject& copy, const TOrvaneObject& source,
                                      const TOrvaneObject& parent, int32_t parentField,
                                      bool keepSortIndex, TDuplication& duplication)
{
    // Copies, because the out handle may be the source or the parent.
    const TOrvaneObject original(source);
    const TOrvaneObject parentRecord(parent);
    copy.Assign(nullptr);
    TTable* table = FindTable(original.GetObjectLink().tableId);
    if (table == nullptr || original.IsNull()) {
        return copy;
    }
    // The children are taken before the copy exists, so that a copy made under its own source
    // is not duplicated again.
    TObjectVector children;
    original.GetChildRecords(children);
    // Noted before any child is visited, so that a child link leading back here is recognised.
    duplication.sources.push_back(original.GetObjectLink());

    table->CreateObject(copy, parentRecord, parentField, false);
    // The children are owned handles, so they are freed on this early way out too.
    if (copy.IsNull()) {
        OwnedPointerVectorClear(children);
        return copy;
    }
    duplication.copies.push_back(copy.GetObjectLink());
    // Children always keep their sort index and with it their order; for the topmost record the
    // caller decides.
    if (keepSortIndex) {
        copy.SetSortIndex(original.GetSortIndex());
    }
    copy.CopyValuesFrom(original, true, nullptr);
    for (const TOrvaneObject* child : children) {
        const TObjectLink childLink = child->GetObjectLink();
        if (std::find(duplication.copies.begin(), duplication.copies.end(), childLink) !=
            duplication.copies.end()) {
            continue;
        }
        // Unlike a link to a fresh copy, this points to damaged data, so it is reported before it
        // is skipped.
        if (std::find(duplication.sources.begin(), duplication.sources.end(), childLink) !=
            duplication.sources.end()) {
            wxLogWarning("Record '%s' (id: %d) of table %s is reached again through the child "
                         "links of record '%s' (id: %d); the duplicate holds only its first copy.",
                         child->GetName(), childLink.objectId,
                         GetTableEName(childLink.tableId, false), original.GetName(),
                         original.GetObjectLink().objectId);
            continue;
        }
        TOrvaneObject childCopy;
        // The child goes into the same field of the copy that held it in the original.
        DuplicateInto(childCopy, *child, copy, child->GetParentField(), true, duplication);
    }
    OwnedPointerVectorClear(children);
    return copy;
}

// The topmost copy keeps the sort index it got on creation, while the records below it take over
// theirs.
TOrvaneObject& TOrvane::DuplicateObject(TOrvaneObject& copy, const TOrvaneObject& source,
                                        const TOrvaneObject& parent, int32_t parentField)
{
    return DuplicateObjectTree(copy, source, parent, parentField, false);
}

// With sorted clear the entry may land out of order; SortLinks or the next CollectReferrers puts
// that right.
void TOrvane::AddLinkIndexEntry(const TObjectLink& referrer, const TObjectLink& target,
                                int32_t fieldId, bool sorted)
{
    m_linkIndex.Add(TLinkIndexEntry{referrer, target, fieldId}, sorted);
}

// All three values have to match, since one record can link to the same target from several
// fields.
bool TOrvane::RemoveLinkIndexEntry(const TObjectLink& referrer, const TObjectLink& target,
                                   int32_t fieldId)
{
    return m_linkIndex.Remove(TLinkIndexEntry{referrer, target, fieldId});
}

// Not const, because the search may have to sort the index first.
void TOrvane::CollectReferrers(const TObjectLink& target, std::vector<TLinkIndexEntry>& entries)
{
    m_linkIndex.CollectReferrers(target, entries);
}

// Meant for the end of a run of unsorted adds: one sort replaces a search for each entry.
void TOrvane::SortLinks()
{
    m_linkIndex.Sort();
}
