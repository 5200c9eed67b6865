#pragma once
// Bead: a marker held at a place on a motion-path curve (a key-frame marker
// of a path; each path key names its bead by label).
//
// A bead sits after a knot at a parameter 0..1 of that knot's segment. The
// curve owns its beads and moves them (Squidge::move_bead_to); after moving
// one, the mover lets it announce the change (announce_change), which tells
// the bead's cargo and then the curve's watchers.
//
// Stream form ("Bead", base "BaseBeadKnot", unversioned): the label. The
// curve that holds it writes its knot and parameter after it.

#include "platform/splinelib/BaseBeadKnot.h"

class BeadCargo;
class Knot;

class Bead : public BaseBeadKnot {
  public:
    explicit Bead(unsigned long label = 0);
    explicit Bead(KRVIStream& is);
    // Takes the cargo off (the cargo is not deleted).
    ~Bead() override;

    KRV_DECLARE_PERSISTENT(Bead)

    // The knot it sits after and its parameter on that knot's segment; null
    // and 0 while it is on no curve.
    Knot* inq_knot() const { return m_knot; }
    double inq_param() const { return m_param; }

    Squidge* inq_squidge() const override { return m_squidge; }
    CurvePosition inq_curve_position() const override;
    // Its knot's point at its parameter; (0, 0) while it is on no curve.
    Vector2 calc_position() const override;

    // The watcher told when the bead changes: not owned; one at a time. A
    // cargo moves from any bead it was on; null takes the cargo off.
    BeadCargo* inq_cargo() const { return m_cargo; }
    void set_cargo(BeadCargo* cargo);

    // Tells the cargo that the bead changed, then the curve's watchers
    // (Squidge::changed) that the curve did.
    void announce_change();

  private:
    friend class Squidge;

    Squidge* m_squidge = nullptr;
    Knot* m_knot = nullptr;
    double m_param = 0;
    BeadCargo* m_cargo = nullptr;
};
