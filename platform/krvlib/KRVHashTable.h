#pragma once
// KRVHashTable: the hash table behind the dictionaries (Dictionary,
// IntDictionary, NameKeyDictionary, KRVStringKRVObPtrDict). Values are
// objects, keys are of type K; one value per key.
//
// Lookups, additions and removals take constant time on average; iteration
// visits the entries in the order their keys were first added, so anything
// written from a table comes out the same every time.
//
// Ownership: a table that owns its values deletes a value when its entry is
// removed or its value replaced, and every value when the table is cleared
// or destroyed; take() hands a value back without deleting it. A non-owning
// table never deletes anything. In an owning table a value may be under
// one key only. Keys are copied into the table (pointer
// keys are only compared, never followed). Copies hold the same entries and
// never own the values.
//
// Null values are allowed and are distinct from an absent key
// (find_assoc_with_key tells them apart; find_value answers null for both).

#include <algorithm>
#include <cstddef>
#include <functional>
#include <list>
#include <unordered_map>

#include "platform/krvlib/KRVObject.h"

template <class K, class Hash = std::hash<K>>
class KRVHashTable {
  public:
    struct Assoc {
        const K key;
        KRVObject* value;
    };
    using const_iterator = typename std::list<Assoc>::const_iterator;

    // buckets is a size hint (the number of entries expected); values below
    // 1 count as 1 and very large ones are capped, so a stored hint cannot
    // make a table allocate more than its entries need.
    explicit KRVHashTable(int buckets = 16, bool owns_values = false) : m_owns(owns_values) {
        m_index.reserve(static_cast<std::size_t>(std::clamp(buckets, 1, max_hint)));
    }
    KRVHashTable(const KRVHashTable& other) : m_owns(false) { copy_entries(other); }
    KRVHashTable& operator=(const KRVHashTable& other) {
        if (this != &other) {
            KRVHashTable copy(other);
            clear();
            copy_entries(copy);
            m_owns = false;
        }
        return *this;
    }
    virtual ~KRVHashTable() { clear(); }

    bool inq_owns_values() const { return m_owns; }
    void set_owns_values(bool owns) { m_owns = owns; }

    int count() const { return static_cast<int>(m_entries.size()); }
    bool is_empty() const { return m_entries.empty(); }

    // Enters value under key. An entry already under key keeps its place and
    // gets the new value; its old value is deleted when the table owns its
    // values, unless it is value itself.
    void add(const K& key, KRVObject* value) {
        auto found = m_index.find(key);
        if (found == m_index.end()) {
            m_entries.push_back(Assoc{key, value});
            m_index.emplace(key, std::prev(m_entries.end()));
            return;
        }
        KRVObject* old = found->second->value;
        found->second->value = value;
        if (m_owns && old != value) {
            delete old;
        }
    }

    // The entry under key, or null when there is none.
    Assoc* find_assoc_with_key(const K& key) {
        auto found = m_index.find(key);
        return found == m_index.end() ? nullptr : &*found->second;
    }
    const Assoc* find_assoc_with_key(const K& key) const {
        auto found = m_index.find(key);
        return found == m_index.end() ? nullptr : &*found->second;
    }
    // The value under key; null when there is none (or the value is null).
    KRVObject* find_value(const K& key) const {
        const Assoc* a = find_assoc_with_key(key);
        return a == nullptr ? nullptr : a->value;
    }
    bool contains_key(const K& key) const { return m_index.count(key) != 0; }

    // Removes the entry under key, deleting its value when the table owns
    // its values. False when there is none.
    bool remove(const K& key) {
        bool had = contains_key(key);
        KRVObject* value = take(key);
        if (m_owns) {
            delete value;
        }
        return had;
    }
    // Removes the entry under key and hands its value to the caller (never
    // deleted). Null when there is none.
    KRVObject* take(const K& key) {
        auto found = m_index.find(key);
        if (found == m_index.end()) {
            return nullptr;
        }
        KRVObject* value = found->second->value;
        m_entries.erase(found->second);
        m_index.erase(found);
        return value;
    }
    // Removes every entry, deleting the values when the table owns them.
    void clear() {
        std::list<Assoc> entries;
        entries.swap(m_entries);
        m_index.clear();
        if (m_owns) {
            for (Assoc& a : entries) {
                delete a.value;
            }
        }
    }

    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }

  private:
    static constexpr int max_hint = 1 << 16;

    void copy_entries(const KRVHashTable& other) {
        for (const Assoc& a : other.m_entries) {
            add(a.key, a.value);
        }
    }

    std::list<Assoc> m_entries;
    std::unordered_map<K, typename std::list<Assoc>::iterator, Hash> m_index;
    bool m_owns = false;
};
