// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace veldane {

// Probe sequences of COpenTable: the slot that a look-up tries after `slot`, its `step`-th try
// (1, 2, ...), in a table of mask + 1 slots, a power of two. Each sequence visits every slot
// once in its first mask + 1 tries.

// The next slot: keys that meet stay in one run of slots, which one look-up reads in order.
struct CLinearProbe {
    static std::size_t Next(std::size_t slot, std::size_t step, std::size_t mask) noexcept
    {
        static_cast<void>(step);
        return (slot + 1) & mask;
    }
};

// Steps of 1, 2, 3...: keys of one home slot spread out instead of piling up behind each other.
struct CTriangularProbe {
    static std::size_t Next(std::size_t slot, std::size_t step, std::size_t mask) noexcept
    {
        return (slot + step) & mask;
    }
};

// A hash table with open addressing whose slots hold what the caller stores: a key's entry
// itself, or the number of an entry kept elsewhere. The table knows neither keys nor their
// equality: each look-up brings the key's hash and a test of a slot. Keys are never removed.
//
// Traits, a type with these members, sets the storage, the probing and the growth:
//   using Slot = ...;       the stored value; a value-initialised Slot is an empty slot
//   using Allocator = ...;  allocator of Slot for the slots' array
//   using Probe = ...;      CLinearProbe, CTriangularProbe or a type of the same shape
//   static constexpr std::size_t kMinSlots;   the slots of the first array, a power of two
//   static constexpr std::size_t kLoadNumerator, kLoadDenominator;   the most keys per slot:
//       the array doubles before a key is added that would pass this fraction, below 1
//   static bool IsEmpty(const Slot&) noexcept;
//   static std::uint64_t HashOf(const Slot&) noexcept;   the hash that the slot's key was
//       added with, or its low bits: at least as many as the slots of the largest array need
//
// A slot that a look-up returns may be changed, but must keep its key's hash and stay
// non-empty; the pointer is valid until the next key is added or room is reserved.
template <typename Traits>
class COpenTable {
public:
    using Slot = typename Traits::Slot;

    static_assert(Traits::kMinSlots > 0 && (Traits::kMinSlots & (Traits::kMinSlots - 1)) == 0,
                  "the first array must have a power of two of slots");
    static_assert(Traits::kLoadNumerator > 0 && Traits::kLoadNumerator < Traits::kLoadDenominator,
                  "a full table would never end a probe");
    static_assert(Traits::kMinSlots * Traits::kLoadNumerator >= Traits::kLoadDenominator,
                  "the first array must hold a key");

    // An empty table, with no array until the first key or reservation.
    COpenTable() = default;
    COpenTable(const COpenTable&) = default;
    COpenTable& operator=(const COpenTable&) = default;
    // The moved-from table is left empty, without an array.
    COpenTable(COpenTable&& other) noexcept
        : m_slots(std::move(other.m_slots)),
          m_mask(std::exchange(other.m_mask, 0)),
          m_size(std::exchange(other.m_size, 0)),
          m_limit(std::exchange(other.m_limit, 0))
    {
        other.m_slots.clear();
    }
    COpenTable& operator=(COpenTable&& other) noexcept
    {
        Storage emptied;
        emptied.swap(other.m_slots);
        m_slots.swap(emptied);
        m_mask = std::exchange(other.m_mask, 0);
        m_size = std::exchange(other.m_size, 0);
        m_limit = std::exchange(other.m_limit, 0);
        return *this;
    }

    // The number of keys.
    std::size_t Size() const noexcept { return m_size; }
    // The number of slots: 0 before the first key or reservation, then a power of two.
    std::size_t Capacity() const noexcept { return m_slots.size(); }
    // The slot where a look-up of `hash` begins (0 when there are no slots): hash modulo the
    // capacity. Look-ups in the order of their home slots read the array in one direction.
    std::size_t Home(std::uint64_t hash) const noexcept
    {
        return static_cast<std::size_t>(hash) & m_mask;
    }
    // Starts loading the home slot of `hash` into the caches, so that a look-up some time
    // later does not wait for memory.
    void Prefetch(std::uint64_t hash) const noexcept
    {
#if defined(__GNUC__)
        __builtin_prefetch(m_slots.data() + Home(hash));
#else
        static_cast<void>(hash);
#endif
    }

    // Makes room for `count` keys in all: adding keys up to that number does not grow the
    // array. A table with keys doubles its array one step at a time, each step moving the keys
    // in the order of the array before it, as growth while adding does; the order of the array
    // (which ForEach shows) after several steps is not that after one jump to the same size.
    // Throws std::bad_alloc.
    void Reserve(std::size_t count)
    {
        if (m_size > 0) {
            while (count > m_limit) Rehash(Capacity() * 2);
            return;
        }
        std::size_t capacity = std::max(Capacity(), Traits::kMinSlots);
        while (count > LimitOf(capacity)) capacity *= 2;
        if (capacity > Capacity()) Rehash(capacity);
    }

