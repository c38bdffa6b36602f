// The project's link index: one entry {referrer, target, field id} for every plain link that a
// record holds, kept in target order so that the links pointing at a record are found with one
// bisection. While a file is read the reader appends entries without search and the index is
// sorted once afterwards; until then it has a sorted head and an unsorted tail. The project owns
// the one index; main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "data/ObjectLink.h"

// Five 32-bit integers. In the link index the first link is the referrer (the record whose field
// holds the link), the second the target; in the project's pending parent entries the first link
// is the parent, the second the child.
struct TLinkIndexEntry
{
    TObjectLink first;
    TObjectLink second;
    int32_t fieldId = -1;

    // Three-way order of the link index: target table, target object, referrer table, referrer
    // object, field id, each ascending. Negative, 0 or positive.
    static int32_t Compare(const TLinkIndexEntry& a, const TLinkIndexEntry& b);

    bool operator==(const TLinkIndexEntry&) const = default;
};

class TLinkIndex
{
public:
    // Adds an entry. A sorted add on a fully sorted index bisects and inserts in place, refusing an
    // equal entry. A plain append (the reader's way) goes to the end; when it is the first entry
    // out of place, the old length is recorded as the sorted head. While the tail is unsorted a
    // sorted add appends too, unless an equal entry is already there.
    void Add(const TLinkIndexEntry& entry, bool sorted);
    // Removes the entry: bisects the sorted head, then searches the unsorted tail linearly and
    // drops every copy the reader may have appended there. False when there was none.
    bool Remove(const TLinkIndexEntry& entry);
    // Appends every entry whose target is the given record, in index order. Sorts an index with
    // an unsorted tail first, so that the search sees every entry.
    void CollectReferrers(const TObjectLink& target, std::vector<TLinkIndexEntry>& entries);
    // Drops every entry whose referrer is the given record (a linear scan, for repairs only).
    void RemoveReferrer(const TObjectLink& referrer);
    // Sorts the whole index, drops duplicate entries and marks it fully sorted.
    void Sort();
    void Clear();

    const std::vector<TLinkIndexEntry>& Entries() const { return m_entries; }
    size_t Size() const { return m_entries.size(); }
    // -1 when the whole index is sorted and free of duplicates, else the length of the sorted
    // head.
    int32_t GetSortedPartLength() const { return m_sortedPart; }

private:
    size_t SortedCount() const;
    // Bisects [0, count) for the entry; true and its position when found, else false and the
    // position of the first greater entry.
    bool Bisect(const TLinkIndexEntry& entry, size_t count, size_t& position) const;
    void NoteTailGone();

    std::vector<TLinkIndexEntry> m_entries;
    int32_t m_sortedPart = -1;
};
