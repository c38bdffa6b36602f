/*
 * Gives a data action's parts in sort order and answers what each part holds without reading its
 * record again. Fetch finds the kept list by storage address and compares type group revisions;
 * when they differ, it builds a new list and puts it in the old one's place. Inside a list, Kept
 * calls Refresh when a part's revision moved on, and links are read later still, by ReadLinkState
 * and ResolveLinked, at their first use. Parts that name the same record share one entry of
 * m_linked. MakeValueParts condenses the plain SET_VALUE parts into a table that holds until one
 * of those revisions changes.
 */
#include "game/ActionPartList.h"

#include <algorithm>
#include <set>
#include <unordered_map>
#include <utility>
#include <wx/log.h>

#include "data/ActionPartCommands.h"
#include "data/DataGroup.h"
#include "data/FieldsActions.h"
#include "data/Link.h"
#include "data/LinkOfTable.h"
#include "data/Orvane.h"
#include "data/TableIds.h"
#include "data/ValueSlot.h"

namespace {

// The kept lists by the field storage of their data action. A storage address may come back for
// another record once its record is deleted; the list's own handle on its data action tells.
using TKeptLists = std::unordered_map<const TDataGroup*, std::shared_ptr<TActionPartList>>;

TKeptLists& KeptLists()
{
    static TKeptLists lists;
    return lists;
}

// Lists of deleted data actions are dropped once the map has grown this much since the last time.
size_t g_pruneAt = 64;

// The parts (object id, link field) whose missing record has been reported.
std::set<std::pair<int32_t, int32_t>> g_reportedMissingLinks;

// Walks the whole map only at the limit, then sets the limit to twice what survived, so the walks
// grow rarer as the map grows. With 128 lists of which 100 survive the next walk comes at 200;
// with 10 survivors the limit falls back to 64.
void PruneDeletedActions(TKeptLists& lists)
{
    if (lists.size() < g_pruneAt) {
        return;
    }
    std::erase_if(lists, [](const auto& entry) {
        return entry.second == nullptr || !entry.second->IsOfRecord(entry.first);
    });
    g_pruneAt = std::max<size_t>(64, lists.size() * 2);
}

// The link list slot of the parts, found without a message; null when the record has none.
const TLinkList* PartLinks(const TOrvaneObject& dataAction)
{
    const TDataGroup* group = dataAction.GetDataGroup();
    const uint8_t* slot =
        group != nullptr ? group->FindLiveSlot(kActionParts, eValueLinkList) : nullptr;
    return slot != nullptr ? &LinkListValue(slot) : nullptr;
}

} // namespace

std::shared_ptr<TActionPartList> TActionPartList::Fetch(const TOrvaneObject& dataAction)
{
    const TDataGroup* group = dataAction.IsNull() ? nullptr : dataAction.GetDataGroup();
    // Without field storage there is no key to keep the list under, so it is made for this caller
    // alone.
    if (group == nullptr) {
        return std::make_shared<TActionPartList>(dataAction);
    }
    TKeptLists& lists = KeptLists();
    // The iterator is used again after the new list is built, so building a list must not insert
    // into the map or erase from it.
    const auto found = lists.find(group);
    if (found != lists.end() && found->second->IsCurrent(dataAction)) {
        return found->second;
    }
    auto list = std::make_shared<TActionPartList>(dataAction);
    // A link that did not resolve leaves no type group in m_partRevisions, so IsCurrent could not
    // notice its record being added later. Such a list is handed out but not kept, and the
    // outdated one under the same key goes too.
    if (!list->m_complete) {
        if (found != lists.end()) {
            lists.erase(found);
        }
        return list;
    }
    if (found != lists.end()) {
        found->second = list;
    } else {
        // Only a new key makes the map grow, so only this branch prunes. It does so before the
        // insertion, when the new list is not among those examined.
        PruneDeletedActions(lists);
        lists.emplace(group, list);
    }
    return list;
}

void TActionPartList::Clear()
{
    // The map is empty before the first list is destroyed: the lists move into a temporary, which
    // ends with this statement.
    TKeptLists().swap(KeptLists());
    g_pruneAt = 64;
    g_reportedMissingLinks.clear();
}

