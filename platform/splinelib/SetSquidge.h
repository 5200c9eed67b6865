#pragma once
// SetSquidge: a motion-path curve as a segment of a squidge set: a Squidge
// with a label, a watcher (cargo), a display flag and a selection mark.
//
// While it belongs to a set, the set hands out labels to the segment and to
// every knot and bead that joins it without one, tells the set's cargos when a
// bead is put on or about to be taken off it, and its own cargo hears of
// shape changes (Squidge::changed), selection and removal from the set.
//
// Stream form ("SetSquidge", base "Squidge", unversioned): the Squidge part,
// then the label (unsigned long). Display flag, selection and cargo are not
// stored.

#include "platform/splinelib/Squidge.h"

class SquidgeCargo;
class SquidgeSet;
class SquidgeTable;

class SetSquidge : public Squidge {
  public:
    explicit SetSquidge(unsigned long label = 0);
    explicit SetSquidge(KRVIStream& is);
    // Takes the cargo off (the cargo is not deleted). A segment is deleted
    // only when no set holds it (SquidgeSet::remove_squidge first).
    ~SetSquidge() override;

    KRV_DECLARE_PERSISTENT(SetSquidge)
    void storer(KRVOStream& os) override;
    // duplicate_make_base.
    KRVObject* clone() const override;

    unsigned long inq_label() const { return m_label; }
    void set_label(unsigned long label) { m_label = label; }

    // A copy in no set and with no cargo: same label, knots, beads (labels
    // kept) and display flag, unselected. Owned by the caller.
    SetSquidge* duplicate_make_base() const;

    // The set that holds it, or null.
    SquidgeSet* inq_set() const { return m_set; }

    // The watcher: not owned; one at a time. A cargo moves from any segment
    // it was on; null takes the cargo off.
    SquidgeCargo* inq_cargo() const { return m_cargo; }
    void set_cargo(SquidgeCargo* cargo);

    // Whether the segment is shown (the display flag); on when made.
    bool inq_visible() const { return m_visible; }
    void set_visible(bool visible) { m_visible = visible; }
    // Selection; a change tells the cargo (selected / unselected).
    bool inq_selected() const { return m_selected; }
    void set_selected(bool selected);

    // Registers the segment, its knots and its beads in the table under the
    // set label. Nothing for a null table.
    void add_to_table(SquidgeTable* table, unsigned long set_label);
    // Takes the segment's entry out of the table, and with with_contents its
    // knots' and beads' entries too.
    void remove_from_table(SquidgeTable* table, unsigned long set_label, bool with_contents);

    // Tells the cargo (segment_changed).
    void changed() override;

  protected:
    SetSquidge(const SetSquidge& other);
    void element_added(BaseBeadKnot* element) override;
    void bead_added(Bead* bead) override;
    void bead_being_removed(Bead* bead) override;

  private:
    friend class SquidgeSet;

    unsigned long m_label = 0;
    SquidgeSet* m_set = nullptr;
    SquidgeCargo* m_cargo = nullptr;
    bool m_visible = true;
    bool m_selected = false;
};
