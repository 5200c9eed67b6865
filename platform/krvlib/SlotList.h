#pragma once
// SlotList: a set of integer slots (frame numbers), held as sorted,
// separate ranges, so a whole scene's frames cost one range.
//
// Adding and clearing take slots, ranges or other sets; the ranges are kept
// merged (adjacent or overlapping ranges become one) after every change.
// Ranges are given as (first, last), both included; a range given the wrong
// way round is taken as the same range the right way round. Any int is a
// valid slot. Walk the slots with SlotIterator, in ascending or descending
// order.

#include <utility>
#include <vector>

class SlotList {
  public:
    using Range = std::pair<int, int>;  // first, last; first <= last

    SlotList() = default;
    // The one slot.
    explicit SlotList(int slot) { add_slot(slot); }
    SlotList(int first, int last) { add_range(first, last); }

    void add_slot(int slot) { add_range(slot, slot); }
    void add_range(int first, int last);
    void add_slots(const SlotList& other);
    // Adds every slot of other to this set (the same as add_slots).
    void merge(const SlotList& other) { add_slots(other); }

    void clear_slot(int slot) { clear_range(slot, slot); }
    void clear_range(int first, int last);
    void clear_slots(const SlotList& other);
    // Removes every slot.
    void clear() { m_ranges.clear(); }

    bool contains_slot(int slot) const;
    // The number of slots; ranges too large to count answer the largest int.
    int count() const;
    bool is_empty() const { return m_ranges.empty(); }
    // The lowest and highest slot; 0 for an empty set.
    int inq_first() const { return m_ranges.empty() ? 0 : m_ranges.front().first; }
    int inq_last() const { return m_ranges.empty() ? 0 : m_ranges.back().second; }

    // The separate ranges, ascending.
    const std::vector<Range>& inq_ranges() const { return m_ranges; }
    int inq_range_count() const { return static_cast<int>(m_ranges.size()); }

    bool operator==(const SlotList& o) const { return m_ranges == o.m_ranges; }

  private:
    std::vector<Range> m_ranges;
};
