#pragma once
// NodeRenderer: the size, channel layout and drawing of one node's box on a
// scene-graph canvas; each DisplayCNode embeds one.
//
// How much is drawn depends on the draw mode: 1 (a node of type -1) and 4
// (printing) show the title and label, 2 (zoom level "Intermediate") the box
// and channels, 3 ("Global") the box only; otherwise the mode is the zoom
// level. Nothing is drawn before the first layout.
//
// Sizes: without a title a node is 10 + 2 x 2 high; with one, the title
// font's height + 4, plus the label lines when the node's name differs from
// its type name. A channel needs 30 per connection it orders (else 30), at
// least 50; the node is as wide as its widest channel row or its title, or
// the width the user gave it when that is larger.

#include "compositor/ui/NodeOutlineColours.h"
#include "platform/krvlib/KRVColour.h"
#include "platform/krvlib/KRVRectangle.h"
#include "platform/krvlib/KRVString.h"
#include "platform/krvlib/Vector2.h"

class CNode;
class CNodeChannelSet;
class DisplayCNode;
class GraphicCanvas_PBC;
class GraphicCanvasPainter_PBC;
class KRVFont;

class NodeRenderer {
  public:
    explicit NodeRenderer(DisplayCNode* display);

    // Lays the node out for the canvas (sizes, channels, the node's stored
    // height and width).
    void layout(GraphicCanvas_PBC* canvas);
    void draw(GraphicCanvasPainter_PBC* painter, bool highlighted);
    int inq_draw_mode() const;

    double inq_height() const { return m_height; }
    double inq_width() const { return m_width; }
    double inq_user_width() const { return m_user_width; }
    double inq_margin() const { return m_margin; }
    const KRVColour& inq_colour() const { return m_colour; }
    bool inq_hidden_by_rostrum() const { return m_hidden_by_rostrum; }

    // "*" for a modified macro member, the type name, then ": " and the
    // summary when there is one.
    KRVString title_text() const;
    double title_width() const;
    double channels_width(const CNodeChannelSet* set) const;
    // The width the contents need (with the title when it is shown).
    double required_width(bool with_title) const;

    // 0 none, 1 left edge, 2 right edge (the right edge wins where both
    // hold); the point is relative to the node.
    int inq_resize_edge(const Vector2& point) const;
    void set_resize_edge(int edge) { m_resize_edge = edge; }
    int inq_stored_resize_edge() const { return m_resize_edge; }
    bool inq_can_resize() const { return m_resize_edge == 1 || m_resize_edge == 2; }
    // Drags the picked edge to x, keeping the other edge; a width below
    // what the contents need is ignored.
    void resize_to(double x);
    Vector2 inq_resize_handle() const;
    void set_user_width(double width);
    // Where folded wires meet the node, relative to it.
    Vector2 wire_anchor() const { return Vector2(0, -0.4 * m_height); }

    static const KRVFont& title_font();
    static const KRVFont& label_font();
    // The scene-graph outline colours.
    static KRVColour selected_outline() { return NodeOutlineColours::inq_colours().selected; }
    static KRVColour normal_outline() { return NodeOutlineColours::inq_colours().normal; }
    static KRVColour highlight_outline() { return NodeOutlineColours::inq_colours().highlight; }
    static KRVColour inchoate_outline() { return NodeOutlineColours::inq_colours().inchoate; }

  private:
    bool shows_label() const;
    void lay_out_channels(CNodeChannelSet* set);
    void apply_rostrum_rule();
    void choose_colour();
    KRVColour fill_colour() const;
    KRVRectangle to_pixels(const KRVRectangle& r, GraphicCanvasPainter_PBC* painter) const;

    GraphicCanvas_PBC* m_canvas = nullptr;
    DisplayCNode* m_display;
    CNode* m_node;
    double m_height = 10;
    double m_width = 0;
    double m_user_width = 0;
    Vector2 m_position;
    double m_margin = 2;
    KRVColour m_colour;
    bool m_highlighted = false;
    bool m_hidden_by_rostrum = false;
    bool m_outline_off = false;
    int m_resize_edge = 0;
};
