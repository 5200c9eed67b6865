/*
 * Works out the size of a node's box, spreads its channels along the width and paints the result.
 * layout() has to run before draw(), as it stores the canvas, height, width and margin that
 * painting, edge picking and resizing read; it also writes the size back to the CNode. Resizing
 * and setting a user width go through layout() again, while draw() reads position, highlight and
 * colours afresh on each call. Channel rectangles and edge tests are relative to the node's centre
 * with y growing upwards, whereas resize_to() and the resize handle use canvas coordinates.
 */
#include "compositor/ui/NodeRenderer.h"

#include <algorithm>
#include <cmath>

#include "app/OrvaneColourPrefs.h"
#include "compositor/core/CNode.h"
#include "compositor/core/CNodeCatagory.h"
#include "compositor/core/CNodeChannel.h"
#include "compositor/core/CNodeChannelSet.h"
#include "compositor/core/CNodeDescriptor.h"
#include "compositor/imagenodes/CNodeRostrum.h"
#include "compositor/ui/DisplayCNode.h"
#include "compositor/ui/SceneGraphContext.h"
#include "compositor/ui/TextLines.h"
#include "platform/krvlib/KRVLinkedList.h"
#include "platform/panelkit/GraphicCanvasPainter_PBC.h"
#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "platform/panelkit/KRVFont.h"
#include "xsheet/model/DWNode.h"

namespace {

// The margin is derived from this too: 0.2 * 10 gives 2, so a box without a title is 14 high.
constexpr double k_base_height = 10;
constexpr double k_channel_unit = 30;

// A macro node's label stays on one line, so its name counts towards title_width() and is not
// wrapped in draw().
bool is_macro_class(const CNode* node) {
    return KRVString(node->class_name()) == KRVString("CNodeUniversalMacro");
}

// Takes the colour by value, so the caller's own copy keeps its full strength.
KRVColour faded(KRVColour c, bool in_macro) {
    if (in_macro) {
        c.fade_to_white(0.5);
    }
    return c;
}

}  // namespace

NodeRenderer::NodeRenderer(DisplayCNode* display)
    : m_display(display), m_node(display->inq_node()) {
    // Calling both here builds the shared static fonts at the latest with the first renderer;
    // later calls just return them.
    title_font();
    label_font();
    m_position = display->inq_position();
    // A negative stored width is kept as it is until the first layout, which then gives the node
    // the width its contents need.
    m_width = m_node->inq_width();
    m_user_width = m_node->inq_width() - 2 * CNode::inq_border_thick();
}

const KRVFont& NodeRenderer::title_font() {
    static const KRVFont font(0, 8);
    return font;
}

const KRVFont& NodeRenderer::label_font() {
    static const KRVFont font(0, 8);
    return font;
}

// The order of the tests matters: a node of type -1 stays in mode 1 even while printing, and the
// context is checked for null before it is asked anything.
int NodeRenderer::inq_draw_mode() const {
    if (m_node->inq_type() == -1) {
        return 1;
    }
    SceneGraphContext* context = m_display->inq_context();
    if (context == nullptr) {
        return 1;
    }
    if (context->inq_printing()) {
        return 4;
    }
    return context->inq_zoom_level();
}

// A name equal to the type name gets no label, since the title already shows that text.
bool NodeRenderer::shows_label() const {
    const KRVString name = m_node->inq_name();
    return !name.is_null() && name != m_node->inq_type_name();
}

KRVString NodeRenderer::title_text() const {
    KRVString title;
    if (m_node->inq_is_in_macro() && m_display->inq_macro_modified()) {
        title += "*";
    }
    title += m_node->inq_type_name();
    const KRVString summary = m_node->inq_summary();
    if (!summary.is_null()) {
        title += ": ";
        title += summary;
    }
    return title;
}

