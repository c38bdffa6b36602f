/*
 * Sorts float keys by moving 32-bit ranks, while the keys stay where they are. Sort first walks
 * the keys in the current order and stops there if none is out of place. Otherwise it counts all
 * four key bytes at once, then distributes the ranks from the lowest byte to the highest, swapping
 * the two rank buffers after each pass. Resize, ResetRanks and Reallocate keep the buffers, count
 * and stride that Sort relies on, so the stride must be set through them before sorting.
 */
#include "graphics/RadixSorter.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>
#include <wx/log.h>

namespace {

// Copies the float's bits unchanged: 1.0f gives 0x3F800000. For keys without a sign bit, a larger
// value has larger bits, which lets the sort compare bytes.
uint32_t KeyBits(const float* keys, uint32_t rank)
{
    uint32_t bits;
    std::memcpy(&bits, keys + rank, sizeof(bits));
    return bits;
}

} // namespace

bool TRadixSorter::Resize(uint32_t capacity, uint32_t count, uint32_t stride)
{
    if (capacity == 0) {
        return false;
    }
    if (m_capacity >= capacity && m_stride == stride) {
        if (m_count == count) {
            return false;
        }
        ResetRanks(count);
        return true;
    }
    // A new stride makes the stored offsets useless, but the room is kept: 50 keys asked for with
    // a capacity of 100 still gets 100.
    if (m_stride != stride) {
        capacity = std::max(capacity, m_capacity);
    }
    Reallocate(capacity, count, stride);
    return true;
}

void TRadixSorter::ResetRanks(uint32_t count)
{
    if (!m_ranks) {
        return;
    }
    m_count = std::min(count, m_capacity);
    for (uint32_t i = 0; i < m_count; ++i) {
        m_ranks[i] = i * m_stride;
    }
}

void TRadixSorter::Reallocate(uint32_t capacity, uint32_t count, uint32_t stride)
{
    if (capacity == m_capacity && count == m_count && stride == m_stride && m_ranks) {
        return;
    }
    // The sorter is emptied before anything can fail, so both early returns below leave capacity
    // and count at 0.
    m_ranks.reset();
    m_scratch.reset();
    m_capacity = 0;
    m_count = 0;
    m_stride = stride;
    // A rank is a word offset into the keys' block; beyond 32 bits it could not be stored.
    const uint64_t lastOffset = capacity == 0 ? 0 : uint64_t{capacity - 1} * stride;
    if (lastOffset > UINT32_MAX) {
        wxLogError("The drawing order of %u particles cannot be kept.", capacity);
        return;
    }
    m_ranks.reset(new (std::nothrow) uint32_t[capacity]);
    m_scratch.reset(new (std::nothrow) uint32_t[capacity]);
    // Sort needs both buffers, so a single successful allocation is given back as well.
    if (!m_ranks || !m_scratch) {
        m_ranks.reset();
        m_scratch.reset();
        wxLogError("Could not reserve memory for the drawing order of %u particles.", capacity);
        return;
    }
    m_capacity = capacity;
    ResetRanks(count);
}

bool TRadixSorter::Sort(const float* keys, uint32_t count)
{
    if (count < 2) {
        return true;
    }
    if (!m_ranks || count > m_capacity) {
        return false;
    }
    // The ranks must be exactly the multiples of the stride below count times stride; an order
    // kept for another count would miss keys or reach past them.
    if (count != m_count) {
        ResetRanks(count);
    }

    // An order that still holds costs one walk. The byte histograms count every key whatever
    // the walk found, so they are counted in a pass of their own once the order is broken.
    const uint32_t* ranks = m_ranks.get();
    float previous = keys[ranks[0]];
    uint32_t i = 1;
    for (; i < count; ++i) {
        const float key = keys[ranks[i]];
        if (key < previous) {
            break;
        }
        previous = key;
    }
    if (i == count) {
        return false;
    }
    std::memset(m_histograms, 0, sizeof(m_histograms));
    for (uint32_t k = 0; k < count; ++k) {
        const uint32_t bits = KeyBits(keys, k * m_stride);
        ++m_histograms[0][bits & 0xFF];
        ++m_histograms[1][(bits >> 8) & 0xFF];
        ++m_histograms[2][(bits >> 16) & 0xFF];
        ++m_histograms[3][bits >> 24];
    }

    // Top bytes from 128 up have the sign bit set, so this sum is also the position of the first
    // non-negative key.
    uint32_t negatives = 0;
    for (uint32_t b = 128; b < 256; ++b) {
        negatives += m_histograms[3][b];
    }

    const uint32_t firstBits = KeyBits(keys, 0);
    for (uint32_t pass = 0; pass < 3; ++pass) {
        const uint32_t shift = pass * 8;
        const uint32_t* histogram = m_histograms[pass];
        // When every key shares this byte, the pass would copy the order unchanged. Checking the
        // first key's bucket is enough to tell.
        if (histogram[(firstBits >> shift) & 0xFF] == count) {
            continue;
        }
        m_offsets[0] = 0;
        for (uint32_t b = 1; b < 256; ++b) {
            m_offsets[b] = m_offsets[b - 1] + histogram[b - 1];
        }
        uint32_t* scratch = m_scratch.get();
        const uint32_t* current = m_ranks.get();
        // Walking in the current order keeps ties as the lower bytes left them, which the
        // following passes depend on.
        for (uint32_t r = 0; r < count; ++r) {
            const uint32_t rank = current[r];
            scratch[m_offsets[(KeyBits(keys, rank) >> shift) & 0xFF]++] = rank;
        }
        std::swap(m_ranks, m_scratch);
    }

    // The top byte holds the sign: negative keys go first, in reverse order of their bits.
    const uint32_t* histogram = m_histograms[3];
    const uint32_t firstTop = firstBits >> 24;
    const uint32_t* current = m_ranks.get();
    uint32_t* scratch = m_scratch.get();
    if (histogram[firstTop] == count) {
        if (firstTop < 128) {
            return true;
        }
        // All keys are negative here and stand by rising magnitude after the lower passes, so
        // reversing them gives ascending values.
        for (uint32_t r = 0; r < count; ++r) {
            scratch[r] = current[count - 1 - r];
        }
    } else {
        m_offsets[0] = negatives;
        for (uint32_t b = 1; b < 128; ++b) {
            m_offsets[b] = m_offsets[b - 1] + histogram[b - 1];
        }
        m_offsets[255] = 0;
        for (uint32_t b = 254; b >= 128; --b) {
            m_offsets[b] = m_offsets[b + 1] + histogram[b + 1];
        }
        // Turns each negative bucket's start into its end, because these buckets are filled
        // backwards. With -1.0 (top byte 0xBF) and -2.0 (0xC0), the ends are 2 and 1, so -2.0
        // lands at 0 and -1.0 at 1.
        for (uint32_t b = 128; b < 256; ++b) {
            m_offsets[b] += histogram[b];
        }
        for (uint32_t r = 0; r < count; ++r) {
            const uint32_t rank = current[r];
            const uint32_t top = KeyBits(keys, rank) >> 24;
            if (top < 128) {
                scratch[m_offsets[top]++] = rank;
            } else {
                scratch[--m_offsets[top]] = rank;
            }
        }
    }
    std::swap(m_ranks, m_scratch);
    return true;
}
