#pragma once
// BaseBeadKnot: what beads and knots of a motion-path curve share: a label
// under which a squidge table finds them, a place on their curve and a point.
//
// Labels are unique within one squidge set (SquidgeSet hands them out, and
// segments share the same numbering); 0 means "no label yet". Beads and knots
// are registered in a SquidgeTable under (label, set label).
//
// Stream form ("BaseBeadKnot", abstract): the label (unsigned long).

#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVPersistence.h"
#include "platform/krvlib/Vector2.h"
#include "platform/splinelib/CurvePosition.h"

class Squidge;
class SquidgeTable;

class BaseBeadKnot : public KRVObject {
  public:
    explicit BaseBeadKnot(unsigned long label = 0) : m_label(label) {}
    explicit BaseBeadKnot(KRVIStream& is);
    ~BaseBeadKnot() override;

    KRV_DECLARE_ABSTRACT_PERSISTENT(BaseBeadKnot)
    void storer(KRVOStream& os) override;

    unsigned long inq_label() const { return m_label; }
    void set_label(unsigned long label) { m_label = label; }

    // The curve it belongs to, or null while it belongs to none.
    virtual Squidge* inq_squidge() const = 0;
    // Where it sits on its curve: a knot sits at its own parameter 0, a bead
    // after its knot. Invalid (no knot) while it belongs to no curve.
    virtual CurvePosition inq_curve_position() const = 0;
    // Its point in the plane.
    virtual Vector2 calc_position() const = 0;

    // Registers it in the table under (label, set label); nothing for a null
    // table or label 0.
    void add_to_table(SquidgeTable* table, unsigned long set_label);
    // Takes its entry out of the table, when the entry is this object. The
    // flag is accepted for the same call shape as the segments' removal
    // (whose flag takes their knots and beads too); a bead or knot has
    // nothing inside it.
    void remove_from_table(SquidgeTable* table, unsigned long set_label, bool with_contents);

  protected:
    BaseBeadKnot(const BaseBeadKnot&) = default;

  private:
    unsigned long m_label = 0;
};
