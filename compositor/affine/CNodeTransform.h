#pragma once
// CNodeTransform ("Transform"): moves, turns and scales its input about a
// centre. Its column holds, with fixed labels: 6 the position column "Move",
// 3 the angle "Angle" (degrees), 4 the scale "Scale" and 5 the two-element
// centre "Center". At a frame a point p goes to c + t + s Rot(a) (p - c).
//
// Stream form: the DWNode part. Load completion gives a column from an
// older scene (position tracks labelled 1 and 2) a position column.
#include "compositor/affine/CNodeAffineTransform.h"
#include "compositor/affine/CNodeClassRecord.h"
#include "xsheet/model/AngleSubColumn.h"
#include "xsheet/model/MoveColumn.h"
#include "xsheet/model/NumericSubColumn.h"
#include "xsheet/model/ScaleSubColumn.h"

class CNodeTransform : public CNodeAffineTransform {
    CNODE_DECLARE_CLASS_RECORD(CNodeTransform)

  public:
    CNodeTransform();
    CNodeTransform(const CNodeTransform& other);
    explicit CNodeTransform(KRVIStream& is);
    ~CNodeTransform() override;

    void storer(KRVOStream& os) override;
    // XSNode's, then the position column (see above).
    bool load_finished_with_abort() override;
    Matrix44 inq_node_transform(int frame) override;

    // The label of the position column.
    static constexpr unsigned long POS_SUBCOL = 6;
    MoveColumn* inq_pos_subcolumn() const {
        return dynamic_cast<MoveColumn*>(inq_subcolumn(POS_SUBCOL));
    }
    AngleSubColumn* inq_angle_subcolumn() const {
        return dynamic_cast<AngleSubColumn*>(inq_subcolumn(3));
    }
    ScaleSubColumn* inq_scale_subcolumn() const {
        return dynamic_cast<ScaleSubColumn*>(inq_subcolumn(4));
    }
    NumericSubColumn* inq_centre_subcolumn() const {
        return dynamic_cast<NumericSubColumn*>(inq_subcolumn(5));
    }
    // The position at frame.
    virtual Vector2 inq_translation(int frame);
    // The virtual inq_translation.
    virtual Vector2 inq_offset(int frame) { return inq_translation(frame); }
    // The angle at frame, in radians.
    double inq_angle(int frame) const;
    double inq_scale(int frame) const;
    Vector2 inq_centre(int frame) const;
};