// The name counts only for macro nodes, whose label cannot wrap, and for nodes that have no width
// yet. Other labels are wrapped to the width the box ends up with, so they do not widen it.
double NodeRenderer::title_width() const {
    double w = std::max(m_width, title_font().inq_string_width(title_text()) + 2 * m_margin);
    if (is_macro_class(m_node) || m_width < 0) {
        KRVString name = m_node->inq_name();
        if (name.is_null()) {
            name = m_node->inq_type_name();
        }
        w = std::max(w, label_font().inq_string_width(name) + 6 * m_margin);
    }
    return w;
}

double NodeRenderer::channels_width(const CNodeChannelSet* set) const {
    double total = 0;
    if (set == nullptr) {
        return total;
    }
    const bool input = set->inq_is_input_channel_set();
    for (int i = 0; i < set->inq_n_channels(); ++i) {
        const CNodeChannel* channel = set->inq_channel(i);
        // An ordering channel with no connections gives 0 here, and the minimum channel width
        // below then keeps it from vanishing. lay_out_channels() repeats this formula, and the two
        // must agree or the shares will not add up to the node's width.
        const int n = channel->inq_can_order_data() ? channel->inq_n_connections() : 1;
        const double natural = input ? k_channel_unit * n : k_channel_unit;
        total += std::max(natural, CNode::inq_min_channel_width());
    }
    return total;
}

// The visible counts only decide whether a row matters at all; once one does, channels_width()
// adds up every channel of the set. The result is never below 0, which layout() relies on to get
// rid of a negative width.
double NodeRenderer::required_width(bool with_title) const {
    double required = 0;
    if (m_node->inq_n_vis_input_channels() > 0) {
        required = std::max(required, channels_width(m_node->inq_inputs()));
    }
    if (m_node->inq_n_vis_output_channels() > 0) {
        required = std::max(required, channels_width(m_node->inq_outputs()));
    }
    if (with_title) {
        required = std::max(required, title_width());
    }
    return required;
}

// Hides the node when its only child is a visible camera and the context shows just that many
// cameras, one. A hidden camera counts among the others, so it keeps the node visible. Both
// branches set the flag, the node and the context together, so that a later layout can undo an
// earlier hiding.
void NodeRenderer::apply_rostrum_rule() {
    SceneGraphContext* context = m_display->inq_context();
    if (context == nullptr) {
        return;
    }
    int cameras = 0;
    int others = 0;
    KRVLinkedList* children = m_node->inq_child_nodes();
    for (KRVObject* object : *children) {
        auto* child = static_cast<CNode*>(object);
        auto* dw = dynamic_cast<DWNode*>(child);
        if (dw != nullptr && dw->inq_is_camera() && !child->inq_hidden()) {
            ++cameras;
        } else {
            ++others;
        }
    }
    // The list object belongs to the caller and is released here, after the counts are taken.
    delete children;
    if (context->inq_n_shown_cameras() == 1 && cameras == 1 && others == 0) {
        m_hidden_by_rostrum = true;
        m_node->set_is_hidden(true);
        context->set_camera_outputs_shown(0);
    } else {
        m_hidden_by_rostrum = false;
        m_node->set_is_hidden(false);
        context->set_camera_outputs_shown(1);
    }
}

