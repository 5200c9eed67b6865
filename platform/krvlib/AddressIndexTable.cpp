#include "platform/krvlib/AddressIndexTable.h"

#include <utility>

#include "platform/krvlib/ThreadKeptVector.h"

namespace {
// Slots come in blocks of 16 (four cache lines). An address's block is
// picked at random from its 1 KB stretch of memory and its slot within the
// block from its 64-byte place in that stretch, so objects made one after
// another (and written one after another) fill a few cache lines of one
// block instead of each costing a miss, while objects far apart still spread
// evenly over the blocks. Objects closer than 64 bytes share a first slot
// and take the next free one.
constexpr int block_bits = 4;
constexpr int place_bits = 6;
constexpr int stretch_bits = 10;
constexpr int initial_bits = block_bits;
// From what size a growing table looks for the slots of one its thread
// finished with, and how much larger than needed those may be to be taken
// rather than slots of the size needed made afresh.
constexpr std::size_t keep_from_slots = std::size_t{1} << 12;
constexpr std::size_t take_up_to_times = 16;

int bits_of(std::size_t slots) {
    int bits = 0;
    while ((std::size_t{1} << bits) < slots) {
        ++bits;
    }
    return bits;
}
}  // namespace

AddressIndexTable::AddressIndexTable()
    : m_slots(std::size_t{1} << initial_bits), m_shift(64 - (initial_bits - block_bits)) {}

AddressIndexTable::~AddressIndexTable() {
    ThreadKeptVector<Slot>::give_back(std::move(m_slots));
}

inline std::size_t AddressIndexTable::home_of(const void* key) const {
    auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key));
    std::size_t within =
        static_cast<std::size_t>(bits >> place_bits) & ((std::size_t{1} << block_bits) - 1);
    if (m_shift >= 64) {
        return within;
    }
    // Fibonacci hashing of the stretch number.
    auto block =
        static_cast<std::size_t>(((bits >> stretch_bits) * 0x9E3779B97F4A7C15ull) >> m_shift);
    return (block << block_bits) | within;
}

bool AddressIndexTable::insert(const void* key, std::uint32_t number, std::uint32_t& found) {
    // At most half full, so every probe ends soon at an empty slot.
    if (2 * (m_count + 1) > m_slots.size()) {
        grow();
    }
    std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = home_of(key);; i = (i + 1) & mask) {
        Slot& slot = m_slots[i];
        if (slot.key == key) {
            found = slot.number;
            return false;
        }
        if (slot.key == nullptr) {
            slot.key = key;
            slot.number = number;
            ++m_count;
            return true;
        }
    }
}

bool AddressIndexTable::find(const void* key, std::uint32_t& found) const {
    std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = home_of(key);; i = (i + 1) & mask) {
        const Slot& slot = m_slots[i];
        if (slot.key == key) {
            found = slot.number;
            return true;
        }
        if (slot.key == nullptr) {
            return false;
        }
    }
}

void AddressIndexTable::grow() {
    std::size_t want = m_slots.size() * 2;
    std::vector<Slot> old;
    if (want >= keep_from_slots) {
        // The whole of a table this thread finished with, already in
        // memory: taken when not too much larger than needed, and then no
        // more growing.
        old = ThreadKeptVector<Slot>::take();
        std::size_t whole =
            old.capacity() == 0 ? 0 : std::size_t{1} << (bits_of(old.capacity() + 1) - 1);
        if (whole >= want && whole / want <= take_up_to_times) {
            old.resize(whole);
        } else {
            ThreadKeptVector<Slot>::give_back(std::move(old));
            old = std::vector<Slot>();
        }
    }
    if (old.empty()) {
        old.resize(want);
    }
    old.swap(m_slots);
    m_shift = 64 - (bits_of(m_slots.size()) - block_bits);
    std::size_t mask = m_slots.size() - 1;
    for (const Slot& slot : old) {
        if (slot.key == nullptr) {
            continue;
        }
        std::size_t i = home_of(slot.key);
        while (m_slots[i].key != nullptr) {
            i = (i + 1) & mask;
        }
        m_slots[i] = slot;
    }
}
