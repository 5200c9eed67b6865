/*
 * Stores and restores a table of objects keyed by unsigned numbers; lookup, iteration and
 * ownership come from the KRVHashTable base. storer and the stream constructor are a matching
 * pair, so their fields and order must change together. Values whose key was already taken when
 * read go to m_extra, which only the destructor looks at afterwards.
 */
#include "platform/krvlib/NameKeyDictionary.h"

#include "platform/krvlib/KRVOStream.h"

KRV_DEFINE_PERSISTENT(NameKeyDictionary, "KRVObject", -1)

NameKeyDictionary::NameKeyDictionary(int buckets, bool owns_values)
    : KRVHashTable(buckets, owns_values), m_buckets(buckets) {}

// m_extra is not copied, so its values keep a single owner.
NameKeyDictionary::NameKeyDictionary(const NameKeyDictionary& other)
    : KRVObject(other), KRVHashTable(other), m_buckets(other.m_buckets) {}

NameKeyDictionary& NameKeyDictionary::operator=(const NameKeyDictionary& other) {
    KRVHashTable::operator=(other);
    m_buckets = other.m_buckets;
    return *this;
}

NameKeyDictionary::NameKeyDictionary(KRVIStream& is) : KRVObject(is), KRVHashTable(1, false) {
    int owns = 0;
    is >> owns;
    is >> m_buckets;
    set_owns_values(owns != 0);
    // Each entry is at least a tagged long and a null-object tag.
    int n = is.read_count(10);
    for (int i = 0; i < n && is.inq_error_state() == 0; ++i) {
        unsigned long key = 0;
        is >> key;
        KRVObject* value = owns ? is.read_owned_object(nullptr) : is.read_object(nullptr);
        // A stream can refer back to the dictionary under construction; an owning dictionary
        // holding itself would delete itself.
        if (value == this) {
            continue;
        }
        // A displaced value cannot be deleted yet: the stream's reference
        // table may still hand it out.
        if (contains_key(key)) {
            // With key 7 read twice, the first value stays and the second lands here.
            if (value != nullptr) {
                m_extra.push_back(value);
            }
            continue;
        }
        add(key, value);
    }
}

NameKeyDictionary::~NameKeyDictionary() {
    if (inq_owns_values()) {
        for (KRVObject* value : m_extra) {
            delete value;
        }
    }
}

void NameKeyDictionary::storer(KRVOStream& os) {
    KRVObject::storer(os);
    os << (inq_owns_values() ? 1 : 0);
    os << m_buckets;
    os << count();
    for (const Assoc& a : *this) {
        os << a.key;
        os.insert_with_class_hdr(a.value);
    }
}

KRVObject* NameKeyDictionary::clone() const {
    return new NameKeyDictionary(*this);
}
