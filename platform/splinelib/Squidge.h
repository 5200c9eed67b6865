#pragma once
// Squidge: a motion-path curve: a chain of knots joined by cubic segments,
// open or closed, with beads (markers) held at places on it.
//
// Places on the curve are CurvePositions (knot, parameter). Distances are
// arc lengths, accurate to about 1e-12 of the curve's size; directions are
// +1 (the knots' order) and -1 (backwards). On a closed curve the last
// knot's segment runs back to the first knot, so every place can be reached
// both ways and distances wrap around; on an open curve a walk stops at the
// ends. Segments of zero length are allowed and add nothing.
//
// The curve owns its knots and beads. Beads are kept in curve order (by knot,
// then parameter; equal places keep the order they arrived in).
//
// Stream form ("Squidge", unversioned): closed (int 1/0), knot count (int),
// each knot embedded (Knot), bead count (int), and for each bead: the bead
// embedded (Bead), the index of its knot (int) and its parameter (double).
// On reading, beads are dropped when the curve has no knots, a knot index out
// of range is taken to the nearest knot and a parameter is held to 0..1.

#include <memory>
#include <vector>

#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVPersistence.h"
#include "platform/krvlib/Vector2.h"
#include "platform/splinelib/CurvePosition.h"

class BaseBeadKnot;
class Bead;
class CubicBezier;
class Knot;

class Squidge : public KRVObject {
  public:
    // An open curve without knots.
    Squidge();
    explicit Squidge(KRVIStream& is);
    ~Squidge() override;
    Squidge& operator=(const Squidge&) = delete;

    KRV_DECLARE_PERSISTENT(Squidge)
    void storer(KRVOStream& os) override;
    // A copy with the same knots and beads (labels kept), no watchers.
    KRVObject* clone() const override;

    bool inq_closed() const { return m_closed; }
    void set_closed(bool closed);

    int inq_number_of_knots() const { return static_cast<int>(m_knots.size()); }
    // Knot i (0-based), or null.
    Knot* inq_knot(int i) const;
    Knot* inq_first_knot() const { return inq_knot(0); }
    Knot* inq_last_knot() const { return inq_knot(inq_number_of_knots() - 1); }
    // Appends a knot, taking ownership. False (the caller keeps it) for null
    // or a knot that already belongs to a curve.
    bool add_knot(Knot* knot);
    // Knots - 1 on an open curve, knots on a closed one (a closed curve of
    // one knot is a loop from the knot back to itself).
    int inq_number_of_segments() const;

    int inq_number_of_beads() const { return static_cast<int>(m_beads.size()); }
    // Bead i in curve order, or null.
    Bead* inq_bead(int i) const;
    // Puts a bead at a place on this curve, taking ownership, and tells the
    // curve's watchers that a marker arrived. False (the caller keeps the
    // bead) for null, a bead already on a curve, or a place whose knot is not
    // on this curve.
    bool add_bead(Bead* bead, const CurvePosition& where);
    // Tells the curve's watchers that the marker is about to go, then takes
    // it off this curve and hands it back to the caller. False when it is
    // not on this curve.
    bool remove_bead(Bead* bead);
    // Moves a bead of this curve to a place on it. Nobody is told: the mover
    // then calls Bead::announce_change. False (nothing moves) when the bead
    // or the place is not on this curve.
    bool move_bead_to(Bead* bead, const CurvePosition& where);
    // The bead after the given one in curve order; the first bead for null.
    // After the last bead: the first one again on a closed curve, null on an
    // open one. Null for a bead that is not on this curve.
    Bead* get_bead_after(const Bead* bead) const;

    // The point at a place (parameter held to 0..1); (0, 0) for a place not
    // on this curve.
    Vector2 calc_position(const CurvePosition& where) const;
    // Total arc length.
    double calc_length() const;
    // How far one travels from `from` in the given direction (+1 forwards,
    // -1 backwards) to reach `to`. On a closed curve the answer is in
    // [0, length) and the two directions add up to the length (0 both ways
    // between equal places). On an open curve, where `to` may lie behind, the
    // answer is the signed distance in that direction: negative when `to`
    // lies the other way. 0 when either place is not on this curve.
    double distance_along_curve(const CurvePosition& from, const CurvePosition& to,
                                int direction) const;
    double distance_along_curve(const BaseBeadKnot* from, const BaseBeadKnot* to,
                                int direction) const;
    // The direction in which to travel from `from` to `to`: on an open curve
    // the one that reaches it (+1 for equal places); on a closed curve the
    // shorter way, +1 on a tie. +1 when either place is not on this curve.
    int direction_to_go(const CurvePosition& from, const CurvePosition& to) const;
    int direction_to_go(const BaseBeadKnot* from, const BaseBeadKnot* to) const;
    // The place reached by travelling `distance` from `from` in the given
    // direction (a negative distance goes the other way). A closed curve
    // wraps around; an open one stops at its ends. `from` comes back
    // unchanged for a distance of 0 or NaN, a curve of zero length, or a
    // place not on this curve.
    CurvePosition find_position_along(const CurvePosition& from, int direction,
                                      double distance) const;

    // Tells the curve's watchers that its shape or beads changed. Nothing
    // for a bare curve; a segment of a set tells its cargo. Editors call it
    // once an edit is complete.
    virtual void changed();

  protected:
    // Deep copy of knots, beads and the closed flag.
    Squidge(const Squidge& other);

    // A knot or bead joined the curve (labels are handed out here in sets).
    virtual void element_added(BaseBeadKnot* element);
    // Marker notifications for watchers of the curve; nothing here.
    virtual void bead_added(Bead* bead);
    virtual void bead_being_removed(Bead* bead);

  private:
    // A place with its parameter held to 0..1, or false when it is not on
    // this curve.
    bool normalise(CurvePosition& where) const;
    CubicBezier segment(int i) const;
    std::vector<double> segment_lengths() const;
    // Arc length from the start of the curve to a normalised place.
    double abscissa(const CurvePosition& where, const std::vector<double>& lengths) const;
    // The place at arc length s (0 <= s <= total) from the start.
    CurvePosition position_at(double s, const std::vector<double>& lengths) const;
    void sort_bead(Bead* bead);

    bool m_closed = false;
    std::vector<std::unique_ptr<Knot>> m_knots;
    std::vector<std::unique_ptr<Bead>> m_beads;
};
