#pragma once
// CNodeShearTransform ("Shear Transform"): moves, turns, scales (each axis on
// its own, mirroring allowed) and shears its input. Its column holds, with
// fixed labels: 1 "E/W" and 2 "N/S" (the move), 3 "Angle" (degrees),
// 4 "X Scale", 5 "Y Scale" and 6 "Shear" (degrees). A point p goes to
// (x, y) + K S Rot(a) p, where K adds k y to x with k = -tan(shear).
//
// The scale tracks may go down to -1e14, so a negative scale mirrors; load
// completion sets that minimum again whatever a scene stored.
//
// Stream form: the DWNode part.

#include "compositor/affine/CNodeAffineTransform.h"
#include "compositor/affine/CNodeClassRecord.h"
#include "xsheet/model/AngleSubColumn.h"
#include "xsheet/model/NumericXSubColumn.h"
#include "xsheet/model/NumericYSubColumn.h"
#include "xsheet/model/ScaleSubColumn.h"

class CNodeShearTransform : public CNodeAffineTransform {
    CNODE_DECLARE_CLASS_RECORD(CNodeShearTransform)

  public:
    CNodeShearTransform();
    CNodeShearTransform(const CNodeShearTransform& other);
    explicit CNodeShearTransform(KRVIStream& is);
    ~CNodeShearTransform() override;

    void storer(KRVOStream& os) override;
    // XSNode's; unless that asks to abort, the scale minima are set again.
    bool load_finished_with_abort() override;
    Matrix44 inq_node_transform(int frame) override;

    NumericXSubColumn* inq_x_translate_subcolumn() const {
        return dynamic_cast<NumericXSubColumn*>(inq_subcolumn(1));
    }
    NumericYSubColumn* inq_y_translate_subcolumn() const {
        return dynamic_cast<NumericYSubColumn*>(inq_subcolumn(2));
    }
    AngleSubColumn* inq_z_angle_subcolumn() const {
        return dynamic_cast<AngleSubColumn*>(inq_subcolumn(3));
    }
    ScaleSubColumn* inq_scale_x_subcolumn() const {
        return dynamic_cast<ScaleSubColumn*>(inq_subcolumn(4));
    }
    ScaleSubColumn* inq_scale_y_subcolumn() const {
        return dynamic_cast<ScaleSubColumn*>(inq_subcolumn(5));
    }
    AngleSubColumn* inq_shear_subcolumn() const {
        return dynamic_cast<AngleSubColumn*>(inq_subcolumn(6));
    }
    // (E/W, N/S) at frame.
    Vector2 inq_translate(int frame) const;
    // The angle at frame in degrees (not converted: the drawing window
    // converts it itself).
    double inq_z_angle(int frame) const;
    // (X Scale, Y Scale) at frame.
    Vector2 inq_scale(int frame) const;
    // -tan of the Shear angle at frame.
    double inq_shear(int frame) const;

  private:
    void set_scale_minima();
};
