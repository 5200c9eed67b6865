#pragma once
// DWTagLabel: the name label of a node glyph's tag: a framed, filled box
// holding the node's name, hung from an anchor point (in canvas units) on
// the side given by its quadrant: 0 left and up, 1 left and down, 2 right
// and down, 3 right and up. All labels share one font (sans-serif, size 10).

#include "platform/krvlib/KRVColour.h"
#include "platform/krvlib/KRVRectangle.h"
#include "platform/krvlib/KRVString.h"
#include "platform/krvlib/Vector2.h"

class GraphicCanvasPainter_PBC;
class KRVFSFont;

class DWTagLabel {
  public:
    DWTagLabel();

    // The label font, made on first use and kept.
    static const KRVFSFont& inq_font();

    void set_text(const KRVString& text) { m_text = text; }
    const KRVString& inq_text() const { return m_text; }
    void set_anchor(const Vector2& anchor) { m_anchor = anchor; }
    const Vector2& inq_anchor() const { return m_anchor; }
    void set_quadrant(int quadrant) { m_quadrant = quadrant; }
    int inq_quadrant() const { return m_quadrant; }
    double inq_margin() const { return m_margin; }
    void set_frame_colour(const KRVColour& c) { m_frame_colour = c; }
    const KRVColour& inq_frame_colour() const { return m_frame_colour; }
    void set_fill_colour(const KRVColour& c) { m_fill_colour = c; }
    const KRVColour& inq_fill_colour() const { return m_fill_colour; }
    const KRVColour& inq_text_colour() const { return m_text_colour; }
    const KRVColour& inq_highlight_frame_colour() const { return m_highlight_frame_colour; }
    void set_highlighted(bool on) { m_highlighted = on; }
    bool inq_highlighted() const { return m_highlighted; }

    // The label's rectangle in canvas units for the current text, anchor
    // and quadrant.
    KRVRectangle compute_rect() const;
    // The rectangle as last drawn (empty before the first draw).
    const KRVRectangle& inq_rect() const { return m_rect; }
    bool inq_has_been_drawn() const { return m_drawn; }

    // Draws the label with the painter, whose transform maps some drawing
    // space into canvas units: the box is taken back through its inverse.
    // A transform that cannot be inverted writes "Invert failed for glyph in
    // DWNodeGlyphTag\n" to the error stream and the identity is used. The
    // highlight is cleared afterwards.
    void draw(GraphicCanvasPainter_PBC* painter);

  private:
    KRVString m_text;
    Vector2 m_anchor;
    int m_quadrant = 0;
    double m_margin = 4.0;
    KRVColour m_text_colour{0, 0, 0};
    KRVColour m_frame_colour{0, 0, 0};
    KRVColour m_fill_colour{0, 0, 0};
    KRVColour m_highlight_frame_colour{0.5, 0.5, 0.5};
    bool m_highlighted = false;
    KRVRectangle m_rect;
    bool m_drawn = false;
};
