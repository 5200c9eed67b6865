/*
 * Draws a numbered field chart in one of three styles over four corners, ordered top-left,
 * top-right, bottom-right, bottom-left. Style, size and aspect ratio give a natural width and
 * height, which reset_to_alignment turns into corners centred on the origin; set_corners can then
 * place the chart elsewhere. Painting goes through draw_chart, which picks the routine for the
 * style and interpolates its lines between the corners. Labels keep a fixed pixel size, so their
 * offsets are converted to user units from the painter's current scale.
 */
#include "platform/panelkit/FieldChart.h"

#include <cmath>
#include <cstdio>

#include "platform/panelkit/GraphicCanvasPainter_PBC.h"
#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "platform/panelkit/KRVFSFont.h"

namespace {

// Screen pixels per user unit of the painter.
double pixels_per_unit(const GraphicCanvasPainter_PBC* painter) {
    const Matrix44& t = painter->inq_transform();
    // The square root of the determinant averages the two axes: scales of 4 and 9 count as 6, and
    // zoom 2 makes that 12. A transform that flattens everything counts as 1, which keeps callers
    // from dividing by zero.
    double scale = std::sqrt(std::fabs(t.elem(0, 0) * t.elem(1, 1) - t.elem(0, 1) * t.elem(1, 0)));
    return painter->inq_zoom() * (scale > 0 ? scale : 1.0);
}

// E for the "5000 Center" height: ceil(10 n / a), then down to an even number.
int five_thousand_rows(int size, double aspect) {
    // Size 12 at aspect 1.85 gives 64.86, then 65, then 64. An even count puts one line exactly on
    // the centre, the one numbered 5000.
    int e = static_cast<int>(std::ceil(10.0 * size / aspect));
    return e - (e % 2);
}

// The format must take exactly one int; longer text would be cut to fit the buffer.
KRVString format_int(const char* format, int v) {
    char text[32];
    std::snprintf(text, sizeof text, format, v);
    return KRVString(text);
}

Vector2 mid(const Vector2& a, const Vector2& b) {
    return Vector2::interpolate(a, b, 0.5);
}

// The height holds only for the view it was measured in, so labels are made anew for each drawing.
struct Label {
    KRVFSFont font;
    double height;  // in user units
};

Label label_font(const GraphicCanvasPainter_PBC* painter, int pixel_size) {
    KRVFSFont font(KRVFont::SansSerif, pixel_size);
    // A font 12 pixels high at 2 pixels per unit is 6 units high.
    return {font, font.inq_font_height() / pixels_per_unit(painter)};
}

void draw_standard(GraphicCanvasPainter_PBC* p, int n, const Vector2 c[4], const KRVColour& grid) {
    const Vector2 &tl = c[0], &tr = c[1], &br = c[2], &bl = c[3];
    const int d = 2 * n;
    // Each side has its own step, so the grid follows corners that do not form an upright
    // rectangle.
    const Vector2 bottom = (br - bl) / d, top = (tr - tl) / d;
    const Vector2 left = (tl - bl) / d, right = (tr - br) / d;
    p->setcolour(grid);
    Label f10 = label_font(p, 10), f6 = label_font(p, 6), f14 = label_font(p, 14);
    const double h10 = f10.height, h6 = f6.height, h14 = f14.height;
    // One path gathers the grid lines through the whole loop and is stroked after the diagonals
    // are added.
    p->newpath();
    for (int i = 0; i <= d; ++i) {
        Vector2 b = bl + bottom * i, t = tl + top * i;
        Vector2 l = bl + left * i, r = br + right * i;
        p->moveto(b);
        p->lineto(t);
        p->moveto(l);
        p->lineto(r);
        // Lines are numbered outwards from the centre: with n = 12, i runs from 0 to 24 and k from
        // 12 down to 0 and back to 12.
        int k = std::abs(n - i);
        p->setcolour(grid);
        if (k != 0 && k != n) {
            KRVString text = format_int("%2i", k);
            p->set_font(f10.font);
            p->string_show(text, b, Vector2(-h10 / 2, -h10));
            p->string_show(text, t, Vector2(-h10 / 2, h10 / 6));
            p->string_show(text, r, Vector2(0, -h10 / 2));
            p->string_show(text, l, Vector2(-h10, -h10 / 2));
            p->set_font(f6.font);
            // These two points walk the diagonals from bottom-left and top-left, repeating the
            // number in small type where lines of the same number cross.
            p->string_show(text, bl + (bottom + left) * i, Vector2(0, -h6));
            p->string_show(text, tl + (top - left) * i, Vector2(0, -h6));
        } else if (k == n) {
            // The outermost lines are numbered at top and bottom only.
            KRVString text = format_int("%2i", k);
            p->set_font(f10.font);
            p->string_show(text, b, Vector2(-h10 / 2, -h10));
            p->string_show(text, t, Vector2(-h10 / 2, h10 / 6));
        } else {
            // The centre lines carry compass letters instead of a zero.
            p->set_font(f14.font);
            p->string_show("S", b, Vector2(-h14 / 3, -h14));
            p->string_show("N", t, Vector2(-h14 / 3, h14 / 9));
            p->string_show("E", r, Vector2(h14 / 9, -h14 / 2));
            p->string_show("W", l, Vector2(-h14, -h14 / 3));
        }
    }
    p->moveto(bl);
    p->lineto(tr);
    p->moveto(br);
    p->lineto(tl);
    p->setcolour(grid);
    p->stroke();
    // The centre cross is a separate path stroked last, so its black lies over the grid lines.
    p->setgray(0);
    p->newpath();
    p->moveto(mid(bl, br));
    p->lineto(mid(tr, tl));
    p->moveto(mid(bl, tl));
    p->lineto(mid(br, tr));
    p->stroke();
}

void draw_five_thousand(GraphicCanvasPainter_PBC* p, int n, double aspect, const Vector2 c[4],
                        const KRVColour& grid) {
    const Vector2 &tl = c[0], &tr = c[1], &br = c[2], &bl = c[3];
    Label f10 = label_font(p, 10);
    p->set_font(f10.font);
    const double ppu = pixels_per_unit(p);
    // Every number is given the room of four digits, measured once.
    const Vector2 size0 = f10.font.inq_string_dimensions("0000") / ppu;
    const double w0 = size0.x, h0 = size0.y;
    KRVColour whole = grid;
    whole.fade_to_white(0.9);
    KRVColour tenth = grid;
    tenth.fade_to_white(0.5);
    // Draws d + 1 lines whose starts slide from a0 to a1 while their ends slide from b0 to b1.
    // Both directions of the grid use it.
    auto lines = [&](int d, const Vector2& a0, const Vector2& a1, const Vector2& b0,
                     const Vector2& b1) {
        const int centre = d / 2;
        for (int i = 0; i <= d; ++i) {
            bool outer = i == 0 || i == d;
            // Counting from the centre keeps the numbered lines symmetrical even when d is not a
            // multiple of 20: for d = 64 the centre is 32 and the first numbered line is i = 2.
            bool field = !outer && (i - centre) % 10 == 0;
            p->setcolour(outer ? grid : field ? whole : tenth);
            Vector2 from = a0 + (a1 - a0) * (static_cast<double>(i) / d);
            Vector2 to = b0 + (b1 - b0) * (static_cast<double>(i) / d);
            p->newpath();
            p->moveto(from);
            p->lineto(to);
            p->stroke();
            if (field) {
                Vector2 m = mid(from, to);
                // A white box under the number keeps the line from running through it.
                p->setgray(1);
                p->rectfill(m.x - w0 / 2, m.y - h0 / 2, w0, h0);
                p->setcolour(grid);
                // With d = 120 the centre is 60, so i = 50 reads 4900 and i = 70 reads 5100.
                p->string_show(format_int("%4i", 5000 + 10 * (i - centre)), m,
                               Vector2(-w0 / 2, -h0 / 2));
            }
        }
    };
    lines(10 * n, bl, br, tl, tr);
    int e = five_thousand_rows(n, aspect);
    // A very wide chart can come down to no rows (size 1 at aspect 20: 0.5, then 1, then 0), and
    // the lines would divide by that count.
    if (e > 0) {
        lines(e, bl, tl, br, tr);
    }
}

void draw_japanese(GraphicCanvasPainter_PBC* p, int n, const Vector2 c[4], const KRVColour& grid) {
    const Vector2 &tl = c[0], &tr = c[1], &br = c[2], &bl = c[3];
    Label f8 = label_font(p, 8);
    p->set_font(f8.font);
    const double ppu = pixels_per_unit(p);
    KRVColour diagonal = grid;
    diagonal.fade_to_white(0.6);
    KRVColour cross = grid;
    cross.fade_to_white(0.3);
    const Vector2 o = mid(tl, br);
    const double full = FieldChart::chart_width(FieldChart::Japanese, n, 1);
    const int m = n / 20;
    for (int k = 1; k <= m; ++k) {
        // The frame's width as a share of the whole chart's: for n = 100, size 20 gives (90 + 30)
        // / (90 + 150) = 0.5. The same share moves all four corners from the centre, so every
        // frame keeps the chart's shape.
        double s = FieldChart::chart_width(FieldChart::Japanese, 20 * k, 1) / full;
        Vector2 first = o + (tr - o) * s;
        p->setcolour(grid);
        p->newpath();
        p->moveto(first);
        p->lineto(o + (br - o) * s);
        p->lineto(o + (bl - o) * s);
        p->lineto(o + (tl - o) * s);
        p->lineto(first);
        p->stroke();
        KRVString text(20 * k);
        double w = f8.font.inq_string_width(text) / ppu;
        // Shifted left by its own width, the number ends at the frame's top-right corner, just
        // above the line.
        p->string_show(text, first, Vector2(-w, 0.1 * f8.height));
    }
    // Diagonals and cross stop at the largest multiple of 20: for n = 50 that is 40, a share of
    // 150 / 165, about 0.91.
    double s = FieldChart::chart_width(FieldChart::Japanese, 20 * m, 1) / full;
    Vector2 tl2 = o + (tl - o) * s, tr2 = o + (tr - o) * s;
    Vector2 br2 = o + (br - o) * s, bl2 = o + (bl - o) * s;
    p->setcolour(diagonal);
    p->newpath();
    p->moveto(tl2);
    p->lineto(br2);
    p->moveto(tr2);
    p->lineto(bl2);
    p->stroke();
    p->setcolour(cross);
    p->newpath();
    p->moveto(mid(tl2, tr2));
    p->lineto(mid(bl2, br2));
    p->moveto(mid(tl2, bl2));
    p->lineto(mid(br2, tr2));
    p->stroke();
}

}  // namespace

