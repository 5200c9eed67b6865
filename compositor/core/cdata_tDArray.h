#pragma once
// cdata_tDArray: a growable array of ints, in which the connection type
// checker keeps sets of data type ids (in the order it found them).
//
// The array keeps a capacity (at least 1) apart from its size; entries
// between the size and the capacity are unset. Indexing with [] is not
// range-checked; inq_data_ptr is.
//
// Stream form: the capacity (int), the size (int), then the size entries.

#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVPersistence.h"

#include <vector>

class cdata_tDArray : public KRVObject {
  public:
    // Size max(n, 0), capacity max(n, 1), entries unset.
    explicit cdata_tDArray(int n = 0);
    // The same capacity and size and a copy of the entries.
    cdata_tDArray(const cdata_tDArray& other);
    cdata_tDArray& operator=(const cdata_tDArray& other);
    explicit cdata_tDArray(KRVIStream& is);
    ~cdata_tDArray() override;

    KRV_DECLARE_PERSISTENT(cdata_tDArray)
    void storer(KRVOStream& os) override;
    // "cdata_tDArray size = <size>   allocated = <capacity>", then one line
    // "Member (<i>) <value> " per entry between "{" and "}" lines.
    void dump_on(KRVOStream& os) const override;
    KRVObject* clone() const override;

    // The three fields alone, without the object part.
    void store_members(KRVOStream& os) const;
    void read_members(KRVIStream& is);

    int size() const { return m_size; }
    int inq_capacity() const { return static_cast<int>(m_data.size()); }
    bool empty() const { return m_size == 0; }
    int& operator[](int i) { return m_data[static_cast<std::size_t>(i)]; }
    const int& operator[](int i) const { return m_data[static_cast<std::size_t>(i)]; }
    // The entry at i; null outside 0 .. size-1.
    int* inq_data_ptr(int i);
    const int* inq_data_ptr(int i) const;

    // A negative n counts as 0. Growing beyond the capacity makes it the
    // larger of twice the capacity and n.
    void set_size(int n);
    // set_size(n) only when n exceeds the size.
    void set_size_at_least(int n);

    // Nothing for a negative i. Below the size the later entries move up one
    // place; at or beyond it the size becomes i + 1 (entries between the old
    // size and i are unset). Entry i is then v.
    void insert_at(int i, const int& v);
    void insert_tail(const int& v) { insert_at(m_size, v); }
    // Nothing outside 0 .. size-1.
    void remove_at(int i);
    void remove_tail() { set_size(m_size - 1); }

    // Ascending by value.
    void sort();
    // The same size and the same entries in the same order.
    bool is_equal_to(const cdata_tDArray& other) const;
    // Whether v is one of the entries.
    bool contains(int v) const;

  private:
    std::vector<int> m_data;  // capacity entries
    int m_size = 0;
};
