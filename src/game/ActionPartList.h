// The sorted part list of a data action, kept from one step to the next. Fetching and sorting an
// action's parts at every step costs far more than running most of them, and a game runs the
// same actions again and again, so the list of each data action is kept and used again while the
// action's part links, and the records and sort indices they name, are what they were when the
// list was made (their type groups' revisions tell): a step always sees what a fresh fetch would
// give. The same way, what the interpreter reads of each part, its command, integers and the
// records its links A and B name, is read again only once a part of its type group changed.
// Fetch shares a kept list; whoever holds it may use it while nested steps replace the kept one.
// The list owns its part handles, which go null when their records are deleted. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "control/GameFields.h"
#include "data/ObjectLink.h"
#include "data/ObjectVector.h"
#include "data/OrvaneObject.h"
#include "data/TypeGroup.h"

class TActionPartList
{
public:
    // The parts of the data action's part list (its link list of parts) in sort order, as
    // TOrvaneObject::GetSortedLinkList gives them; empty for a null record.
    static std::shared_ptr<TActionPartList> Fetch(const TOrvaneObject& dataAction);
    // Lets go of every kept list; the lists held elsewhere stay usable.
    static void Clear();

    explicit TActionPartList(const TOrvaneObject& dataAction);
    ~TActionPartList();
    TActionPartList(const TActionPartList&) = delete;
    TActionPartList& operator=(const TActionPartList&) = delete;

    const TObjectVector& GetParts() const { return m_parts; }
    // The command and the integers A and B of the part at a position inside the list, as
    // TOrvaneObject::GetInt reads them now.
    int32_t GetCommand(size_t position) { return Kept(position).command; }
    int32_t GetIntegerA(size_t position)
    {
        const TKeptPart& kept = Kept(position);
        return kept.integerAKept ? kept.integerA : ReadInteger(position, kPartIntegerA);
    }
    int32_t GetIntegerB(size_t position)
    {
        const TKeptPart& kept = Kept(position);
        return kept.integerBKept ? kept.integerB : ReadInteger(position, kPartIntegerB);
    }
    // The stored record that the link field (A or B) of the part at a position inside the list
    // names when it is a record of the table, as LinkOfTable finds it now; null when LinkOfTable
    // would give a null handle. Other fields take LinkOfTable's way every time.
    TOrvaneObject* FindLinkOfTable(size_t position, int32_t fieldId, int32_t tableId)
    {
        if (fieldId == kPartLinkA || fieldId == kPartLinkB) [[likely]] {
            const TKeptPart& kept = Kept(position);
            const TKeptLink& link = fieldId == kPartLinkA ? kept.linkA : kept.linkB;
            if (link.state == ELinkState::eNone) {
                return nullptr;
            }
            if (link.state == ELinkState::eLinked) {
                // A handle that lost its record resolves to itself.
                TOrvaneObject& handle = m_linked[static_cast<size_t>(link.linked)];
                TOrvaneObject* record = handle.Resolve();
                if (record != &handle) [[likely]] {
                    return link.tableId == tableId ? record : nullptr;
                }
            }
        }
        return FindLinkOfTableSlowly(position, fieldId, tableId);
    }
    // Whether the list was made for the record with this field storage, which still exists.
    bool IsOfRecord(const TDataGroup* group) const;

private:
    // How a part's link field was found when it was last read.
    enum class ELinkState : uint8_t
    {
        eUnread,
        // The empty or the any link.
        eNone,
        // Not the short way: LinkOfTable with its messages, every time.
        eFullWay,
        // A link to one of m_linked.
        eLinked,
    };
    struct TKeptLink
    {
        ELinkState state = ELinkState::eUnread;
        // The table of the linked record and its place in m_linked.
        int32_t tableId = -1;
        int32_t linked = -1;
    };
    // What was read from a part while its type group's revision stays as it was then. The
    // integers that could not be read the short way are read the full way at every use.
    struct TKeptPart
    {
        const TTypeGroup* typeGroup = nullptr;
        uint64_t revision = 0;
        int32_t command = -1;
        int32_t integerA = -1;
        int32_t integerB = -1;
        bool integerAKept = false;
        bool integerBKept = false;
        TKeptLink linkA;
        TKeptLink linkB;
    };

    TKeptPart& Kept(size_t position)
    {
        TKeptPart& kept = m_kept[position];
        if (kept.typeGroup == nullptr || kept.revision != kept.typeGroup->GetRecordRevision())
            [[unlikely]] {
            Refresh(position);
        }
        return kept;
    }
    void Refresh(size_t position);
    int32_t ReadInteger(size_t position, int32_t fieldId) const;
    // Reads the link the first time, resolves a link whose record went, and takes LinkOfTable's
    // way for everything else.
    TOrvaneObject* FindLinkOfTableSlowly(size_t position, int32_t fieldId, int32_t tableId);
    // Whether the data action's part list still resolves to these parts in this order.
    bool IsCurrent(const TOrvaneObject& dataAction) const;

    TOrvaneObject m_dataAction;
    // Every link of the part list resolved when the list was made; else it is never kept.
    bool m_complete = true;
    // The revisions the list was made at: the data action's type group and the parts' ones.
    uint64_t m_actionRevision = 0;
    std::vector<std::pair<const TTypeGroup*, uint64_t>> m_partRevisions;
    TObjectVector m_parts;
    // By position in m_parts.
    std::vector<TKeptPart> m_kept;
    // Handles on the records the parts' links named, once each, and those links. The handles
    // register their addresses, so they never move.
    std::deque<TOrvaneObject> m_linked;
    std::vector<TObjectLink> m_linkedLinks;
};