TActionPartList::TActionPartList(const TOrvaneObject& dataAction) : m_dataAction(dataAction)
{
    const TLinkList* links = PartLinks(dataAction);
    if (links == nullptr) {
        // No list the short way: the full fetch says what is wrong, and nothing is kept.
        m_complete = false;
        dataAction.GetSortedLinkList(kActionParts, m_parts);
        m_kept.resize(m_parts.size());
        return;
    }
    // Taken before any link is resolved, so a change to the action's type group during the build
    // leaves an older number here and the next Fetch builds again.
    m_actionRevision = dataAction.GetDataGroup()->GetTypeGroup()->GetRecordRevision();
    // As the full fetch does it: every link that resolves, stably sorted by sort index.
    TOrvane* project = dataAction.GetProject();
    for (const TLink& link : *links) {
        TOrvaneObject record;
        // One unresolved link does not end the build: the other parts are still listed, and only
        // the keeping is given up.
        if (project == nullptr || !project->ResolveLink(link.GetObjectLink(), record, false)) {
            m_complete = false;
            continue;
        }
        const TTypeGroup* typeGroup = record.GetDataGroup()->GetTypeGroup();
        if (typeGroup == nullptr) {
            m_complete = false;
        } else if (std::none_of(
                       m_partRevisions.begin(), m_partRevisions.end(),
                       [typeGroup](const auto& kept) { return kept.first == typeGroup; })) {
            // One entry per type group, with the revision seen at its first part. Ten parts of one
            // table give a single entry, so IsCurrent makes one comparison for them instead of
            // ten.
            m_partRevisions.emplace_back(typeGroup, typeGroup->GetRecordRevision());
        }
        // The handle is local to this pass of the loop, so the list takes its own copy, which the
        // destructor frees.
        ObjectVectorAppendCopy(m_parts, record);
    }
    // Parts with equal sort indices stay in the order of the link list: indices 2, 1, 1 give the
    // second link, the third, then the first.
    std::stable_sort(m_parts.begin(), m_parts.end(), LessBySortIndex);
    // Sized after the sort, since both vectors share positions. A fresh entry has no type group,
    // which makes the first Kept call read the part.
    m_kept.resize(m_parts.size());
}

TActionPartList::~TActionPartList()
{
    OwnedPointerVectorClear(m_parts);
}

bool TActionPartList::IsOfRecord(const TDataGroup* group) const
{
    return !m_dataAction.IsNull() && m_dataAction.GetDataGroup() == group;
}

bool TActionPartList::IsCurrent(const TOrvaneObject& dataAction) const
{
    // The data action exists, so its project and the project's type groups do.
    if (!m_complete || !IsOfRecord(dataAction.GetDataGroup()) ||
        dataAction.GetDataGroup()->GetTypeGroup()->GetRecordRevision() != m_actionRevision) {
        return false;
    }
    // An action without parts has no entries here and counts as current as long as its own type
    // group's revision holds.
    return std::all_of(m_partRevisions.begin(), m_partRevisions.end(), [](const auto& kept) {
        return kept.first->GetRecordRevision() == kept.second;
    });
}

// Reads the command and the integers anew and forgets what was known of the links. The entry is
// changed in place, so references that callers hold to it stay valid and show the new values.
void TActionPartList::Refresh(size_t position)
{
    TKeptPart& kept = m_kept[position];
    const TOrvaneObject& part = *m_parts[position];
    const TDataGroup* group = part.GetDataGroup();
    const TTypeGroup* typeGroup = group != nullptr ? group->GetTypeGroup() : nullptr;
    // Set first, so that a part without a type group keeps the marker and is read again at every
    // Kept call.
    kept.typeGroup = kNoTypeGroup;
    kept.revision = 0;
    if (typeGroup != nullptr) {
        auto found = std::find(m_typeGroups.begin(), m_typeGroups.end(), typeGroup);
        // The limit keeps the highest index at 65534, so no index equals the marker 0xFFFF. A part
        // whose type group finds no room keeps the marker. A type group added here also makes
        // ValuePartsHold false, because the sizes then differ.
        if (found == m_typeGroups.end() && m_typeGroups.size() < kNoTypeGroup) {
            found = m_typeGroups.insert(found, typeGroup);
        }
        if (found != m_typeGroups.end()) {
            kept.typeGroup = static_cast<uint16_t>(found - m_typeGroups.begin());
            kept.revision = typeGroup->GetRecordRevision();
        }
    }
    kept.command = part.GetInt(kPartCommand);
    // The integers only the short way, which has no messages; the rest at their use.
    kept.integerAKept =
        group != nullptr && group->ReadLiveScalar(kPartIntegerA, eValueInt, kept.integerA);
    kept.integerBKept =
        group != nullptr && group->ReadLiveScalar(kPartIntegerB, eValueInt, kept.integerB);
    // The entries of m_linked stay when the links are forgotten, so a link that still names the
    // same record finds its resolved handle again.
    kept.stateA = ELinkState::eUnread;
    kept.stateB = ELinkState::eUnread;
    kept.linksChecked = false;
}

