#pragma once
// PathNumericColumnPolicy: the value policy of a path track
// (PathSubColumn): the motion-path curves the track's keys run along, and
// the rules that turn beads and distances along those curves into positions.
//
// The policy owns the curves (a SquidgeSet whose beads are the keys'
// markers) and a SquidgeTable in which the set, its curves, knots and beads
// are registered, built afresh whenever the policy is made, read or copied.
// A key finds its bead in the table by its bead label and the set's label.
// The key table maps bead labels to the track's keys; it is filled from the
// track's keys when loading completes or the policy is copied, and kept by
// added_key and removed_key.
//
// A key's value is its bead's position ((0, 0) when its bead is missing).
// Between two keys whose beads lie on one curve, an inbetween travels along
// the curve by arc length, the fraction of the way given by the key's ease
// curve: on a closed curve the shorter way round (forwards on a tie), on an
// open one the way that reaches the next bead. Keys on different curves, or
// a last key, hold their bead's position.
//
// Stream form: the NumericColumnPolicy part, then the curves (a SquidgeSet,
// object with class header).

#include <memory>

#include "platform/krvlib/NameKeyDictionary.h"
#include "xsheet/model/NumericColumnPolicy.h"

class BaseBeadKnot;
class KeyCell;
class PathKeyCell;
class SquidgeSet;
class SquidgeTable;
class Vector2;

class PathNumericColumnPolicy : public NumericColumnPolicy {
  public:
    // No curves (an empty set, registered in a new table), no keys.
    explicit PathNumericColumnPolicy(NumericSubColumn* sub);
    // A base copy of source's curves (same labels) in a new table, serving
    // owner, whose key table holds owner's keys.
    PathNumericColumnPolicy(const PathNumericColumnPolicy* source, NumericSubColumn* owner);
    explicit PathNumericColumnPolicy(KRVIStream& is);
    // Deletes the table and the curves.
    ~PathNumericColumnPolicy() override;

    KRV_DECLARE_PERSISTENT(PathNumericColumnPolicy)
    void storer(KRVOStream& os) override;

    // The position along the path between the inbetween's keys (see the
    // class comment), two elements.
    Vector update_inbetween_value(NumericInbetweenCell* cell) override;
    // The position of the key's bead, two elements; (0, 0) when the bead is
    // not found.
    Vector update_key_value(NumericKeyCell* key) override;
    NumericColumnPolicy* duplicate(NumericSubColumn* owner) const override;
    // Fills the key table.
    void load_finished() override;

    SquidgeSet* inq_squidges() const { return m_squidges.get(); }
    SquidgeTable* inq_squidge_table() const { return m_table.get(); }
    // Replace the pointer only, taking ownership of the new object: the
    // caller takes the old one, and registers what the table must hold.
    void set_squidges(SquidgeSet* squidges);
    void set_squidge_table(SquidgeTable* table);

    // The arc length along the key's curve to its bead: on an open curve from
    // the curve's start; on a closed curve from the curve's start to the
    // track's first key, then key by key the shorter way (a backward step
    // counts negative, so keys that go back make later distances smaller).
    // 0 when the bead is not found.
    double inq_distance_along_path(PathKeyCell* key);
    // Moves the key's bead to distance d along its curve from the curve's
    // start, and lets the bead announce its change. The key's value is not
    // updated here (callers follow with key_changed). Nothing when the bead
    // is not found.
    void set_distance_along_path(PathKeyCell* key, double d);
    // The length of the key's curve; 0 when the bead is not found.
    double inq_path_length(PathKeyCell* key);
    // True when the key has no next key, or both beads are found and lie on
    // different curves.
    bool diff_path_as_next_key(PathKeyCell* key);

    // Fills the key table from the track's keys (keys tied to no bead, label
    // 0, are left out).
    void setup_key_table();
    // Registers key under its bead label; removes the entry of its bead
    // label.
    void added_key(PathKeyCell* key);
    void removed_key(PathKeyCell* key);
    // The key registered under a bead label, or null.
    PathKeyCell* get_key_with_label(unsigned long label) const;

  private:
    BaseBeadKnot* find_bead(PathKeyCell* key) const;
    BaseBeadKnot* find_bead_by_table(KeyCell* key) const;
    Vector2 calculate_inbetween_value(BaseBeadKnot* from, BaseBeadKnot* to, double f) const;
    void build_table();

    std::unique_ptr<SquidgeSet> m_squidges;
    std::unique_ptr<SquidgeTable> m_table;
    NameKeyDictionary m_key_table{100, false};
};
