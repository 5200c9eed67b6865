#pragma once
// CNodeRasterImageOp: the evaluation of a raster image node. It finds the
// frame's image id for the request's depth, gives as its immediate extent
// the part of the request that the image covers (never opaque), and draws
// the image, placed by the node-to-view transform, straight into the
// pixmap of the data it composites into. Every image it reads is locked in
// its bitmap provider and unlocked before the call returns; only the id is
// kept between calls.

#include "compositor/core/CNodeOp.h"
#include "platform/krvlib/KRVRectangle.h"
#include "platform/krvlib/KRVString.h"
#include "platform/krvlib/Vector2.h"

class CNodeRasterImageOp : public CNodeOp {
  public:
    // Four zero corners, no image (-1).
    explicit CNodeRasterImageOp(CNode* node);
    ~CNodeRasterImageOp() override;

    // The image id of the frame of the render data, for its depth.
    void copy_node_info(CNode* node) override;
    // Without an image, clears the immediate data. Otherwise, when the image
    // and the request are both non-empty: the corners of the image's frame
    // in view pixels, and the request box intersected with them, not opaque.
    // An image file that is missing or cannot be read leaves the immediate
    // data as it is and is signalled to the evaluation's reporters as a
    // KRVMissingImageError (with the reader's reason when the file is there).
    void init_data(AbortPanel* panel) override;
    // Composites the loaded image between the corners into the composite
    // output's pixmap. Pixels that cannot be read are signalled as in
    // init_data.
    void generate_data(AbortPanel* panel) override;
    bool inq_can_composite() const override { return true; }
    bool inq_interactive() const override { return true; }

    int inq_image_id() const { return m_image_id; }
    // Top-left, top-right, bottom-right, bottom-left, in view pixels.
    const Vector2* inq_corners() const { return m_corners; }

  private:
    // The image's frame rectangle in field units; empty (false) when it
    // cannot be loaded, and then *unreadable is true and *reason the
    // reader's message.
    bool inq_image_bounds(KRVRectangle* bounds, bool* unreadable, KRVString* reason) const;
    void signal_unreadable_image(const KRVString& reason);

    Vector2 m_corners[4];
    int m_image_id = -1;
};
