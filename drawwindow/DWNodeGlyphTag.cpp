/*
 * Places and draws a node's name tag on the border of its box. A position is one number from 0 to
 * below 4, whose whole part picks the side and whose fraction is the way along it. point_of and
 * position_of convert between positions and points, and draw turns the position into the label's
 * canvas anchor and quadrant.
 */
#include "drawwindow/DWNodeGlyphTag.h"

#include <algorithm>
#include <cmath>

#include "app/OrvaneColourPrefs.h"
#include "compositor/core/CNodeCatagory.h"
#include "compositor/core/CNodeDescriptor.h"
#include "drawwindow/DWNodeGlyph.h"
#include "xsheet/model/DWNode.h"

namespace {

// Keeps the end of a side from rounding up to the next whole number. On side 3 a full 1 would give
// 4, which split_position reads as the start of side 3.
constexpr double kMaxFraction = 0.99999;

}  // namespace

DWNodeGlyphTag::DWNodeGlyphTag(DWNodeGlyph* glyph) : m_glyph(glyph) {}

void DWNodeGlyphTag::split_position(double pos, int* side, double* fraction) {
    if (!std::isfinite(pos)) {
        pos = 0;
    }
    // 2.25 gives side 2 and fraction 0.25. Out-of-range values keep their fraction on the nearest
    // side: 5.5 gives side 3 and 0.5, -0.25 gives side 0 and 0.75.
    const double whole = std::floor(pos);
    double f = pos - whole;
    // Rounding of huge values can leave the fraction at 1.
    if (!(f >= 0 && f < 1)) {
        f = 0;
    }
    *side = static_cast<int>(std::clamp(whole, 0.0, 3.0));
    *fraction = f;
}

Vector2 DWNodeGlyphTag::point_of(const Vector2 corners[4], bool empty, double pos) {
    if (empty) {
        return Vector2(0, 0);
    }
    int a = 0;
    double f = 0;
    split_position(pos, &a, &f);
    return corners[(a + 1) % 4] * f + corners[a] * (1 - f);
}

double DWNodeGlyphTag::position_of(const Vector2 corners[4], bool empty, const Vector2& q) {
    if (empty) {
        return 0;
    }
    int best_side = 0;
    double best_t = 0;
    double best_d = 0;
    for (int i = 0; i < 4; ++i) {
        const Vector2 a = corners[i];
        const Vector2 d = corners[(i + 1) % 4] - a;
        const double len2 = d.length2();
        // A side without length counts as its starting corner.
        double t = len2 > 0 ? (q - a).dot(d) / len2 : 0;
        t = std::clamp(t, 0.0, kMaxFraction);
        const double dist = (q - (a + d * t)).length2();
        // A tie keeps the earlier side. Corner 1 itself still gives 1.0, because side 0 stops just
        // short of it.
        if (i == 0 || dist < best_d) {
            best_side = i;
            best_t = t;
            best_d = dist;
        }
    }
    return best_side + best_t;
}

int DWNodeGlyphTag::quadrant_of(const Vector2 corners[4], double pos, const Matrix44& to_canvas) {
    int a = 0;
    double f = 0;
    split_position(pos, &a, &f);
    // Subtracting the mapped origin removes the translation, leaving a direction.
    auto map_vector = [&](const Vector2& v) { return to_canvas * v - to_canvas * Vector2(0, 0); };
    Vector2 d1 = map_vector(corners[(a + 1) % 4] - corners[a]);
    Vector2 d2 = map_vector(corners[a] - corners[(a + 3) % 4]);
    if (d1.length2() > 0) {
        d1.normalise();
    }
    if (d2.length2() > 0) {
        d2.normalise();
    }
    if (d1.cross(d2) < 0) {
        d1 = -d1;
    }
    // The small step settles angles on a quadrant edge: 0 degrees gives quadrant 3, and -90
    // degrees falls just under 270 and gives 2.
    double angle = std::atan2(d1.y, d1.x) - 1e-5;
    if (angle < 0) {
        angle += 2 * M_PI;
    }
    const int q = static_cast<int>(angle / (M_PI / 2));
    return q >= 0 && q <= 3 ? q : 0;
}

void DWNodeGlyphTag::draw(GraphicCanvasPainter_PBC* painter, double pos, const Matrix44* m,
                          const KRVColour& frame_colour, bool highlighted) {
    DWNode* node = m_glyph->inq_node();
    if (highlighted) {
        m_label.set_highlighted(true);
    } else {
        m_label.set_frame_colour(frame_colour);
    }
    if (node != nullptr) {
        // Tested first, so a node disabled both ways gets the 1.0 fill.
        if (node->inq_is_disabled()) {
            m_label.set_fill_colour(KRVColour(1.0));
        } else if (node->inq_is_temp_disabled()) {
            m_label.set_fill_colour(KRVColour(0.7));
        } else {
            const CNodeDescriptor* desc = node->inq_desc();
            const int type = desc != nullptr ? desc->inq_catagory_type() : 0;
            m_label.set_fill_colour(OrvaneColourPrefs::inq_global_prefs()->inq_colour(
                CNodeCatagory::find_colour_type(type), false));
        }
        m_label.set_text(node->inq_name());
    }
    Vector2 corners[4];
    const bool empty = m_glyph->inq_corners_into(corners);
    Vector2 at = point_of(corners, empty, pos);
    // m acts in drawing space, so it comes before the canvas transform.
    if (m != nullptr) {
        at = *m * at;
    }
    const Matrix44 to_canvas = m_glyph->inq_instance_transform();
    m_label.set_anchor(to_canvas * at);
    m_label.set_quadrant(quadrant_of(corners, pos, to_canvas));
    m_label.draw(painter);
}
