#include "game/ActionPartList.h"

#include <algorithm>
#include <unordered_map>

#include "control/GameFields.h"
#include "data/DataGroup.h"
#include "data/Link.h"
#include "data/LinkOfTable.h"
#include "data/Orvane.h"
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
    if (group == nullptr) {
        return std::make_shared<TActionPartList>(dataAction);
    }
    TKeptLists& lists = KeptLists();
    const auto found = lists.find(group);
    if (found != lists.end() && found->second->IsCurrent(dataAction)) {
        return found->second;
    }
    auto list = std::make_shared<TActionPartList>(dataAction);
    if (!list->m_complete) {
        if (found != lists.end()) {
            lists.erase(found);
        }
        return list;
    }
    if (found != lists.end()) {
        found->second = list;
    } else {
        PruneDeletedActions(lists);
        lists.emplace(group, list);
    }
    return list;
}

void TActionPartList::Clear()
{
    TKeptLists().swap(KeptLists());
    g_pruneAt = 64;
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
    m_actionRevision = dataAction.GetDataGroup()->GetTypeGroup()->GetRecordRevision();
    // As the full fetch does it: every link that resolves, stably sorted by sort index.
    TOrvane* project = dataAction.GetProject();
    for (const TLink& link : *links) {
        TOrvaneObject record;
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
            m_partRevisions.emplace_back(typeGroup, typeGroup->GetRecordRevision());
        }
        ObjectVectorAppendCopy(m_parts, record);
    }
    std::stable_sort(m_parts.begin(), m_parts.end(), LessBySortIndex);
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
    return std::all_of(m_partRevisions.begin(), m_partRevisions.end(), [](const auto& kept) {
        return kept.first->GetRecordRevision() == kept.second;
    });
}

void TActionPartList::Refresh(size_t position)
{
    TKeptPart& kept = m_kept[position];
    const TOrvaneObject& part = *m_parts[position];
    const TDataGroup* group = part.GetDataGroup();
    const TTypeGroup* typeGroup = group != nullptr ? group->GetTypeGroup() : nullptr;
    kept.typeGroup = kNoTypeGroup;
    kept.revision = 0;
    if (typeGroup != nullptr) {
        auto found = std::find(m_typeGroups.begin(), m_typeGroups.end(), typeGroup);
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
    kept.stateA = ELinkState::eUnread;
    kept.stateB = ELinkState::eUnread;
}

int32_t TActionPartList::ReadInteger(size_t position, int32_t fieldId) const
{
    return m_parts[position]->GetInt(fieldId);
}

TOrvaneObject* TActionPartList::FindLinkOfTableSlowly(size_t position, int32_t fieldId,
                                                      int32_t tableId)
{
    TOrvaneObject& part = *m_parts[position];
    if (fieldId != kPartLinkA && fieldId != kPartLinkB) {
        TOrvaneObject linked = LinkOfTable(part, fieldId, tableId);
        return linked.IsNull() ? nullptr : linked.GetDataGroup()->GetOwner();
    }
    TKeptPart& kept = Kept(position);
    const bool isA = fieldId == kPartLinkA;
    ELinkState& state = isA ? kept.stateA : kept.stateB;
    TKeptLink& keptLink = isA ? kept.linkA : kept.linkB;
    if (state == ELinkState::eUnread) {
        const TDataGroup* group = part.GetDataGroup();
        const uint8_t* slot = group != nullptr ? group->FindLiveSlot(fieldId, eValueLink) : nullptr;
        if (slot == nullptr) {
            state = ELinkState::eFullWay;
        } else if (const TLink& link = LinkValue(slot);
                   link.HasFlagBit1() || link.GetObjectLink() == kNullObjectLink) {
            state = ELinkState::eNone;
            return nullptr;
        } else {
            const auto found =
                std::find_if(m_linked.begin(), m_linked.end(), [&link](const TLinked& known) {
                    return known.link == link.GetObjectLink();
                });
            if (found != m_linked.end()) {
                keptLink.linked = &*found;
            } else {
                keptLink.linked = &m_linked.emplace_back();
                keptLink.linked->link = link.GetObjectLink();
            }
            state = ELinkState::eLinked;
        }
    }
    if (state == ELinkState::eLinked) {
        TOrvaneObject& handle = keptLink.linked->handle;
        // Resolved the first time, and again only when the record went, for one read in its
        // place; a link to no record resolves at every use, as the full way does.
        if (handle.IsNull() &&
            (part.GetProject() == nullptr ||
             !part.GetProject()->ResolveLink(keptLink.linked->link, handle, false))) {
            keptLink.record = nullptr;
            return nullptr;
        }
        keptLink.record = handle.Resolve();
        return keptLink.linked->link.tableId == tableId ? keptLink.record : nullptr;
    }
    TOrvaneObject found = LinkOfTable(part, fieldId, tableId);
    return found.IsNull() ? nullptr : found.GetDataGroup()->GetOwner();
}
