#pragma once
// cdata_tDArrayRWIt: a position in a cdata_tDArray that may change the
// entries and insert or delete them.

#include "compositor/core/cdata_tDArrayROIt.h"

class cdata_tDArrayRWIt : public cdata_tDArrayROIt {
  public:
    explicit cdata_tDArrayRWIt(cdata_tDArray& array)
        : cdata_tDArrayROIt(array), m_rw_array(&array) {}

    // The entry at the position; call only when ok().
    int& val();
    // Inserts v at the position and advances, so the iterator stays on the
    // same entry.
    void insert_before(const int& v);
    // Inserts v after the position; the iterator stays where it is.
    void insert_after(const int& v);
    // Removes the entry at the position; the iterator is then on the entry
    // that followed it.
    void delete_node();

  private:
    cdata_tDArray* m_rw_array;
};