    // The slot of the key with `hash` for which match(const Slot&) is true, or null. Match sees
    // only the non-empty slots on the key's probe sequence.
    template <typename Match>
    const Slot* Find(std::uint64_t hash, Match&& match) const
    {
        if (m_size == 0) return nullptr;
        std::size_t slot = Home(hash);
        for (std::size_t step = 1; !Traits::IsEmpty(m_slots[slot]);
             slot = Traits::Probe::Next(slot, step++, m_mask)) {
            if (match(m_slots[slot])) return &m_slots[slot];
        }
        return nullptr;
    }
    template <typename Match>
    Slot* Find(std::uint64_t hash, Match&& match)
    {
        return const_cast<Slot*>(std::as_const(*this).Find(hash, std::forward<Match>(match)));
    }

    // The slot of the key as Find gives it, and false; else the key is added: fill(Slot&) gets
    // an empty slot, value-initialised, and must store the key with `hash` in it; then that
    // slot and true. The array doubles first when one key more would pass the load limit (so
    // also when the key is found). When fill throws, the slot is emptied again and the key is
    // not added; an array that grew stays grown. Throws std::bad_alloc and what fill throws.
    template <typename Match, typename Fill>
    std::pair<Slot*, bool> FindOrAdd(std::uint64_t hash, Match&& match, Fill&& fill)
    {
        if (m_size >= m_limit) Rehash(std::max(Traits::kMinSlots, Capacity() * 2));
        Slot* const array = m_slots.data();
        std::size_t slot = Home(hash);
        for (std::size_t step = 1; !Traits::IsEmpty(array[slot]);
             slot = Traits::Probe::Next(slot, step++, m_mask)) {
            if (match(std::as_const(array[slot]))) return {array + slot, false};
        }
        try {
            fill(array[slot]);
        } catch (...) {
            array[slot] = Slot();
            throw;
        }
        ++m_size;
        return {array + slot, true};
    }

    // Calls visit(slot) for each key's slot, in the order of the array.
    template <typename Visit>
    void ForEach(Visit&& visit) const
    {
        for (const Slot& slot : m_slots) {
            if (!Traits::IsEmpty(slot)) visit(slot);
        }
    }
    template <typename Visit>
    void ForEach(Visit&& visit)
    {
        for (Slot& slot : m_slots) {
            if (!Traits::IsEmpty(slot)) visit(slot);
        }
    }

private:
    using Storage = std::vector<Slot, typename Traits::Allocator>;

    // The most keys that `capacity` slots hold.
    static constexpr std::size_t LimitOf(std::size_t capacity) noexcept
    {
        return capacity / Traits::kLoadDenominator * Traits::kLoadNumerator +
               capacity % Traits::kLoadDenominator * Traits::kLoadNumerator /
                   Traits::kLoadDenominator;
    }

    // Moves the keys into a new array of `count` slots, in the order of the old one.
    void Rehash(std::size_t count)
    {
        Storage array(count);
        const std::size_t mask = count - 1;
        for (const Slot& s : m_slots) {
            if (Traits::IsEmpty(s)) continue;
            std::size_t slot = static_cast<std::size_t>(Traits::HashOf(s)) & mask;
            for (std::size_t step = 1; !Traits::IsEmpty(array[slot]);)
                slot = Traits::Probe::Next(slot, step++, mask);
            array[slot] = s;
        }
        m_slots.swap(array);
        m_mask = mask;
        m_limit = LimitOf(count);
    }

    Storage m_slots;
    std::size_t m_mask = 0;   // Capacity() - 1, or 0 without an array
    std::size_t m_size = 0;   // the keys
    std::size_t m_limit = 0;  // the most keys that the array holds
};

// A slot for keys kept elsewhere (texts in a list, rows of a table): the key's hash and its
// number there + 1, 0 for an empty slot.
struct CNumberSlot {
    std::uint64_t hash = 0;
    std::uint32_t numberPlusOne = 0;
};

// Traits of a table of CNumberSlot: linear probing, at most half full, `MinSlots` slots first.
template <std::size_t MinSlots>
struct CNumberSlotTraits {
    using Slot = CNumberSlot;
    using Allocator = std::allocator<CNumberSlot>;
    using Probe = CLinearProbe;
    static constexpr std::size_t kMinSlots = MinSlots;
    static constexpr std::size_t kLoadNumerator = 1;
    static constexpr std::size_t kLoadDenominator = 2;
    static bool IsEmpty(const CNumberSlot& slot) noexcept { return slot.numberPlusOne == 0; }
    static std::uint64_t HashOf(const CNumberSlot& slot) noexcept { return slot.hash; }
};

}  // namespace veldane
