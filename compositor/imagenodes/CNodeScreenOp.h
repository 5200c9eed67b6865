#pragma once
// CNodeScreenOp: the evaluation of a colour card. It reads the card's colour
// for the frame, marks its data opaque (the card covers the whole request)
// and, for a colour request with a non-empty image box, fills the pixmap of
// the data it draws into with that colour. A grey request gets no pixels.

#include "compositor/core/CNodeOp.h"
#include "platform/krvlib/KRVColour.h"

class CNodeScreenOp : public CNodeOp {
  public:
    explicit CNodeScreenOp(CNode* node);
    ~CNodeScreenOp() override;

    // The colour := the card's inq_colour at the frame of the render data.
    void copy_node_info(CNode* node) override;
    // Marks the render data opaque; the immediate area is not changed.
    void init_data(AbortPanel* panel) override;
    // Fills the composite output's pixmap with the colour (16 bits per
    // sample for a 16-bit request) and marks the own data composited.
    void generate_data(AbortPanel* panel) override;
    bool inq_can_composite() const override { return true; }
    bool inq_interactive() const override { return true; }

    const KRVColour& inq_colour() const { return m_colour; }

  private:
    KRVColour m_colour;
};
