#pragma once
// AddressIndexTable: remembers a number for each address, for the writers
// that must recognise an object (or a class) they have met before.
//
// An open-addressing table of address and number pairs kept in one array, at
// most half full: adding an entry allocates nothing until the table grows,
// and addresses close together in memory share cache lines of the table, so
// a stream of a hundred thousand objects pays neither an allocation nor a
// cache miss per object. Entries are never removed.
//
// A large table reuses the slots of the largest one its thread finished
// with (ThreadKeptVector): a scene part of a hundred thousand objects needs
// megabytes of slots, fresh on every save otherwise.

#include <cstddef>
#include <cstdint>
#include <vector>

class AddressIndexTable {
  public:
    AddressIndexTable();
    ~AddressIndexTable();
    AddressIndexTable(const AddressIndexTable&) = delete;
    AddressIndexTable& operator=(const AddressIndexTable&) = delete;

    // When key is in the table, sets found to its number and answers false.
    // Otherwise records key with number and answers true. key must not be
    // null.
    bool insert(const void* key, std::uint32_t number, std::uint32_t& found);
    // The number recorded for key, in found; false when key is absent.
    bool find(const void* key, std::uint32_t& found) const;

    std::size_t size() const { return m_count; }

  private:
    struct Slot {
        const void* key = nullptr;
        std::uint32_t number = 0;
    };

    std::size_t home_of(const void* key) const;
    void grow();

    std::vector<Slot> m_slots;
    std::size_t m_count = 0;
    int m_shift = 0;
};