FieldChart::FieldChart(int size, double aspect_ratio, int style)
    : m_size(size >= 1 ? size : 1),
      m_aspect(aspect_ratio > 0 ? aspect_ratio : 1.0),
      m_style(style >= Standard && style <= Japanese ? style : Standard) {
    // Needs the corrected size, aspect and style, so it runs after they are set.
    reset_to_alignment();
}

FieldChart::~FieldChart() = default;

void FieldChart::set_size(int size) {
    // Neither moves the corners nor asks for a repaint. Follow with update to redraw in the same
    // place, or reset_to_alignment to take the new natural size.
    m_size = size >= 1 ? size : 1;
}

void FieldChart::set_aspect_ratio(double aspect_ratio) {
    // Shows only after reset_to_alignment, since drawing takes its proportions from the corners.
    m_aspect = aspect_ratio > 0 ? aspect_ratio : 1.0;
}

bool FieldChart::set_style(int style) {
    // Unlike the constructor, which falls back to Standard, this refuses an unknown style and
    // keeps the current one.
    if (style < Standard || style > Japanese) {
        return false;
    }
    m_style = style;
    return true;
}

void FieldChart::set_colour(const KRVColour& colour) {
    m_colour = colour;
    need_redraw();
}

// The aspect ratio has no effect on the width. Standard size 12 is 720 units wide; Japanese size
// 100 is 60 * 240 / 25.4, about 567.
double FieldChart::chart_width(int style, int size, double) {
    if (style == Japanese) {
        return 60.0 * (90.0 + 1.5 * size) / 25.4;
    }
    return 60.0 * size;
}

