/*
 * Fills the image area with a card's single colour. copy_node_info has to run before
 * generate_data, because it stores the colour for the data's frame in m_colour, and generate_data
 * paints with that without going back to the node.
 */
#include "compositor/imagenodes/CNodeScreenOp.h"

#include "compositor/core/CDataImage.h"
#include "compositor/imagenodes/CNodeScreenBase.h"

CNodeScreenOp::CNodeScreenOp(CNode* node) : CNodeOp(node) {}

CNodeScreenOp::~CNodeScreenOp() = default;

void CNodeScreenOp::copy_node_info(CNode* node) {
    auto* card = dynamic_cast<CNodeScreenBase*>(node);
    CData* data = inq_node_data();
    if (card == nullptr || data == nullptr) {
        return;
    }
    m_colour = card->inq_colour(data->inq_frameno());
}

void CNodeScreenOp::init_data(AbortPanel*) {
    if (auto* render = dynamic_cast<CDataRender*>(inq_node_data())) {
        render->set_opaque(true);
    }
}

void CNodeScreenOp::generate_data(AbortPanel*) {
    auto* own = dynamic_cast<CDataImage*>(inq_node_data());
    if (own == nullptr || own->inq_image_ibbox_v().is_empty() || !own->inq_is_colour()) {
        return;
    }
    auto* target = dynamic_cast<CDataImage*>(inq_composite_output(own->inq_type()));
    if (target == nullptr) {
        return;
    }
    target->create_pixmap(m_colour, own->inq_is_16_bps() ? kPixTypeRGBA16 : kPixTypeRGBA8);
    // Set on the node's own data, although the pixels were made in target.
    own->set_did_composite();
}
