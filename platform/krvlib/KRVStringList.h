#pragma once
// KRVStringList: an ordered list of texts, held by value (a list of file
// names, of wrapped lines, of folder names).
//
// Indexes run from 0. Out-of-range reads answer the empty text, and
// out-of-range inserts, writes and removals do nothing and answer false.
// Texts compare exactly, case included.

#include <vector>

#include "platform/krvlib/KRVString.h"

class KRVStringList {
  public:
    using const_iterator = std::vector<KRVString>::const_iterator;

    KRVStringList() = default;

    int count() const { return static_cast<int>(m_strings.size()); }
    bool is_empty() const { return m_strings.empty(); }

    // Appends a copy of s. With unique true nothing is added when the list
    // already holds an equal text. True when s was added.
    bool add_to_end(const KRVString& s, bool unique = false);
    // The same at the front.
    bool add_to_front(const KRVString& s, bool unique = false);
    // Inserts s before index; index == count() appends.
    bool insert_at(int index, const KRVString& s);
    bool set_at(int index, const KRVString& s);
    bool remove_at(int index);
    // Removes the first text equal to s; false when there is none.
    bool remove(const KRVString& s);
    void clear() { m_strings.clear(); }

    // The text at index; the empty text when index is out of range.
    const KRVString& inq_at(int index) const;
    const KRVString& operator[](int index) const { return inq_at(index); }
    // Position of the first text equal to s; -1 when none.
    int find_index_of(const KRVString& s) const;
    bool contains(const KRVString& s) const { return find_index_of(s) >= 0; }

    bool operator==(const KRVStringList& o) const { return m_strings == o.m_strings; }

    const_iterator begin() const { return m_strings.begin(); }
    const_iterator end() const { return m_strings.end(); }

  private:
    std::vector<KRVString> m_strings;
};
