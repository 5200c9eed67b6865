#pragma once
// CNodeScreenBase: base of the colour cards, nodes without inputs that fill
// the image area of a frame with one colour (inq_colour). Their evaluation
// is CNodeScreenOp. A card is a light-box source image for the drawing
// window, though not a source image node.
//
// Its class record is a plain one (no reader, version -1), registered by
// the image node family; no node is made of this class alone.
//
// Stream form: the DWNode part.

#include "platform/krvlib/KRVColour.h"
#include "xsheet/model/DWNode.h"

class CNodeScreenBase : public DWNode {
  public:
    ~CNodeScreenBase() override;

    KRV_DECLARE_ABSTRACT_PERSISTENT(CNodeScreenBase)
    void storer(KRVOStream& os) override;
    const char* class_name() const override { return "CNodeScreenBase"; }

    // A new CNodeScreenOp for the node.
    CNodeOp* new_nodeop(int output_channel) override;
    bool inq_is_lb_source_image_node() const override { return true; }

    // The card's colour at frame.
    virtual KRVColour inq_colour(int frame) = 0;

  protected:
    CNodeScreenBase();
    CNodeScreenBase(const CNodeScreenBase& other);
    explicit CNodeScreenBase(KRVIStream& is);
};
