#pragma once
// ReadOnlyIterator: a walk over a KRVLinkedList in either direction.
//
//   ReadOnlyIterator it(list);
//   while (KRVObject* obj = ++it) { ... }
//
// operator++ answers the first element on its first call after construction
// or reset(), then each next one, and null once the end has been passed (and
// on every later call). operator-- does the same from the last element
// backwards. operator() is the current element: null before the first step
// and once the walk has run off either end.
//
// The iterator keeps a position, not a copy: changes to the list between
// steps are seen, and never make a step read outside the list. The list
// must outlive the iterator.

class KRVLinkedList;
class KRVObject;

class ReadOnlyIterator {
  public:
    explicit ReadOnlyIterator(const KRVLinkedList& list) : m_ro_list(&list) {}

    KRVObject* operator++();
    KRVObject* operator++(int) { return ++*this; }
    KRVObject* operator--();
    KRVObject* operator--(int) { return --*this; }
    KRVObject* operator()() const;
    // Back to before the first step.
    void reset() {
        m_started = false;
        m_removed = false;
    }

  protected:
    // Called by KRVIterator after it removed the current element: the next
    // step forward answers the element that followed it, the next step back
    // the one before it.
    void current_removed() { m_removed = true; }
    int inq_position() const { return m_pos; }
    bool is_on_element() const;

  private:
    const KRVLinkedList* m_ro_list;
    int m_pos = 0;
    bool m_started = false;
    bool m_removed = false;
};
