// The coherent radix sorter against std::stable_sort of the same keys: random, ordered,
// all-negative and mixed keys, equal keys, strided keys as in the particle block, a second sort
// that starts from the previous order, and the contract of Resize.
#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "graphics/RadixSorter.h"

namespace {

// Keys at the stride, as in the particle block (the other words hold other values).
std::vector<float> Spread(const std::vector<float>& keys, uint32_t stride)
{
    std::vector<float> block(keys.size() * stride, 12345.0f);
    for (size_t i = 0; i < keys.size(); ++i) {
        block[i * stride] = keys[i];
    }
    return block;
}

// The keys in the sorter's order must be the keys in std::stable_sort's order; with distinct
// keys the ranks must be the same too.
void ExpectSortedLikeStableSort(const TRadixSorter& sorter, const std::vector<float>& keys,
                                const std::vector<float>& block, uint32_t stride,
                                const std::string& label)
{
    std::vector<uint32_t> expected(keys.size());
    std::iota(expected.begin(), expected.end(), 0u);
    std::stable_sort(expected.begin(), expected.end(),
                     [&keys](uint32_t a, uint32_t b) { return keys[a] < keys[b]; });
    const uint32_t* ranks = sorter.GetRanks();
    ASSERT_NE(ranks, nullptr) << label;
    std::vector<float> sorted;
    std::vector<float> reference;
    std::vector<uint32_t> order;
    for (size_t i = 0; i < keys.size(); ++i) {
        ASSERT_EQ(ranks[i] % stride, 0u) << label;
        sorted.push_back(block[ranks[i]]);
        order.push_back(ranks[i] / stride);
        reference.push_back(keys[expected[i]]);
    }
    EXPECT_EQ(sorted, reference) << label;
    std::vector<float> unique = keys;
    std::sort(unique.begin(), unique.end());
    if (std::adjacent_find(unique.begin(), unique.end()) == unique.end()) {
        EXPECT_EQ(order, expected) << label;
    }
}

std::vector<float> RandomKeys(size_t count, float low, float high, uint32_t seed)
{
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> distribution(low, high);
    std::vector<float> keys(count);
    for (float& key : keys) {
        key = distribution(generator);
    }
    return keys;
}

TEST(RadixSorterTest, SortsLikeStableSort)
{
    std::vector<float> ascending(300);
    std::iota(ascending.begin(), ascending.end(), -150.0f);
    std::vector<float> descending(ascending.rbegin(), ascending.rend());
    std::vector<float> withEqualKeys = RandomKeys(500, -4.0f, 4.0f, 3);
    for (float& key : withEqualKeys) {
        key = static_cast<float>(static_cast<int32_t>(key));
    }
    struct TCase
    {
        const char* name;
        std::vector<float> keys;
    };
    const TCase cases[] = {
        {"random positive", RandomKeys(1000, 0.0f, 1000.0f, 1)},
        {"random mixed", RandomKeys(1000, -50.0f, 50.0f, 2)},
        {"all negative, spread over exponents", RandomKeys(1000, -1000.0f, -0.001f, 4)},
        // All share the top byte: the three lower passes, then the order reversed.
        {"all negative, one top byte", RandomKeys(700, -3.9f, -2.1f, 5)},
        {"descending", descending},
        {"equal keys", withEqualKeys},
        {"two keys", {2.0f, -1.0f}},
        {"zeros and tiny", {0.0f, -0.0f, 1e-30f, -1e-30f, 0.0f, 1e30f, -1e30f}},
    };
    for (uint32_t stride : {1u, 7u}) {
        for (const TCase& c : cases) {
            const std::vector<float> block = Spread(c.keys, stride);
            TRadixSorter sorter;
            const uint32_t count = static_cast<uint32_t>(c.keys.size());
            ASSERT_TRUE(sorter.Resize(count, count, stride));
            EXPECT_TRUE(sorter.Sort(block.data(), count)) << c.name;
            ExpectSortedLikeStableSort(sorter, c.keys, block, stride,
                                       std::string(c.name) + " stride " + std::to_string(stride));
        }
    }
}

TEST(RadixSorterTest, OrderedKeysAndSingleKeysLeaveTheRanksAlone)
{
    TRadixSorter sorter;
    ASSERT_TRUE(sorter.Resize(8, 5, 1));
    const std::vector<float> ordered = {-3.0f, -1.0f, 0.0f, 0.0f, 9.0f};
    EXPECT_FALSE(sorter.Sort(ordered.data(), 5));
    const std::vector<uint32_t> identity = {0, 1, 2, 3, 4};
    EXPECT_EQ(std::vector<uint32_t>(sorter.GetRanks(), sorter.GetRanks() + 5), identity);

    const std::vector<float> one = {4.0f};
    EXPECT_TRUE(sorter.Sort(one.data(), 1));
    EXPECT_TRUE(sorter.Sort(one.data(), 0));
    EXPECT_EQ(sorter.GetCount(), 5u);

    // More keys than the capacity, or no buffers at all: nothing is sorted.
    const std::vector<float> many(9, 1.0f);
    EXPECT_FALSE(sorter.Sort(many.data(), 9));
    TRadixSorter empty;
    EXPECT_FALSE(empty.Sort(many.data(), 3));
    EXPECT_EQ(empty.GetRanks(), nullptr);
}

TEST(RadixSorterTest, SecondSortStartsFromThePreviousOrder)
{
    std::vector<float> keys = RandomKeys(400, -10.0f, 10.0f, 7);
    TRadixSorter sorter;
    sorter.Resize(400, 400, 1);
    ASSERT_TRUE(sorter.Sort(keys.data(), 400));
    // Already sorted through the ranks: one walk, false.
    EXPECT_FALSE(sorter.Sort(keys.data(), 400));
    // The particles move a little; the order is repaired from where it was.
    std::mt19937 generator(8);
    std::uniform_real_distribution<float> move(-0.2f, 0.2f);
    for (float& key : keys) {
        key += move(generator);
    }
    EXPECT_TRUE(sorter.Sort(keys.data(), 400));
    const uint32_t* ranks = sorter.GetRanks();
    for (uint32_t i = 1; i < 400; ++i) {
        EXPECT_LE(keys[ranks[i - 1]], keys[ranks[i]]);
    }
    std::vector<uint32_t> seen(ranks, ranks + 400);
    std::sort(seen.begin(), seen.end());
    for (uint32_t i = 0; i < 400; ++i) {
        EXPECT_EQ(seen[i], i);
    }
}

TEST(RadixSorterTest, ResizeReportsChanges)
{
    TRadixSorter sorter;
    EXPECT_FALSE(sorter.Resize(0, 0, 5));
    EXPECT_EQ(sorter.GetRanks(), nullptr);
    EXPECT_TRUE(sorter.Resize(10, 3, 5));
    EXPECT_EQ(std::vector<uint32_t>(sorter.GetRanks(), sorter.GetRanks() + 3),
              (std::vector<uint32_t>{0, 5, 10}));
    // Room enough, same stride, same count: nothing to do.
    EXPECT_FALSE(sorter.Resize(10, 3, 5));
    EXPECT_FALSE(sorter.Resize(4, 3, 5));
    EXPECT_EQ(sorter.GetCapacity(), 10u);
    // Another count starts from storage order.
    EXPECT_TRUE(sorter.Resize(10, 4, 5));
    EXPECT_EQ(sorter.GetCount(), 4u);
    // Another stride keeps at least the capacity; a larger capacity grows.
    EXPECT_TRUE(sorter.Resize(6, 4, 7));
    EXPECT_EQ(sorter.GetCapacity(), 10u);
    EXPECT_EQ(sorter.GetStride(), 7u);
    EXPECT_EQ(sorter.GetRanks()[3], 21u);
    EXPECT_TRUE(sorter.Resize(20, 4, 7));
    EXPECT_EQ(sorter.GetCapacity(), 20u);
    // Counts above the capacity are cut to it.
    sorter.ResetRanks(50);
    EXPECT_EQ(sorter.GetCount(), 20u);
}

} // namespace
