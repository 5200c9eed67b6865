#pragma once
// KRVStringKRVObPtrDict: objects looked up by a name (a class name to its
// factory object). Names compare exactly, case included.
//
// Behaviour, ownership of values and iteration order: KRVHashTable. Adding
// under a name already present replaces its value.

#include "platform/krvlib/KRVHashTable.h"
#include "platform/krvlib/KRVString.h"

class KRVStringKRVObPtrDict : public KRVHashTable<KRVString> {
  public:
    // buckets: the number of entries expected.
    explicit KRVStringKRVObPtrDict(int buckets = 16, bool owns_values = false)
        : KRVHashTable(buckets, owns_values) {}
};
