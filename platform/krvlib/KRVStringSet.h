#pragma once
// KRVStringSet: distinct texts in the order they were first added (file
// extensions, chosen file paths).
//
// Texts compare exactly, case included; contains_no_case answers for
// callers that do not care about case. Indexes run from 0; an out-of-range
// read answers the empty text.

#include <unordered_set>
#include <vector>

#include "platform/krvlib/KRVString.h"

class KRVStringSet {
  public:
    using const_iterator = std::vector<KRVString>::const_iterator;

    KRVStringSet() = default;

    int count() const { return static_cast<int>(m_order.size()); }
    bool is_empty() const { return m_order.empty(); }

    // Adds s at the end unless the set holds it; true when it was added.
    bool add(const KRVString& s);
    // Adds every text of other that this set does not hold, in other's order.
    void merge(const KRVStringSet& other);
    // False when the set does not hold s.
    bool remove(const KRVString& s);
    void clear();

    bool contains(const KRVString& s) const { return m_members.count(s) != 0; }
    bool contains_no_case(const KRVString& s) const;
    // The text at index in adding order; the empty text when out of range.
    const KRVString& inq_at(int index) const;

    // Equal when both hold the same texts in the same order.
    bool operator==(const KRVStringSet& o) const { return m_order == o.m_order; }

    const_iterator begin() const { return m_order.begin(); }
    const_iterator end() const { return m_order.end(); }

  private:
    std::vector<KRVString> m_order;
    std::unordered_set<KRVString> m_members;
};
