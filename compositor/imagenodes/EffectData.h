#pragma once
// EffectData: the geometry of one input of an effect operation
// (CNodeEffectOp): how far beyond the output's rectangle the effect reads
// (its border, in pixels or in node units), the space it works in (the
// node transform, applied to view space), and which rectangle of the padded
// input pixmap it should compute.
//
// Rectangles and boxes are in whole pixels, y upwards, (x1, y1) the
// bottom-left corner.

#include "platform/krvlib/IntBBox.h"
#include "platform/krvlib/IntRect.h"
#include "platform/krvlib/IntVector2.h"
#include "platform/krvlib/KRVRectangle.h"
#include "platform/krvlib/Matrix44.h"
#include "platform/krvlib/Vector2.h"

class EffectData {
  public:
    EffectData() = default;
    EffectData(const EffectData&) = default;
    EffectData& operator=(const EffectData&) = default;
    ~EffectData() = default;

    // A border in pixels; when not (0, 0) it is the effect border as it is.
    void set_pixel_border(const IntVector2& border) { m_pixel_border = border; }
    // A border in node units, mapped into the effect's space.
    void set_node_border(const Vector2& border) { m_node_border = border; }
    // The map from view space into the effect's space.
    void set_node_transform(const Matrix44& m);
    // The map from the node into view space, with the output rectangle it
    // was taken for.
    void set_view_to_node_transform(const Matrix44& m, const IntRect& view_rect);
    void set_process_rect(const IntRect& rect) { m_process_rect = rect; }

    const IntVector2& inq_pixel_border() const { return m_pixel_border; }
    const Vector2& inq_node_border() const { return m_node_border; }
    const Matrix44& inq_node_transform() const { return m_node_transform; }
    const Matrix44& inq_view_to_node_transform() const { return m_view_to_node; }
    // Node transform x view-to-node transform: from the node into the
    // effect's space.
    const Matrix44& inq_node_to_effect_transform() const { return m_node_to_effect; }
    const IntRect& inq_process_rect() const { return m_process_rect; }
    const IntRect& inq_view_rect() const { return m_view_rect; }

    // The pixel border when it is not (0, 0); else the node border's two
    // axes mapped by the node-to-effect transform, as lengths.
    Vector2 inq_effect_border() const;
    // The pixel border when it is not (0, 0); else the effect border rounded
    // up.
    IntVector2 inq_int_effect_border() const;
    // A rectangle of view space in the effect's space.
    KRVRectangle convert_rect_to_effect_space(const KRVRectangle& r) const;
    // The same for whole pixels, rounded outwards.
    IntRect convert_irect_to_effect_space(const IntRect& r) const;
    // A box of the effect's space back in view space, rounded outwards. An
    // empty box stays empty; a node transform without an inverse counts as
    // the identity.
    IntBBox convert_ibbox_to_output_space(const IntBBox& b) const;

  private:
    IntVector2 m_pixel_border;
    Vector2 m_node_border;
    Matrix44 m_node_transform;
    Matrix44 m_view_to_node;
    Matrix44 m_node_to_effect;
    IntRect m_process_rect;
    IntRect m_view_rect;
};
