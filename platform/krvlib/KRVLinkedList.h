#pragma once
// KRVLinkedList: an ordered list of objects, owning them or not; persistent.
//
// Ownership is fixed by the flag given when the list is made (and may be
// changed with set_owns_elements):
// - an owning list deletes an element when it is removed (remove, remove_at,
//   clear) and every element when the list is destroyed; take / take_at hand
//   an element back to the caller without deleting it. An object added
//   twice is deleted once, when its last occurrence leaves the list.
// - a non-owning list never deletes anything.
// An element whose destructor removes itself from the list that is deleting
// it is safe: the element is already out of the list by then.
//
// Copies hold the same elements and never own them, so a copy of an owning
// list is a view that must not outlive the original's elements.
//
// Indexes run from 0. Out-of-range indexes and objects not in the list are
// refused without harm: queries answer null, -1 or false. Null is never an
// element: adding null does nothing.
//
// Lists returned by queries elsewhere in the suite are new non-owning lists
// that the caller deletes, unless the query says otherwise.
//
// Stream form: whether the list owns its elements (int 1 or 0), the count
// (int), then each element as an object with class header. An owning list
// reads its elements as owned objects, so a damaged stream cannot give one
// object two owners. A caller that knows a stored list must not own its
// elements (a list of references) should check inq_owns_elements() after
// reading, or call set_owns_elements(false).
//
// Iterate with range-for, KRVIterator or ReadOnlyIterator; only KRVIterator
// may change the list while it walks.

#include <vector>

#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVPersistence.h"

class KRVLinkedList : public KRVObject {
  public:
    using const_iterator = std::vector<KRVObject*>::const_iterator;

    explicit KRVLinkedList(bool owns_elements = false);
    // The same elements, not owned.
    KRVLinkedList(const KRVLinkedList& other);
    // Removes this list's elements (deleting them when it owns them), then
    // holds other's elements without owning them.
    KRVLinkedList& operator=(const KRVLinkedList& other);
    // Takes over the elements and the ownership; other is left empty.
    KRVLinkedList(KRVLinkedList&& other) noexcept;
    KRVLinkedList& operator=(KRVLinkedList&& other) noexcept;
    explicit KRVLinkedList(KRVIStream& is);
    ~KRVLinkedList() override;

    KRV_DECLARE_PERSISTENT(KRVLinkedList)
    void storer(KRVOStream& os) override;
    // A new non-owning list of the same elements.
    KRVObject* clone() const override;
    // The class name and the count.
    void dump_on(KRVOStream& os) const override;

    bool inq_owns_elements() const { return m_owns; }
    void set_owns_elements(bool owns) { m_owns = owns; }

    int count() const { return static_cast<int>(m_items.size()); }
    bool is_empty() const { return m_items.empty(); }

    // Appends obj.
    void add(KRVObject* obj);
    void add_to_end(KRVObject* obj) { add(obj); }
    void add_to_front(KRVObject* obj);
    // Inserts obj before the element at index; index == count() appends.
    // False (nothing inserted, the caller keeps obj) when index is outside
    // 0..count() or obj is null.
    bool insert_at(int index, KRVObject* obj);

    // The element at index; null when index is out of range.
    KRVObject* inq_at(int index) const;
    KRVObject* inq_first() const { return inq_at(0); }
    KRVObject* inq_last() const { return inq_at(count() - 1); }

    // obj when it is in the list (the same object), else null.
    KRVObject* find(const KRVObject* obj) const;
    // Position of the first occurrence of obj (the same object); -1 when absent.
    int find_index_of(const KRVObject* obj) const;
    // Position of the first element whose is_same_as(obj) answers true (equal
    // value for classes that compare values, such as KRVString); -1 when none.
    int find_index_of_same_as(const KRVObject* obj) const;

    // Removes the first occurrence of obj, deleting it when the list owns
    // its elements. False when obj is not in the list.
    bool remove(KRVObject* obj);
    // Removes the element at index, deleting it when the list owns its
    // elements. False when index is out of range.
    bool remove_at(int index);
    // Removes the first occurrence of obj and hands it to the caller (never
    // deleted). Null when obj is not in the list.
    KRVObject* take(KRVObject* obj);
    // The same for the element at index; null when index is out of range.
    KRVObject* take_at(int index);
    // Removes every element, deleting them when the list owns them.
    void clear();

    const_iterator begin() const { return m_items.begin(); }
    const_iterator end() const { return m_items.end(); }

  private:
    static void delete_all(std::vector<KRVObject*> items);

    std::vector<KRVObject*> m_items;
    bool m_owns = false;
};
