/*
 * Files bare pointers in two ordered maps, one for beads and knots and one for segments, both
 * keyed by (label, set label). Removal builds the key from the label the item has at that moment,
 * so a label must not change while its item is registered.
 */
#include "platform/splinelib/SquidgeTable.h"

#include "platform/splinelib/BaseBeadKnot.h"
#include "platform/splinelib/SetSquidge.h"
#include "platform/splinelib/SquidgeSet.h"

namespace {

template <typename Map>
typename Map::mapped_type find_in(const Map& map, unsigned long label, unsigned long set_label) {
    auto it = map.find({label, set_label});
    return it == map.end() ? nullptr : it->second;
}

// If a second object has replaced the first under key (7, 2), removing the first leaves the second
// registered.
template <typename Map, typename T>
void erase_if_holds(Map& map, const T* item, unsigned long label, unsigned long set_label) {
    auto it = map.find({label, set_label});
    if (it != map.end() && it->second == item) {
        map.erase(it);
    }
}

}  // namespace

BaseBeadKnot* SquidgeTable::lookup_bead_knot(unsigned long label, unsigned long set_label) const {
    return find_in(m_bead_knots, label, set_label);
}

SetSquidge* SquidgeTable::lookup_squidge(unsigned long label, unsigned long set_label) const {
    return find_in(m_squidges, label, set_label);
}

void SquidgeTable::add_set(const SquidgeSet* set) {
    if (set != nullptr && m_set_label == 0) {
        m_set_label = set->get_set_label();
    }
}

// With sets 4 and 9 added in that order, the table's label is 4. Taking out 4 makes it 0, and 9
// does not move up; the next add_set call decides.
void SquidgeTable::remove_set(const SquidgeSet* set) {
    if (set != nullptr && set->get_set_label() == m_set_label) {
        m_set_label = 0;
    }
}

void SquidgeTable::add_bead_knot(BaseBeadKnot* item, unsigned long set_label) {
    // Unlabelled items would all share one key per set and replace each other.
    if (item != nullptr && item->inq_label() != 0) {
        m_bead_knots[{item->inq_label(), set_label}] = item;
    }
}

void SquidgeTable::remove_bead_knot(const BaseBeadKnot* item, unsigned long set_label) {
    if (item != nullptr) {
        erase_if_holds(m_bead_knots, item, item->inq_label(), set_label);
    }
}

void SquidgeTable::add_squidge(SetSquidge* segment, unsigned long set_label) {
    if (segment != nullptr && segment->inq_label() != 0) {
        m_squidges[{segment->inq_label(), set_label}] = segment;
    }
}

void SquidgeTable::remove_squidge(const SetSquidge* segment, unsigned long set_label) {
    if (segment != nullptr) {
        erase_if_holds(m_squidges, segment, segment->inq_label(), set_label);
    }
}
