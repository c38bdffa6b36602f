// Orders particles back to front by a float key with a byte-wise radix sort that starts from the
// previous order: particles move little between steps, so an order that still holds costs one
// walk over the keys and bytes that all keys share cost no pass. The sorter owns its two rank
// buffers and keeps them between sorts; the ranks it returns stay valid until the next call that
// changes them. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

class TRadixSorter
{
public:
    TRadixSorter() = default;
    TRadixSorter(const TRadixSorter&) = delete;
    TRadixSorter& operator=(const TRadixSorter&) = delete;

    // Makes room for capacity keys at the stride (in 32-bit words). Capacity 0: false. With
    // enough room at the same stride: false when the count is the stored one, else the ranks
    // start again in storage order and the result is true. Otherwise the buffers are made again
    // (a new stride keeps at least the old capacity) and the result is true.
    bool Resize(uint32_t capacity, uint32_t count, uint32_t stride);
    // Sorts count keys, keys[rank] being the key of rank, ascending. Below 2 keys: true, ranks
    // untouched. When the ranks already put the keys in order: false, ranks untouched. A count
    // that differs from the stored one starts from storage order, else from the previous order.
    // Without buffers, or with more keys than the capacity, nothing is sorted and the result is
    // false.
    bool Sort(const float* keys, uint32_t count);
    // With buffers: the count is stored and rank i becomes i x stride. A count above the
    // capacity is cut to the capacity.
    void ResetRanks(uint32_t count);
    // Nothing when all three equal the stored values; else new buffers of capacity entries and
    // ranks in storage order. When they cannot be had, the error is logged and the sorter is left
    // empty (capacity 0, no ranks).
    void Reallocate(uint32_t capacity, uint32_t count, uint32_t stride);

    // The current ranks (word offsets of the keys, first = smallest key); null while the sorter
    // has no buffers.
    const uint32_t* GetRanks() const { return m_ranks.get(); }
    uint32_t GetCapacity() const { return m_capacity; }
    uint32_t GetCount() const { return m_count; }
    uint32_t GetStride() const { return m_stride; }

private:
    std::unique_ptr<uint32_t[]> m_ranks;
    std::unique_ptr<uint32_t[]> m_scratch;
    uint32_t m_capacity = 0;
    uint32_t m_count = 0;
    uint32_t m_stride = 0;
    uint32_t m_histograms[4][256] = {};
    uint32_t m_offsets[256] = {};
};