int32_t TActionPartList::ReadInteger(size_t position, int32_t fieldId) const
{
    return m_parts[position]->GetInt(fieldId);
}

// Sorts the link field into one of the states once per Refresh; later calls return at once. It
// finds or creates the entry of m_linked but leaves its handle to ResolveLinked.
void TActionPartList::ReadLinkState(size_t position, TKeptPart& kept, bool isA)
{
    ELinkState& state = isA ? kept.stateA : kept.stateB;
    if (state != ELinkState::eUnread) {
        return;
    }
    const TDataGroup* group = m_parts[position]->GetDataGroup();
    const int32_t fieldId = isA ? kPartLinkA : kPartLinkB;
    const uint8_t* slot = group != nullptr ? group->FindLiveSlot(fieldId, eValueLink) : nullptr;
    if (slot == nullptr) {
        state = ELinkState::eFullWay;
        return;
    }
    const TLink& link = LinkValue(slot);
    if (link.HasFlagBit1() || link.GetObjectLink() == kNullObjectLink) {
        state = ELinkState::eNone;
        return;
    }
    TKeptLink& keptLink = isA ? kept.linkA : kept.linkB;
    // Parts that name the same record share one entry, so five parts that set one value need a
    // single handle and a single lookup in the project.
    const auto found =
        std::find_if(m_linked.begin(), m_linked.end(),
                     [&link](const TLinked& known) { return known.link == link.GetObjectLink(); });
    if (found != m_linked.end()) {
        keptLink.linked = &*found;
    } else {
        // Adding at the end of a deque leaves the existing elements where they are, so the
        // pointers held by other kept links and by m_valueParts stay valid.
        keptLink.linked = &m_linked.emplace_back();
        keptLink.linked->link = link.GetObjectLink();
    }
    state = ELinkState::eLinked;
}

bool TActionPartList::ResolveLinked(const TOrvaneObject& part, TLinked& linked) const
{
    // Resolved the first time, and again only when the record went, for one read in its place;
    // a link to no record resolves at every use, as the full way does.
    if (linked.handle.IsNull() &&
        (part.GetProject() == nullptr ||
         !part.GetProject()->ResolveLink(linked.link, linked.handle, false))) {
        linked.record = nullptr;
        return false;
    }
    // A handle that is not null skips the lookup in the project; the record is taken from it in
    // either case.
    linked.record = linked.handle.Resolve();
    return true;
}

TOrvaneObject* TActionPartList::FindLinkOfTableSlowly(size_t position, int32_t fieldId,
                                                      int32_t tableId)
{
    TOrvaneObject& part = *m_parts[position];
    if (fieldId != kPartLinkA && fieldId != kPartLinkB) {
        TOrvaneObject linked = LinkOfTable(part, fieldId, tableId);
        // The local handle ends with this call, so the caller gets the stored record behind it.
        return linked.IsNull() ? nullptr : linked.GetDataGroup()->GetOwner();
    }
    TKeptPart& kept = Kept(position);
    const bool isA = fieldId == kPartLinkA;
    ReadLinkState(position, kept, isA);
    const ELinkState state = isA ? kept.stateA : kept.stateB;
    if (state == ELinkState::eNone) {
        return nullptr;
    }
    if (state == ELinkState::eLinked) {
        TKeptLink& keptLink = isA ? kept.linkA : kept.linkB;
        if (!ResolveLinked(part, *keptLink.linked)) {
            keptLink.record = nullptr;
            return nullptr;
        }
        // Copied into the part's own entry, so that FindKeptLinkOfTable can answer the next read
        // by one comparison. The table is tested only afterwards: a caller asking for another
        // table gets null, but the record is kept all the same.
        keptLink.record = keptLink.linked->record;
        return keptLink.linked->link.tableId == tableId ? keptLink.record : nullptr;
    }
    TOrvaneObject found = LinkOfTable(part, fieldId, tableId);
    return found.IsNull() ? nullptr : found.GetDataGroup()->GetOwner();
}

