/*
 * Supplies the neutral answers a node gives until its class overrides them: no image, an empty
 * extent, an identity transform and zero depth. Construction and streaming are left to XSNode.
 */
#include "xsheet/model/DWNode.h"

KRV_DEFINE_ABSTRACT_PERSISTENT(DWNode, "XSNode", -1)

DWNode::DWNode() = default;

DWNode::DWNode(Column* column) : XSNode(column) {}

DWNode::DWNode(const DWNode& other) = default;

DWNode::DWNode(KRVIStream& is) : XSNode(is) {}

DWNode::~DWNode() = default;

void DWNode::storer(KRVOStream& os) {
    XSNode::storer(os);
}

bool DWNode::inq_is_source_image_node() const {
    return false;
}

bool DWNode::inq_is_lb_source_image_node() const {
    // Asks through the virtual call, so a class that overrides only inq_is_source_image_node
    // changes both answers.
    return inq_is_source_image_node();
}

KRVPixmap* DWNode::create_dw_image(int) {
    return nullptr;
}

BoundingBox DWNode::inq_bounding_box(int) {
    return BoundingBox();
}

Matrix44 DWNode::inq_node_transform(int) {
    return Matrix44();
}

bool DWNode::inq_is_camera() const {
    return false;
}

bool DWNode::inq_is_fielding() const {
    return false;
}

double DWNode::inq_depth(int) {
    return 0.0;
}

bool DWNode::inq_has_clip_depth() const {
    return false;
}

double DWNode::inq_clip_depth(int) {
    return 0.0;
}

bool DWNode::inq_is_affine() const {
    return true;
}