// The steps depend on each other: the margin feeds the height and the title width, the required
// width feeds m_width, and the channels are spread over the final m_width.
void NodeRenderer::layout(GraphicCanvas_PBC* canvas) {
    m_canvas = canvas;
    m_height = k_base_height;
    m_position = m_display->inq_position();
    if (m_node->inq_type() == CNodeRostrum::inq_type_s()) {
        apply_rostrum_rule();
    }
    const int mode = inq_draw_mode();
    const bool with_title = mode == 1 || mode == 4;
    m_margin = 0.2 * k_base_height;
    if (!with_title) {
        m_height = k_base_height + 2 * m_margin;
    } else {
        m_height = title_font().inq_font_height() + 2 * m_margin;
        if (shows_label()) {
            const int lines = is_macro_class(m_node) ? 1
                                                     : TextLines(m_node->inq_name(), label_font(),
                                                                 std::trunc(m_width - 4 * m_margin))
                                                           .inq_number_of_lines();
            m_height += lines * label_font().inq_font_height() + 2 * m_margin;
        }
    }
    m_node->reset_height(m_height);

    // title_width() uses m_width as a floor, so an old positive width would stop the node from
    // shrinking when its contents do. A negative one is left alone, because it marks a node with
    // no width yet.
    if (m_width > 0) {
        m_width = 0;
    }
    const double required = required_width(with_title);
    // Happens on the first layout only, as m_width is never negative after the next assignment.
    // The width found now is kept as the user width, so the room made for the name lasts through
    // later layouts.
    if (m_width < 0) {
        m_user_width = required;
    }
    m_width = std::max(required, m_user_width);
    if (m_node->inq_n_vis_input_channels() > 0) {
        lay_out_channels(m_node->inq_inputs());
    }
    if (m_node->inq_n_vis_output_channels() > 0) {
        lay_out_channels(m_node->inq_outputs());
    }
    m_node->reset_width(m_width - 2 * CNode::inq_border_thick());
}

// Shares the full node width out in proportion to what each channel needs. With a minimum of 50,
// an ordering input with 3 connections needs 90 and a plain one 50, 140 in all; in a node 280 wide
// they get 180 and 100, with edges at -140, 40 and 140.
void NodeRenderer::lay_out_channels(CNodeChannelSet* set) {
    const double total = channels_width(set);
    if (total <= 0) {
        return;
    }
    const bool input = set->inq_is_input_channel_set();
    double left = -m_width / 2;
    for (int i = 0; i < set->inq_n_channels(); ++i) {
        CNodeChannel* channel = set->inq_channel(i);
        const int n = channel->inq_can_order_data() ? channel->inq_n_connections() : 1;
        const double natural =
            std::max(input ? k_channel_unit * n : k_channel_unit, CNode::inq_min_channel_width());
        const double share = natural / total * m_width;
        // Only the horizontal extent changes; the old top and bottom are carried over.
        const KRVRectangle old = channel->inq_border_rect();
        channel->set_border_rect(
            KRVRectangle(Vector2(left, old.inq_bottom()), Vector2(left + share, old.inq_top())));
        left += share;
    }
    // Has to follow the loop, so that the wires are refreshed against the new rectangles.
    m_display->refresh_channel_wires(set);
}

int NodeRenderer::inq_resize_edge(const Vector2& p) const {
    if (m_canvas == nullptr || !(-m_height / 2 < p.y && p.y < m_height / 2)) {
        return 0;
    }
    // The canvas keeps the pick distance squared. With a width of 100 and a distance of 3, x
    // between 47 and 53 picks the right edge, which is tested first.
    const double s = std::sqrt(m_canvas->inq_selection_distance2());
    if (m_width / 2 - s < p.x && p.x < m_width / 2 + s) {
        return 2;
    }
    if (-m_width / 2 - s < p.x && p.x < -m_width / 2 + s) {
        return 1;
    }
    return 0;
}

void NodeRenderer::resize_to(double x) {
    const Vector2 position = m_display->inq_position();
    const bool left = m_resize_edge == 1;
    // The edge that stays put is found from the current centre and width. For a node centred at
    // 100 and 80 wide, dragging the right edge to 160 fixes 60, gives a width of 100 and moves the
    // centre to 110. Any edge value other than 1 is treated as right, so callers check
    // inq_can_resize() first.
    const double fixed = left ? position.x + m_width / 2 : position.x - m_width / 2;
    const double width = left ? fixed - x : x - fixed;
    if (width >= required_width(true)) {
        m_display->move_to(Vector2((fixed + x) / 2, position.y));
        m_user_width = width;
    }
    // Turns the user width into m_width and lays the channels out over it.
    layout(m_canvas);
}

Vector2 NodeRenderer::inq_resize_handle() const {
    const Vector2 position = m_display->inq_position();
    const double x = m_resize_edge == 1 ? position.x - m_width / 2 : position.x + m_width / 2;
    return Vector2(x, position.y);
}