void TActionPartList::ReportMissingLinks(size_t position)
{
    TKeptPart& kept = Kept(position);
    if (kept.linksChecked) [[likely]] {
        return;
    }
    // Refresh clears this mark, so after a change to the part's type group the links are looked at
    // again.
    kept.linksChecked = true;
    const TOrvaneObject& part = *m_parts[position];
    for (const bool isA : {true, false}) {
        ReadLinkState(position, kept, isA);
        // A link read the full way (a legacy slot) has no raw link to look at.
        if ((isA ? kept.stateA : kept.stateB) != ELinkState::eLinked) {
            continue;
        }
        TKeptLink& keptLink = isA ? kept.linkA : kept.linkB;
        if (ResolveLinked(part, *keptLink.linked)) {
            keptLink.record = keptLink.linked->record;
            continue;
        }
        const int32_t fieldId = isA ? kPartLinkA : kPartLinkB;
        // The key holds the field as well, so links A and B of one part can each give a warning,
        // while the same link gives only one until Clear.
        if (!g_reportedMissingLinks.emplace(part.GetObjectLink().objectId, fieldId).second) {
            continue;
        }
        const TObjectLink& missing = keptLink.linked->link;
        const TOrvane* project = part.GetProject();
        const wxString table =
            project != nullptr ? project->GetTablePluralName(missing.tableId, false) : wxString();
        // The message counts parts from 1, so position 0 reads as part 1. A table without a name
        // is given by its number.
        wxLogWarning("Action part %lld \"%s\" (id: %d) of the action \"%s\" (id: %d) links record "
                     "%d of table %s in its link %s (field %d), but the project has no such "
                     "record; the part runs without it.",
                     static_cast<long long>(position + 1), part.GetName(),
                     part.GetObjectLink().objectId, m_dataAction.GetName(),
                     m_dataAction.GetObjectLink().objectId, missing.objectId,
                     table.empty() ? wxString::Format("%d", missing.tableId) : table,
                     isA ? "A" : "B", fieldId);
    }
}

void TActionPartList::MakeValueParts()
{
    // Every position starts without a link, so a part skipped below makes FindValue return null
    // and takes the way of GetValueOperands.
    m_valueParts.assign(m_parts.size(), TValuePart{});
    for (size_t position = 0; position < m_parts.size(); ++position) {
        // Only parts that are value parts the short way are looked at further, so that making
        // the list says nothing about parts the step may never reach.
        const TDataGroup* group = m_parts[position]->GetDataGroup();
        int32_t command = -1;
        if (group == nullptr || !group->ReadLiveScalar(kPartCommand, eValueInt, command) ||
            command != SET_VALUE) {
            continue;
        }
        TKeptPart& kept = Kept(position);
        if (kept.command != SET_VALUE || !kept.integerAKept || !kept.integerBKept) {
            continue;
        }
        ReadLinkState(position, kept, true);
        ReadLinkState(position, kept, false);
        if (kept.stateA != ELinkState::eLinked || kept.stateB != ELinkState::eNone) {
            continue;
        }
        TLinked& linked = *kept.linkA.linked;
        // The table is compared first, so a link to another table is not looked up in the project
        // here.
        if (linked.link.tableId != eValues || !ResolveLinked(*m_parts[position], linked)) {
            continue;
        }
        kept.linkA.record = linked.record;
        m_valueParts[position] = TValuePart{&linked, kept.integerA, kept.integerB};
    }
    // Taken after the loop, because Kept may have added type groups during it and ValuePartsHold
    // expects one revision for each.
    m_valueRevisions.clear();
    for (const TTypeGroup* typeGroup : m_typeGroups) {
        m_valueRevisions.push_back(typeGroup->GetRecordRevision());
    }
}
