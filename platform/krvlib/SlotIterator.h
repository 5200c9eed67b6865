#pragma once
// SlotIterator: walks the slots of a SlotList one by one, ascending or
// descending.
//
//   for (SlotIterator it(frames); it.ok(); it.advance()) use(it.inq_slot());
//
// The iterator walks the slots the list held when the iterator was made;
// later changes to the list are not seen, and the list may be destroyed
// first.

#include <vector>

#include "platform/krvlib/SlotList.h"

class SlotIterator {
  public:
    explicit SlotIterator(const SlotList& list, bool ascending = true);

    // True while the iterator is on a slot.
    bool ok() const { return m_range < m_ranges.size(); }
    // The current slot; 0 once the walk is over.
    int inq_slot() const { return ok() ? m_slot : 0; }
    // Moves to the next slot in the iterator's direction.
    SlotIterator& advance();
    // Back to the first slot in the iterator's direction.
    void reset();
    bool is_ascending() const { return m_ascending; }

  private:
    std::vector<SlotList::Range> m_ranges;  // in walking order
    bool m_ascending;
    std::size_t m_range = 0;
    int m_slot = 0;
};
