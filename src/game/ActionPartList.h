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

#include "data/FieldsActions.h"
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
            return FindKeptLinkOfTable(position, Kept(position), fieldId == kPartLinkA, tableId);
        }
        return FindLinkOfTableSlowly(position, fieldId, tableId);
    }
    // What a SET_VALUE part reads, in its order: the value record at link A, then (only when
    // there is one) the value record at link B and the integers B and A.
    struct TValueOperands
    {
        TOrvaneObject* value = nullptr;
        const TOrvaneObject* other = nullptr;
        int32_t integerA = -1;
        int32_t integerB = -1;
    };
    TValueOperands GetValueOperands(size_t position, int32_t tableId)
    {
        TValueOperands operands;
        const TKeptPart& kept = Kept(position);
        operands.value = FindKeptLinkOfTable(position, kept, true, tableId);
        if (operands.value == nullptr) {
            return operands;
        }
        // The reads call nothing that changes parts (the slow one refreshes the kept values in
        // place), so the kept values still hold.
        operands.other = FindKeptLinkOfTable(position, kept, false, tableId);
        if (operands.other == nullptr) {
            operands.integerB =
                kept.integerBKept ? kept.integerB : ReadInteger(position, kPartIntegerB);
        }
        operands.integerA =
            kept.integerAKept ? kept.integerA : ReadInteger(position, kPartIntegerA);
        return operands;
    }
    // Whether the list was made for the record with this field storage, which still exists.
    bool IsOfRecord(const TDataGroup* group) const;
    // Warns about each link (A or B) of the part at a position inside the list that names a
    // record the project does not have, naming the part, its action and the missing record:
    // such a link reads as empty, and the part does what it does without its record. Each part
    // is reported once until the lists are cleared, however often it runs; the check itself is
    // made again only once a part of its type group changed.
    void ReportMissingLinks(size_t position);

private:
    struct TLinked;

public:
    // A value part a step may run without asking the list for each of its reads: a SET_VALUE
    // part whose link A names a value record and whose link B is empty, with its integers A (the
    // operation) and B (the operand) read the short way. Other parts have no link here.
    struct TValuePart
    {
        TLinked* linked = nullptr;
        int32_t operation = 0;
        int32_t operand = 0;
        // The value record the link names, as GetValueOperands finds it; null when the part is
        // no such value part or its record went (the part then takes GetValueOperands' way).
        TOrvaneObject* FindValue() const;
    };
    // The value parts by position in the list. They hold until a record of the parts' type
    // groups changes: whoever runs anything that may change records (a part other than a value
    // part, a listener) asks again before using them.
    const TValuePart* GetValueParts()
    {
        if (!ValuePartsHold()) [[unlikely]] {
            MakeValueParts();
        }
        return m_valueParts.data();
    }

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
    // A link the parts name and a handle on its record, resolved when first needed.
    struct TLinked
    {
        TObjectLink link;
        TOrvaneObject handle;
        // The record the handle resolved to when it was last resolved.
        TOrvaneObject* record = nullptr;
    };
    // What was read from a part while its type group's revision stays as it was then, small
    // because a step walks it for every part. The integers that could not be read the short way
    // are read the full way at every use; the links are read at their first use.
    // A link of a part that names one of m_linked, and the record its handle resolved to: the
    // way to it is short, since a step waits for it.
    struct TKeptLink
    {
        TLinked* linked = nullptr;
        TOrvaneObject* record = nullptr;
    };
    // Kept parts whose record is gone have no type group.
    static constexpr uint16_t kNoTypeGroup = 0xFFFF;
    // One cache line, because a step walks them all.
    struct alignas(64) TKeptPart
    {
        uint64_t revision = 0;
        TKeptLink linkA;
        TKeptLink linkB;
        int32_t command = -1;
        int32_t integerA = -1;
        int32_t integerB = -1;
        // The part's type group in m_typeGroups.
        uint16_t typeGroup = kNoTypeGroup;
        bool integerAKept = false;
        bool integerBKept = false;
        ELinkState stateA = ELinkState::eUnread;
        ELinkState stateB = ELinkState::eUnread;
        // ReportMissingLinks has looked at the links since the part was last read.
        bool linksChecked = false;
    };

    TKeptPart& Kept(size_t position)
    {
        TKeptPart& kept = m_kept[position];
        if (kept.typeGroup == kNoTypeGroup ||
            kept.revision != m_typeGroups[kept.typeGroup]->GetRecordRevision()) [[unlikely]] {
            Refresh(position);
        }
        return kept;
    }
    void Refresh(size_t position);
    TOrvaneObject* FindKeptLinkOfTable(size_t position, const TKeptPart& kept, bool isA,
                                       int32_t tableId)
    {
        const ELinkState state = isA ? kept.stateA : kept.stateB;
        if (state == ELinkState::eNone) {
            return nullptr;
        }
        if (state == ELinkState::eLinked) {
            // The record the handle resolved to, as long as the handle still does.
            const TKeptLink& link = isA ? kept.linkA : kept.linkB;
            if (link.linked->handle.Resolve() == link.record) [[likely]] {
                return link.linked->link.tableId == tableId ? link.record : nullptr;
            }
        }
        return FindLinkOfTableSlowly(position, isA ? kPartLinkA : kPartLinkB, tableId);
    }
    int32_t ReadInteger(size_t position, int32_t fieldId) const;
    // Reads the link the first time, resolves a link whose record went, and takes LinkOfTable's
    // way for everything else.
    TOrvaneObject* FindLinkOfTableSlowly(size_t position, int32_t fieldId, int32_t tableId);
    // Whether the data action's part list still resolves to these parts in this order.
    bool IsCurrent(const TOrvaneObject& dataAction) const;
    // Reads what the link field of a kept part holds the first time, without any message.
    void ReadLinkState(size_t position, TKeptPart& kept, bool isA);
    // Resolves a link's handle when it is null; false when it names no record.
    bool ResolveLinked(const TOrvaneObject& part, TLinked& linked) const;
    bool ValuePartsHold() const
    {
        if (m_valueParts.size() != m_parts.size() ||
            m_valueRevisions.size() != m_typeGroups.size()) {
            return false;
        }
        for (size_t i = 0; i < m_typeGroups.size(); ++i) {
            if (m_typeGroups[i]->GetRecordRevision() != m_valueRevisions[i]) {
                return false;
            }
        }
        return true;
    }
    void MakeValueParts();

    TOrvaneObject m_dataAction;
    // Every link of the part list resolved when the list was made; else it is never kept.
    bool m_complete = true;
    // The revisions the list was made at: the data action's type group and the parts' ones.
    uint64_t m_actionRevision = 0;
    std::vector<std::pair<const TTypeGroup*, uint64_t>> m_partRevisions;
    // The type groups of the kept parts.
    std::vector<const TTypeGroup*> m_typeGroups;
    TObjectVector m_parts;
    // By position in m_parts.
    std::vector<TKeptPart> m_kept;
    // The links the parts named, once each. The handles register their addresses, so they
    // never move.
    std::deque<TLinked> m_linked;
    // By position in m_parts, made at the revisions of m_typeGroups in m_valueRevisions.
    std::vector<TValuePart> m_valueParts;
    std::vector<uint64_t> m_valueRevisions;
};

inline TOrvaneObject* TActionPartList::TValuePart::FindValue() const
{
    if (linked == nullptr) {
        return nullptr;
    }
    TOrvaneObject* value = linked->handle.Resolve();
    return value == linked->record ? value : nullptr;
}
