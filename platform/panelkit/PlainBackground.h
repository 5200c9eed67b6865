#pragma once
// PlainBackground: a background graphic that fills whatever is drawn with
// one colour. It has no bounds of its own and is never picked.

#include "platform/krvlib/KRVColour.h"
#include "platform/panelkit/DisplayGraphic.h"

class PlainBackground : public DisplayGraphic {
  public:
    explicit PlainBackground(const KRVColour& colour = KRVColour(1.0));
    ~PlainBackground() override;

    void set_colour(const KRVColour& colour);
    const KRVColour& inq_colour() const { return m_colour; }

    void draw_self(const KRVRectangle& area, GraphicTool* tool, KRVDrawState state) override;
    double get_selection_distance(const Vector2& p, unsigned type, bool cyclic) override;

  private:
    KRVColour m_colour;
};