double FieldChart::chart_height(int style, int size, double aspect_ratio) {
    double a = aspect_ratio > 0 ? aspect_ratio : 1.0;
    switch (style) {
        case FiveThousandCenter:
            // Ten rows of 6 units match the 60 units of a field's width. Size 12 at aspect 1.85
            // has 64 rows and is 384 high, where Standard gives about 389.
            return 6.0 * five_thousand_rows(size, a);
        case Japanese:
            return 60.0 * (65.0 + 1.1 * size) / 25.4;
        default:
            return 60.0 * size / a;
    }
}

void FieldChart::set_corners(const Vector2 corners[4]) {
    need_redraw();
    for (int i = 0; i < 4; ++i) {
        m_corners[i] = corners[i];
    }
    set_bounds();
    need_redraw();
}

// The box of the corners alone, without the label margin that set_bounds adds.
KRVRectangle FieldChart::inq_rect() const {
    BoundingBox b;
    for (const Vector2& c : m_corners) {
        b.add(c);
    }
    return b.inq_rectangle();
}

void FieldChart::reset_to_alignment() {
    // Standard size 12 at aspect 4/3 is 720 by 540, so the corners lie at 360 and 270 on either
    // side of the origin.
    double w = chart_width(m_style, m_size, m_aspect) / 2;
    double h = chart_height(m_style, m_size, m_aspect) / 2;
    const Vector2 corners[4] = {Vector2(-w, h), Vector2(w, h), Vector2(w, -h), Vector2(-w, -h)};
    set_corners(corners);
}

