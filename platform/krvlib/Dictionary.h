#pragma once
// Dictionary: objects looked up by the address of another object (a node's
// glyph, a node's mirror). Keys are compared by identity only: the key
// objects are never read, so a key may be deleted while its entry stays
// (and a new object at the same address finds that entry). Remove entries
// of deleted keys.
//
// Behaviour, ownership of values and iteration order: KRVHashTable.

#include "platform/krvlib/KRVHashTable.h"

class Dictionary : public KRVHashTable<const void*> {
  public:
    // buckets: the number of entries expected.
    explicit Dictionary(int buckets = 16, bool owns_values = false)
        : KRVHashTable(buckets, owns_values) {}
};
