#pragma once
// IntDictionary: objects looked up by an int key (a drawing id).
//
// Behaviour, ownership of values and iteration order: KRVHashTable.

#include "platform/krvlib/KRVHashTable.h"

class IntDictionary : public KRVHashTable<int> {
  public:
    // initial_size: the number of entries expected.
    explicit IntDictionary(int initial_size = 16, bool owns_values = false)
        : KRVHashTable(initial_size, owns_values) {}
};
