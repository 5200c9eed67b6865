#pragma once
// CNodeCameraSize ("Camera Size", hidden): zooms its input as a camera of
// the width in its one track (label 1, scene units shown in unit type 2,
// empty header) would: by nominal camera width / width.
//
// Stream form: the DWNode part; streams before version 95 carry one more
// long, skipped.

#include "compositor/affine/CNodeAffineTransform.h"
#include "compositor/affine/CNodeClassRecord.h"
#include "xsheet/model/WidthSubColumn.h"

class CNodeCameraSize : public CNodeAffineTransform {
    CNODE_DECLARE_CLASS_RECORD(CNodeCameraSize)

  public:
    CNodeCameraSize();
    CNodeCameraSize(const CNodeCameraSize& other);
    explicit CNodeCameraSize(KRVIStream& is);
    ~CNodeCameraSize() override;

    void storer(KRVOStream& os) override;
    // A scale by nominal camera width / width; the identity where the width
    // is not positive (no scale can come from it).
    Matrix44 inq_node_transform(int frame) override;

    WidthSubColumn* inq_width_subcolumn() const {
        return dynamic_cast<WidthSubColumn*>(inq_subcolumn(1));
    }
    // The width at frame (the track keeps it at 1e-9 or above).
    double inq_camera_width(int frame) const;
};