void NodeRenderer::set_user_width(double width) {
    m_user_width = width;
    // Before the first layout there is no canvas, so the value is only stored.
    if (m_canvas != nullptr) {
        layout(m_canvas);
    }
}

// Must run before fill_colour(), which reads m_outline_off. Highlight wins over selection, and
// selection over the inchoate state. Highlighting also forces the outline off, which makes the
// fill plain 1.0; the flag is read again from the preferences on each call, so this does not
// stick.
void NodeRenderer::choose_colour() {
    m_outline_off = NodeOutlineColours::inq_colours().outline_off;
    if (m_highlighted) {
        m_colour = highlight_outline();
        m_outline_off = true;
    } else if (m_node->inq_is_selected()) {
        m_colour = selected_outline();
    } else if (m_node->inq_inchoate_flag()) {
        m_colour = inchoate_outline();
    } else {
        m_colour = normal_outline();
    }
    m_colour = faded(m_colour, m_node->inq_is_in_macro());
}

// The first match wins, so a selected node shows the selection colour even when it is disabled.
// Only the category colour, or the 0.8 grey used when no category or preferences are found, is
// faded for macro members.
KRVColour NodeRenderer::fill_colour() const {
    if (m_outline_off) {
        return KRVColour(1.0);
    }
    OrvaneColourPrefs* prefs = OrvaneColourPrefs::inq_global_prefs();
    if (m_display->is_selected() && prefs != nullptr) {
        return prefs->inq_selected_column_colour();
    }
    if (m_node->inq_is_disabled()) {
        return KRVColour(1.0);
    }
    if (m_node->inq_is_temp_disabled()) {
        return KRVColour(0.7);
    }
    KRVColour fill(0.8);
    const CNodeDescriptor* desc = m_node->inq_desc();
    if (desc != nullptr && prefs != nullptr) {
        const CNodeCatagory* category = CNodeCatagory::find_catagory(desc->inq_catagory_type());
        if (category != nullptr) {
            fill = prefs->inq_colour(category->inq_colour_type(), false);
        }
    }
    return faded(fill, m_node->inq_is_in_macro());
}

KRVRectangle NodeRenderer::to_pixels(const KRVRectangle& r, GraphicCanvasPainter_PBC*) const {
    // Corners to the nearest screen pixel, the position added afterwards,
    // so that boxes keep their size as the node moves.
    if (m_canvas == nullptr) {
        return r;
    }
    // At zoom 2 a corner at 10.3 becomes round(20.6) / 2 = 10.5.
    const double zoom = m_canvas->inq_zoom();
    auto snap = [zoom](const Vector2& p) {
        return Vector2(std::round(p.x * zoom) / zoom, std::round(p.y * zoom) / zoom);
    };
    return KRVRectangle(snap(r.inq_bottom_left()) + m_position,
                        snap(r.inq_top_right()) + m_position);
}

