#pragma once
// NameKeyDictionary: objects looked up by an unsigned number (an asset's
// tag, a bead's label); persistent.
//
// Behaviour, ownership of values and iteration order: KRVHashTable.
//
// Stream form: whether it owns its values (int 1 or 0), the bucket count it
// was made with (int), the count of entries (int), then each entry in
// iteration order: its key (long) and its value as an object with class
// header. An owning dictionary reads its values as owned. A stream that
// gives one key twice keeps the first value; the second is kept out of
// sight (and deleted with an owning dictionary).

#include <vector>

#include "platform/krvlib/KRVHashTable.h"
#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVPersistence.h"

class NameKeyDictionary : public KRVObject, public KRVHashTable<unsigned long> {
  public:
    // buckets: the number of entries expected (the asset manager uses 128,
    // a path column's key table 100).
    explicit NameKeyDictionary(int buckets = 128, bool owns_values = false);
    // The same entries, not owned.
    NameKeyDictionary(const NameKeyDictionary& other);
    NameKeyDictionary& operator=(const NameKeyDictionary& other);
    explicit NameKeyDictionary(KRVIStream& is);
    ~NameKeyDictionary() override;

    KRV_DECLARE_PERSISTENT(NameKeyDictionary)
    void storer(KRVOStream& os) override;
    // A new non-owning dictionary of the same entries.
    KRVObject* clone() const override;

    int inq_buckets() const { return m_buckets; }

  private:
    int m_buckets;
    // Values a damaged stream gave under a key already taken.
    std::vector<KRVObject*> m_extra;
};
