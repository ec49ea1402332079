// SPDX-License-Identifier: GPL-3.0-or-later

#include "base/open_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/large_buffer.h"

namespace veldane {

namespace {

// A key (from 1; 0 marks an empty slot), a value counted on it and the hash it was added with.
struct CTestSlot {
    std::uint32_t key = 0;
    std::uint32_t value = 0;
    std::uint64_t hash = 0;
};

template <typename ProbeType, std::size_t kNumerator, std::size_t kDenominator,
          typename AllocatorType = std::allocator<CTestSlot>>
struct CTestTraits {
    using Slot = CTestSlot;
    using Allocator = AllocatorType;
    using Probe = ProbeType;
    static constexpr std::size_t kMinSlots = 8;
    static constexpr std::size_t kLoadNumerator = kNumerator;
    static constexpr std::size_t kLoadDenominator = kDenominator;

    static bool IsEmpty(const CTestSlot& slot) noexcept { return slot.key == 0; }
    static std::uint64_t HashOf(const CTestSlot& slot) noexcept { return slot.hash; }
};

using CLinear = CTestTraits<CLinearProbe, 7, 10>;
using CLinearHalf = CTestTraits<CLinearProbe, 1, 2>;
using CTriangular = CTestTraits<CTriangularProbe, 7, 10>;
using CLinearHuge = CTestTraits<CLinearProbe, 7, 10, CHugePageAllocator<CTestSlot>>;

// splitmix64's finaliser: every bit of the key reaches the low bits.
std::uint64_t GoodHash(std::uint32_t key)
{
    std::uint64_t h = key + 0x9E3779B97F4A7C15ull;
    h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
    h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
    return h ^ (h >> 31);
}

// Hashes that make keys meet: all in one slot, all in the last slot (so that probes wrap
// around the end of the array), in four slots, and a hash whose low bits, which pick the slot,
// are all zero.
struct CHashCase {
    const char* name;
    std::uint64_t (*hash)(std::uint32_t key);
};
const CHashCase kHashCases[] = {
    {"good", GoodHash},
    {"one slot", [](std::uint32_t) -> std::uint64_t { return 0; }},
    {"last slot", [](std::uint32_t) -> std::uint64_t { return ~std::uint64_t{0}; }},
    {"four slots", [](std::uint32_t key) -> std::uint64_t { return key % 4; }},
    {"high bits only", [](std::uint32_t key) -> std::uint64_t { return std::uint64_t{key} << 40; }},
};

// Adds `key` with `hash`, or finds it; counts one on its value. Returns whether it was added.
template <typename Traits>
bool Count(COpenTable<Traits>& table, std::uint32_t key, std::uint64_t hash)
{
    auto [slot, added] = table.FindOrAdd(
        hash, [key](const CTestSlot& s) { return s.key == key; },
        [&](CTestSlot& s) {
            EXPECT_EQ(s.key, 0u);
            EXPECT_EQ(s.value, 0u);
            s.key = key;
            s.hash = hash;
        });
    EXPECT_EQ(slot->key, key);
    ++slot->value;
    return added;
}

// The value of `key`, or -1 when the table does not have it.
template <typename Traits>
long long ValueOf(const COpenTable<Traits>& table, std::uint32_t key, std::uint64_t hash)
{
    const CTestSlot* slot = table.Find(hash, [key](const CTestSlot& s) { return s.key == key; });
    return slot ? static_cast<long long>(slot->value) : -1;
}

// The keys in the order of the array.
template <typename Traits>
std::vector<std::uint32_t> KeysInOrder(const COpenTable<Traits>& table)
{
    std::vector<std::uint32_t> keys;
    table.ForEach([&](const CTestSlot& s) { keys.push_back(s.key); });
    return keys;
}

template <typename Traits>
class OpenTableTest : public testing::Test {
};

struct CTraitsNames {
    template <typename T>
    static std::string GetName(int)
    {
        if (std::is_same_v<T, CLinear>) return "Linear";
        if (std::is_same_v<T, CLinearHalf>) return "LinearHalf";
        if (std::is_same_v<T, CTriangular>) return "Triangular";
        return "LinearHugePages";
    }
};
using AllTraits = testing::Types<CLinear, CLinearHalf, CTriangular, CLinearHuge>;
TYPED_TEST_SUITE(OpenTableTest, AllTraits, CTraitsNames);

TYPED_TEST(OpenTableTest, AnEmptyTableHasNoArrayAndFindsNothing)
{
    COpenTable<TypeParam> table;
    EXPECT_EQ(table.Size(), 0u);
    EXPECT_EQ(table.Capacity(), 0u);
    EXPECT_EQ(table.Home(12345), 0u);
    table.Prefetch(12345);
    EXPECT_EQ(ValueOf(table, 1, GoodHash(1)), -1);
    table.ForEach([](const CTestSlot&) { ADD_FAILURE() << "an empty table has no keys"; });
}

// The array doubles from 8 slots exactly when one key more would pass the load limit, worked
// out here in floating point: 7/10 of 8, 16, 32... slots hold 5, 11, 22, 44, 89, 179 keys; half
// of them 4, 8, 16, 32, 64, 128.
TYPED_TEST(OpenTableTest, TheArrayDoublesWhenOneKeyMoreWouldPassTheLoadLimit)
{
    const double load =
        static_cast<double>(TypeParam::kLoadNumerator) / TypeParam::kLoadDenominator;
    COpenTable<TypeParam> table;
    for (std::uint32_t key = 1; key <= 200; ++key) {
        ASSERT_TRUE(Count(table, key, GoodHash(key)));
        std::size_t expected = 8;
        while (static_cast<double>(key) > load * static_cast<double>(expected)) expected *= 2;
        ASSERT_EQ(table.Capacity(), expected) << "after key " << key;
        ASSERT_EQ(table.Size(), key);
    }
    EXPECT_EQ(table.Home(0x1234567), 0x1234567u % table.Capacity());
}

TYPED_TEST(OpenTableTest, KeysThatMeetAreAllKeptAndFoundThroughGrowth)
{
    for (const CHashCase& hashCase : kHashCases) {
        SCOPED_TRACE(hashCase.name);
        COpenTable<TypeParam> table;
        constexpr std::uint32_t kKeys = 600;
        for (std::uint32_t key = 1; key <= kKeys; ++key) {
            // Each key is counted `key % 3 + 1` times, the repeats after later keys came in.
            ASSERT_TRUE(Count(table, key, hashCase.hash(key)));
            if (key > 2) {
                ASSERT_FALSE(Count(table, key - 2, hashCase.hash(key - 2)));
            }
        }
        ASSERT_EQ(table.Size(), kKeys);
        for (std::uint32_t key = 1; key <= kKeys; ++key) {
            const long long expected = key <= kKeys - 2 ? 2 : 1;
            ASSERT_EQ(ValueOf(table, key, hashCase.hash(key)), expected) << "key " << key;
        }
        // Keys never added, with hashes that lead into the runs of the added ones.
        for (std::uint32_t key = kKeys + 1; key <= kKeys + 50; ++key)
            EXPECT_EQ(ValueOf(table, key, hashCase.hash(key)), -1) << "key " << key;
        std::vector<std::uint32_t> keys = KeysInOrder(table);
        std::sort(keys.begin(), keys.end());
        ASSERT_EQ(keys.size(), kKeys);
        for (std::uint32_t i = 0; i < kKeys; ++i) ASSERT_EQ(keys[i], i + 1);
    }
}

// Keys with the same hash are told apart by the test of the slot alone.
TYPED_TEST(OpenTableTest, KeysWithTheSameHashStayApart)
{
    COpenTable<TypeParam> table;
    EXPECT_TRUE(Count(table, 1, 77));
    EXPECT_TRUE(Count(table, 2, 77));
    EXPECT_FALSE(Count(table, 2, 77));
    EXPECT_EQ(ValueOf(table, 1, 77), 1);
    EXPECT_EQ(ValueOf(table, 2, 77), 2);
    EXPECT_EQ(ValueOf(table, 3, 77), -1);
    EXPECT_EQ(table.Size(), 2u);
}

TYPED_TEST(OpenTableTest, ManyKeysCountAsAStandardMapDoes)
{
    std::mt19937 random(20261216);
    // Keys drawn with a skew, as words are: a few often, most rarely.
    std::uniform_int_distribution<std::uint32_t> bits(0, 20);
    COpenTable<TypeParam> table;
    std::unordered_map<std::uint32_t, std::uint32_t> reference;
    for (int i = 0; i < 400000; ++i) {
        const std::uint32_t key =
            1 + (static_cast<std::uint32_t>(random()) & ((std::uint32_t{1} << bits(random)) - 1));
        const bool added = Count(table, key, GoodHash(key));
        ASSERT_EQ(added, reference[key]++ == 0) << "key " << key;
    }
    ASSERT_EQ(table.Size(), reference.size());
    std::size_t visited = 0;
    table.ForEach([&](const CTestSlot& s) {
        ++visited;
        EXPECT_EQ(s.value, reference.at(s.key)) << "key " << s.key;
        EXPECT_EQ(s.hash, GoodHash(s.key));
    });
    EXPECT_EQ(visited, reference.size());
    for (const auto& [key, count] : reference)
        ASSERT_EQ(ValueOf(table, key, GoodHash(key)), count) << "key " << key;
}

TYPED_TEST(OpenTableTest, ReservedRoomTakesItsKeysWithoutGrowing)
{
    for (const std::size_t count : {0u, 1u, 5u, 6u, 100u, 4000u}) {
        SCOPED_TRACE(count);
        COpenTable<TypeParam> table;
        table.Reserve(count);
        const std::size_t capacity = table.Capacity();
        ASSERT_GE(capacity, 8u);
        // The smallest array for the count: half of it would not do (unless it is the first).
        const auto holds = [](std::size_t slots) {
            return slots * TypeParam::kLoadNumerator / TypeParam::kLoadDenominator;
        };
        EXPECT_GE(holds(capacity), count);
        if (capacity > 8) {
            EXPECT_LT(holds(capacity / 2), count);
        }
        for (std::uint32_t key = 1; key <= count; ++key) Count(table, key, GoodHash(key));
        EXPECT_EQ(table.Capacity(), capacity);
        // Less room than there is never shrinks the array or loses keys.
        table.Reserve(count / 2);
        EXPECT_EQ(table.Capacity(), capacity);
        EXPECT_EQ(table.Size(), count);
        table.Reserve(count * 3);
        EXPECT_GE(holds(table.Capacity()), count * 3);
        for (std::uint32_t key = 1; key <= count; ++key)
            ASSERT_EQ(ValueOf(table, key, GoodHash(key)), 1);
    }
}

// When fill throws, the slot is empty again: the key can be added later, and a run of keys
// through that slot still ends where it did.
TYPED_TEST(OpenTableTest, AKeyWhoseFillThrowsIsNotAdded)
{
    COpenTable<TypeParam> table;
    Count(table, 1, 5);
    const auto fillThatThrows = [](CTestSlot& s) {
        s.key = 2;
        s.hash = 5;
        throw std::runtime_error("no room");
    };
    const auto isTwo = [](const CTestSlot& s) { return s.key == 2; };
    EXPECT_THROW(table.FindOrAdd(5, isTwo, fillThatThrows), std::runtime_error);
    EXPECT_EQ(table.Size(), 1u);
    EXPECT_EQ(ValueOf(table, 2, 5), -1);
    EXPECT_EQ(KeysInOrder(table), std::vector<std::uint32_t>{1});
    EXPECT_TRUE(Count(table, 3, 5));
    EXPECT_TRUE(Count(table, 2, 5));
    EXPECT_EQ(ValueOf(table, 1, 5), 1);
    EXPECT_EQ(ValueOf(table, 2, 5), 1);
    EXPECT_EQ(ValueOf(table, 3, 5), 1);
}

TYPED_TEST(OpenTableTest, AMovedFromTableIsEmptyAndUsable)
{
    COpenTable<TypeParam> table;
    for (std::uint32_t key = 1; key <= 50; ++key) Count(table, key, GoodHash(key));
    COpenTable<TypeParam> moved(std::move(table));
    EXPECT_EQ(moved.Size(), 50u);
    EXPECT_EQ(ValueOf(moved, 7, GoodHash(7)), 1);
    EXPECT_EQ(table.Size(), 0u);  // NOLINT(bugprone-use-after-move): the contract says so
    EXPECT_EQ(table.Capacity(), 0u);
    EXPECT_EQ(ValueOf(table, 7, GoodHash(7)), -1);
    EXPECT_TRUE(Count(table, 7, GoodHash(7)));

    COpenTable<TypeParam> assigned;
    Count(assigned, 99, GoodHash(99));
    assigned = std::move(moved);
    EXPECT_EQ(assigned.Size(), 50u);
    EXPECT_EQ(ValueOf(assigned, 99, GoodHash(99)), -1);
    EXPECT_EQ(ValueOf(assigned, 50, GoodHash(50)), 1);
    EXPECT_EQ(moved.Size(), 0u);  // NOLINT(bugprone-use-after-move): the contract says so
    EXPECT_EQ(moved.Capacity(), 0u);

    const COpenTable<TypeParam> copy = assigned;
    Count(assigned, 51, GoodHash(51));
    EXPECT_EQ(copy.Size(), 50u);
    EXPECT_EQ(ValueOf(copy, 51, GoodHash(51)), -1);
    EXPECT_EQ(ValueOf(copy, 50, GoodHash(50)), 1);
}

// With linear probing from 8 slots: 15 goes to slot 7, then 47 (home 7 as well) wraps to slot
// 0, so the array holds 47, 15. Doubling to 16 slots moves 47 (home 15) to slot 15, then 15
// (home 15) wraps to slot 0: 15, 47. Doubling again to 32 moves 15 to slot 15 and 47 (home 15)
// to slot 16: 15, 47. One jump from 8 to 32 slots would move 47 first, into slot 15: 47, 15.
TEST(OpenTableReserveTest, ATableWithKeysDoublesStepByStep)
{
    COpenTable<CLinear> table;
    Count(table, 15, 15);
    Count(table, 47, 47);
    ASSERT_EQ(table.Capacity(), 8u);
    EXPECT_EQ(KeysInOrder(table), (std::vector<std::uint32_t>{47, 15}));
    table.Reserve(12);  // 16 slots hold 11 keys, 32 hold 22
    ASSERT_EQ(table.Capacity(), 32u);
    EXPECT_EQ(KeysInOrder(table), (std::vector<std::uint32_t>{15, 47}));
}

// The triangular probe from slot 5 of 8 tries 6, 0 (8), 3 (11), 7, 4 (12), 2 (10), 1 (9): with
// the home, every slot once.
TEST(OpenTableProbeTest, TheTriangularProbeVisitsEverySlotOnce)
{
    std::vector<std::size_t> slots{5};
    for (std::size_t step = 1; step <= 7; ++step)
        slots.push_back(CTriangularProbe::Next(slots.back(), step, 7));
    EXPECT_EQ(slots, (std::vector<std::size_t>{5, 6, 0, 3, 7, 4, 2, 1}));
    EXPECT_EQ(CLinearProbe::Next(7, 1, 7), 0u);
    EXPECT_EQ(CLinearProbe::Next(3, 5, 7), 4u);
}

}  // namespace

}  // namespace veldane
