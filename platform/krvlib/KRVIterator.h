#pragma once
// KRVIterator: a ReadOnlyIterator that may also remove the element it is on.
//
//   KRVIterator it(list);
//   while (KRVObject* obj = ++it) {
//       if (unwanted(obj)) it.remove_current();
//   }
//
// After a removal the current element is null; the next step forward
// answers the element that followed the removed one, a step back the one
// before it.

#include "platform/krvlib/ReadOnlyIterator.h"

class KRVIterator : public ReadOnlyIterator {
  public:
    explicit KRVIterator(KRVLinkedList& list) : ReadOnlyIterator(list), m_list(&list) {}

    // Removes the current element, deleting it when the list owns its
    // elements. False when the iterator is on no element.
    bool remove_current();
    // Removes the current element and hands it to the caller (never
    // deleted). Null when the iterator is on no element.
    KRVObject* take_current();

  private:
    KRVLinkedList* m_list;
};
