#pragma once
// DWNode: an XSNode that the drawing window can show and edit, the base of
// every built-in node class. It declares what the drawing window asks of a
// node at a frame, with neutral answers that node classes replace.
//
// Stream form: the XSNode part only.

#include "platform/krvlib/BoundingBox.h"
#include "platform/krvlib/Matrix44.h"
#include "xsheet/model/XSNode.h"

class KRVPixmap;

class DWNode : public XSNode {
  public:
    ~DWNode() override;

    KRV_DECLARE_ABSTRACT_PERSISTENT(DWNode)
    void storer(KRVOStream& os) override;
    const char* class_name() const override { return "DWNode"; }

    // Whether the node is an image source. False.
    virtual bool inq_is_source_image_node() const;
    // Whether the light box shows the node as a source image: as
    // inq_is_source_image_node.
    virtual bool inq_is_lb_source_image_node() const;
    // A new image of the node for the drawing window (the caller owns it);
    // null.
    virtual KRVPixmap* create_dw_image(int frame);
    // The node's extent at a frame; empty.
    virtual BoundingBox inq_bounding_box(int frame);
    // The map from the node's input to its output at a frame; the identity.
    virtual Matrix44 inq_node_transform(int frame);
    virtual bool inq_is_camera() const;
    virtual bool inq_is_fielding() const;
    // The node's depth at a frame; 0.
    virtual double inq_depth(int frame);
    virtual bool inq_has_clip_depth() const;
    virtual double inq_clip_depth(int frame);
    // Whether the node is an affine transform of its input. True.
    virtual bool inq_is_affine() const;

  protected:
    DWNode();
    explicit DWNode(Column* column);
    DWNode(const DWNode& other);
    explicit DWNode(KRVIStream& is);
};