void NodeRenderer::draw(GraphicCanvasPainter_PBC* painter, bool highlighted) {
    if (m_canvas == nullptr || m_hidden_by_rostrum) {
        return;
    }
    m_highlighted = highlighted;
    m_position = m_display->inq_position();
    choose_colour();
    const bool in_macro = m_node->inq_is_in_macro();
    const int mode = inq_draw_mode();
    // One screen pixel in canvas units, so that borders and insets look the same at any zoom.
    const double pixel = 1.0 / m_canvas->inq_zoom();
    const KRVColour black = faded(KRVColour(0.0), in_macro);
    const bool strokes = !highlighted && !m_outline_off;

    // Outer frame: the box with its channel bands.
    KRVRectangle outer = to_pixels(m_node->inq_bounds(), painter);
    if (strokes) {
        KRVRectangle line = outer;
        if (m_node->inq_is_collapsed()) {
            line.add_border(2 * pixel);
        }
        painter->setcolour(black);
        painter->rectstroke(line);
    }
    KRVRectangle inner_frame = outer;
    inner_frame.add_border(-pixel);
    // The outline colour fills the whole frame; the box painted next covers the middle and leaves
    // the colour showing around it.
    painter->setcolour(m_colour);
    painter->rectfill(inner_frame);

    // The box.
    const KRVRectangle box = to_pixels(
        KRVRectangle(Vector2(-m_width / 2, -m_height / 2), Vector2(m_width / 2, m_height / 2)),
        painter);
    painter->setcolour(fill_colour());
    painter->rectfill(box);
    if (strokes) {
        painter->setcolour(black);
        // Bottom and right edges are pulled in by a pixel, which keeps the stroke within the
        // filled box.
        painter->rectstroke(KRVRectangle(box.inq_bottom_left() + Vector2(0, pixel),
                                         box.inq_top_right() - Vector2(pixel, 0)));
    }

    if (!highlighted && mode != 3) {
        for (CNodeChannelSet* set : {m_node->inq_inputs(), m_node->inq_outputs()}) {
            if (set == nullptr) {
                continue;
            }
            const int visible = set->inq_is_input_channel_set()
                                    ? m_node->inq_n_vis_input_channels()
                                    : m_node->inq_n_vis_output_channels();
            for (int i = 0; i < std::min(visible, set->inq_n_channels()); ++i) {
                CNodeChannel* channel = set->inq_channel(i);
                // Only the second channel of a set gets the near-black colour. Selection is
                // applied after fading, so a selected channel in a macro keeps its full colour.
                KRVColour c =
                    i == 1 ? KRVColour(0.0588, 0.0588, 0.0588) : KRVColour(0.8, 0.667, 0.467);
                c = faded(c, channel->inq_is_in_macro());
                if (channel->inq_is_selected()) {
                    c = KRVColour(0.0588, 0.3098, 1);
                }
                KRVRectangle r =
                    to_pixels(BoundingBox(channel->inq_border_rect()).inq_rectangle(), painter);
                r.add_border(-2 * pixel);
                painter->setcolour(c);
                painter->rectfill(r);
            }
        }
    }

    if (mode != 1 && mode != 4) {
        return;
    }
    painter->set_font(title_font());
    painter->setcolour(highlighted ? highlight_outline() : KRVColour(0.0));
    painter->string_show(title_text(), m_position.x - m_width / 2 + m_margin,
                         m_position.y + m_height / 2 - title_font().inq_font_height());
    if (!shows_label()) {
        return;
    }
    // The same inset as in layout(), where it decides how many label lines the height allows for.
    const double limit = m_width - 4 * m_margin;
    const TextLines lines = is_macro_class(m_node)
                                ? TextLines(m_node->inq_name(), label_font())
                                : TextLines(m_node->inq_name(), label_font(), limit);
    double widest = 0;
    for (const KRVString& line : lines.inq_lines()) {
        widest = std::max(widest, label_font().inq_string_width(line));
    }
    // A macro's name is not wrapped and may be wider than the limit, so the block is cut to the
    // limit, and to 0 in a very narrow node.
    widest = std::min(widest, std::max(0.0, limit));
    const double line_height = label_font().inq_font_height();
    const double block_height = lines.inq_number_of_lines() * line_height;
    // Half a line below the node's centre, which leaves room for the title above.
    const Vector2 centre = m_position + Vector2(0, -line_height / 2);
    KRVRectangle block(centre - Vector2(widest / 2, block_height / 2),
                       centre + Vector2(widest / 2, block_height / 2));
    block.add_border(pixel);
    painter->setcolour(KRVColour(1.0));
    painter->rectfill(block);
    painter->set_font(label_font());
    painter->setcolour(highlighted ? highlight_outline() : faded(KRVColour(0.0), in_macro));
    // Lines go from the top down, all starting at the block's left edge. Three lines of height 10
    // are placed at 5, -5 and -15 from the block's centre.
    double y = centre.y + block_height / 2 - line_height;
    for (const KRVString& line : lines.inq_lines()) {
        painter->string_show(line, centre.x - widest / 2, y);
        y -= line_height;
    }
}
