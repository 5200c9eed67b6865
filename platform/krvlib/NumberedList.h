#pragma once
// NumberedList: objects filed under int numbers, at most one per number;
// persistent.
//
// Numbers need not be contiguous; absent numbers simply have no object.
// Ownership as for KRVLinkedList: an owning list deletes an object when it
// is removed or replaced and every object when the list is destroyed; a
// non-owning one never deletes anything. take_object_at hands an object
// back without deleting it. In an owning list an object may be filed under
// one number only. Copies hold the same objects and never own them.
//
// Iteration (range-for) visits the entries in ascending number order; each
// entry is a (number, object) pair.
//
// Stream form: whether the list owns its objects (int 1 or 0), the count
// (int), then for each entry in ascending order its number (int) and its
// object with class header. An owning list reads its objects as owned. A
// stream that files two objects under one number keeps the first; the
// second is kept out of sight (and deleted with an owning list).

#include <map>
#include <vector>

#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVPersistence.h"

class NumberedList : public KRVObject {
  public:
    using const_iterator = std::map<int, KRVObject*>::const_iterator;

    explicit NumberedList(bool owns_objects = false);
    NumberedList(const NumberedList& other);
    // Removes this list's entries (deleting the objects when it owns them),
    // then holds other's objects without owning them.
    NumberedList& operator=(const NumberedList& other);
    explicit NumberedList(KRVIStream& is);
    ~NumberedList() override;

    KRV_DECLARE_PERSISTENT(NumberedList)
    void storer(KRVOStream& os) override;
    // A new non-owning list of the same entries.
    KRVObject* clone() const override;

    bool inq_owns_objects() const { return m_owns; }
    void set_owns_objects(bool owns) { m_owns = owns; }

    int count() const { return static_cast<int>(m_entries.size()); }
    bool is_empty() const { return m_entries.empty(); }

    // Files obj under number. An object already there is replaced (and
    // deleted when the list owns its objects, unless it is obj itself). A
    // null obj removes the entry.
    void add(int number, KRVObject* obj);
    // The object under number; null when there is none.
    KRVObject* find_object_at(int number) const;
    // Removes the entry under number, deleting its object when the list owns
    // its objects. False when there is none.
    bool remove_object_at(int number);
    // Removes the entry under number and hands its object to the caller
    // (never deleted). Null when there is none.
    KRVObject* take_object_at(int number);
    // Removes every entry, deleting the objects when the list owns them.
    void clear();

    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }

  private:
    std::map<int, KRVObject*> m_entries;
    // Objects a damaged stream filed under a number already taken.
    std::vector<KRVObject*> m_extra;
    bool m_owns = false;
};
