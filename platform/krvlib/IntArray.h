#pragma once
// IntArray: a growable array of ints (lists of frame numbers).
//
// Indexes run from 0. Out-of-range reads answer 0 and out-of-range writes,
// inserts and removals do nothing and answer false.

#include <vector>

class IntArray {
  public:
    using const_iterator = std::vector<int>::const_iterator;

    // capacity: the number of values expected; the array grows beyond it.
    explicit IntArray(int capacity = 0);

    int count() const { return static_cast<int>(m_values.size()); }
    bool is_empty() const { return m_values.empty(); }

    void add(int v) { m_values.push_back(v); }
    // Inserts v before index; index == count() appends.
    bool insert_at(int index, int v);
    bool remove_at(int index);
    bool set(int index, int v);
    void clear() { m_values.clear(); }

    // The value at index; 0 when index is out of range.
    int inq(int index) const;
    int operator[](int index) const { return inq(index); }
    // Position of the first value equal to v; -1 when none.
    int find_index_of(int v) const;
    bool contains(int v) const { return find_index_of(v) >= 0; }

    bool operator==(const IntArray& o) const { return m_values == o.m_values; }

    const int* data() const { return m_values.data(); }
    const_iterator begin() const { return m_values.begin(); }
    const_iterator end() const { return m_values.end(); }

  private:
    bool in_range(int index) const { return index >= 0 && index < count(); }

    std::vector<int> m_values;
};
