#pragma once
// SquidgeTable: finds the segments, knots and beads of squidge sets by
// (label, set label).
//
// Several sets may share a table (a path and the drawing window's working
// copy of it, which has its own set label). The table's own set label is that
// of the first set added to it (SquidgeSet::add_to_table), so callers that
// only know the table look beads up in that set; it goes back to 0 when that
// set is taken out.
//
// The table does not own or watch what it holds: whoever deletes a segment,
// knot or bead takes it out of the tables first (remove_from_table of the
// set, segment or bead). Label 0 is never registered.

#include <map>
#include <utility>

class BaseBeadKnot;
class SetSquidge;
class SquidgeSet;

class SquidgeTable {
  public:
    SquidgeTable() = default;
    SquidgeTable(const SquidgeTable&) = delete;
    SquidgeTable& operator=(const SquidgeTable&) = delete;

    // The bead or knot registered under (label, set label), or null.
    BaseBeadKnot* lookup_bead_knot(unsigned long label, unsigned long set_label) const;
    // The segment registered under (label, set label), or null.
    SetSquidge* lookup_squidge(unsigned long label, unsigned long set_label) const;
    // The label of the first set added (see the class comment); 0 for none.
    unsigned long inq_set_label() const { return m_set_label; }

    // Registration, used by the add_to_table / remove_from_table calls of
    // sets, segments, beads and knots. Adding under a taken key replaces the
    // entry; removing takes an entry out only when it holds that object.
    void add_set(const SquidgeSet* set);
    void remove_set(const SquidgeSet* set);
    void add_bead_knot(BaseBeadKnot* item, unsigned long set_label);
    void remove_bead_knot(const BaseBeadKnot* item, unsigned long set_label);
    void add_squidge(SetSquidge* segment, unsigned long set_label);
    void remove_squidge(const SetSquidge* segment, unsigned long set_label);

  private:
    using Key = std::pair<unsigned long, unsigned long>;

    std::map<Key, BaseBeadKnot*> m_bead_knots;
    std::map<Key, SetSquidge*> m_squidges;
    unsigned long m_set_label = 0;
};
