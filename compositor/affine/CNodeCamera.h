#pragma once
// CNodeCamera ("Camera"): frames the scene like a rostrum camera. Its column
// holds, with fixed labels: 5 the camera position "Move", 3 the camera angle
// "Angle" (degrees) and 4 the camera width "Size" (scene units, shown in
// unit type 2). At a frame a scene point p goes to k Rot(-angle) (p -
// position) with k = the scene camera's nominal width (KRVCamera) / camera
// width: the camera's position comes to the origin, the picture turns
// against the camera and the camera's field fills the nominal width.
//
// A new scene's graph is an output node fed by a camera node; the frame
// renderer takes the camera transform from the camera feeding the root.
//
// Stream form: the DWNode part; streams before version 95 carry four more
// longs, skipped.

#include "compositor/affine/CNodeAffineTransform.h"
#include "compositor/affine/CNodeClassRecord.h"
#include "xsheet/model/AngleSubColumn.h"
#include "xsheet/model/MoveColumn.h"
#include "xsheet/model/WidthSubColumn.h"

class CNodeCamera : public CNodeAffineTransform {
    CNODE_DECLARE_CLASS_RECORD(CNodeCamera)

  public:
    CNodeCamera();
    CNodeCamera(const CNodeCamera& other);
    explicit CNodeCamera(KRVIStream& is);
    ~CNodeCamera() override;

    void storer(KRVOStream& os) override;
    // XSNode's, then a position column labelled 5 when there is none, into
    // which an older scene's position tracks (labels 1 and 2) go.
    bool load_finished_with_abort() override;
    Matrix44 inq_node_transform(int frame) override;
    bool inq_is_camera() const override { return true; }
    bool inq_is_fielding() const override { return true; }

    // The virtual inq_translation.
    virtual Vector2 inq_offset(int frame) { return inq_translation(frame); }
    // inq_camera_position.
    virtual Vector2 inq_translation(int frame) { return inq_camera_position(frame); }

    // The label of the position column.
    static constexpr unsigned long POS_SUBCOL = 5;
    MoveColumn* inq_pos_subcolumn() const {
        return dynamic_cast<MoveColumn*>(inq_subcolumn(POS_SUBCOL));
    }
    AngleSubColumn* inq_angle_subcolumn() const {
        return dynamic_cast<AngleSubColumn*>(inq_subcolumn(3));
    }
    WidthSubColumn* inq_width_subcolumn() const {
        return dynamic_cast<WidthSubColumn*>(inq_subcolumn(4));
    }
    // The position column's position at frame; (0, 0) without one.
    Vector2 inq_camera_position(int frame);
    // The camera angle at frame in radians.
    double inq_camera_angle(int frame) const;
    // The camera width at frame. A width of 1e-10 or less is reported
    // ("Minimum camera width reached.\n", at every such query) and the
    // nominal width is answered instead, so that frame renders at scale 1.
    double inq_camera_width(int frame) const;
    // nominal camera width / inq_camera_width.
    double inq_camera_scale(int frame) const;
};