void FieldChart::update() {
    need_redraw();
    set_bounds();
    need_redraw();
}

void FieldChart::set_bounds() {
    BoundingBox b;
    for (const Vector2& c : m_corners) {
        b.add(c);
    }
    // Labels stand outside the outer lines; a tenth of the chart's size on
    // every side holds them at any sensible zoom.
    if (!b.is_empty()) {
        // The longer side sets the margin for both directions: 720 by 540 grows by 72 all round.
        b.add_border(std::max(b.inq_width(), b.inq_height()) / 10);
    }
    m_bounds = b;
}

void FieldChart::draw_self(GraphicCanvasPainter_PBC* painter, KRVDrawState) {
    draw_chart(painter, m_style, m_size, m_corners, m_colour);
}

// Works from its arguments alone, so the caller's corners need not be those of a FieldChart. A
// size below 1 is refused because the routines divide by it.
void FieldChart::draw_chart(GraphicCanvasPainter_PBC* painter, int style, int size,
                            const Vector2 corners[4], const KRVColour& colour) {
    if (!painter || size < 1) {
        return;
    }
    // Paired with the grestore at the end, so the colours, font and line width set here do not
    // leak into later drawing; the style cases must not return early.
    painter->gsave();
    painter->setlinewidth(0);
    switch (style) {
        case Standard:
            draw_standard(painter, size, corners, colour);
            break;
        case FiveThousandCenter: {
            // The rows follow the corners' own proportions.
            double w = corners[1].distance_to(corners[0]);
            double h = corners[0].distance_to(corners[3]);
            // Corners with no height would divide by zero, so they count as aspect 1.
            draw_five_thousand(painter, size, h > 0 ? w / h : 1.0, corners, colour);
            break;
        }
        case Japanese:
            draw_japanese(painter, size, corners, colour);
            break;
        default:
            break;
    }
    painter->grestore();
}
