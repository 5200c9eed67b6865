/*
 * Works out how far an effect reads beyond its output and moves rectangles between view space and
 * the effect's space. Both transform setters rebuild the node-to-effect product, so they may be
 * called in either order, and the border queries and conversions work from the state they leave.
 */
#include "compositor/imagenodes/EffectData.h"

void EffectData::set_node_transform(const Matrix44& m) {
    m_node_transform = m;
    m_node_to_effect = m_node_transform * m_view_to_node;
}

void EffectData::set_view_to_node_transform(const Matrix44& m, const IntRect& view_rect) {
    m_view_to_node = m;
    m_view_rect = view_rect;
    m_node_to_effect = m_node_transform * m_view_to_node;
}

Vector2 EffectData::inq_effect_border() const {
    // One non-zero axis is enough to override the node border on both axes: (3, 0) means no border
    // in y.
    if (m_pixel_border.x != 0 || m_pixel_border.y != 0) {
        return m_pixel_border.inq_vector2();
    }
    const Matrix44 m = m_node_transform * m_view_to_node;
    // Subtracting the mapped origin cancels any translation, so a node border of (2, 1) under
    // scales of 2 and 1.5 gives (6, 3).
    const Vector2 origin = m * Vector2(0.0, 0.0);
    const Vector2 across = m * Vector2(m_node_border.x, 0.0);
    const Vector2 up = m * Vector2(0.0, m_node_border.y);
    return Vector2((across - origin).length(), (up - origin).length());
}

IntVector2 EffectData::inq_int_effect_border() const {
    if (m_pixel_border.x != 0 || m_pixel_border.y != 0) {
        return m_pixel_border;
    }
    return IntVector2::roundup(inq_effect_border());
}

KRVRectangle EffectData::convert_rect_to_effect_space(const KRVRectangle& r) const {
    return m_node_transform * r;
}

IntRect EffectData::convert_irect_to_effect_space(const IntRect& r) const {
    const KRVRectangle rect(Vector2(r.x1, r.y1), r.x2 - r.x1, r.y2 - r.y1);
    return IntRect::roundout(convert_rect_to_effect_space(rect));
}

IntBBox EffectData::convert_ibbox_to_output_space(const IntBBox& b) const {
    if (b.is_empty()) {
        return IntBBox();
    }
    Matrix44 inverse = m_node_transform;
    inverse.invert();
    const KRVRectangle rect(b.get_bottom_left().inq_vector2(), b.get_top_right().inq_vector2());
    return IntBBox(IntRect::roundout(inverse * rect));
}
