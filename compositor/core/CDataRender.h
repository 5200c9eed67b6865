#pragma once
// CDataRender: the render data shared by every image-like data type.
//
// Request: frame, colour or grey, 8 or 16 bits per sample, render quality
// (0 asks for the best resampling, other values for faster drawing), the
// quality for drawing Pigmora levels, the node-to-view transform (from the
// node's coordinates to view pixels) and the image box asked for, in view
// pixels with y upwards.
// Immediate: the image box actually produced and whether the image covers
// it opaquely. Request box and produced box are one field: clearing the
// immediate data also empties the request box.
//
// Combining several inputs (union_immediate_data_from with an array) takes
// them last connection first, so the first connection ends on top, and
// empties the request of every input lying under an opaque input that
// covers it, so that nothing hidden is ever generated.

#include "compositor/core/CData.h"
#include "platform/krvlib/IntBBox.h"
#include "platform/krvlib/Matrix44.h"

class CDataRender : public CData {
  public:
    CDataRender();
    ~CDataRender() override;

    using CData::union_change_data_from;
    using CData::union_immediate_data_from;

    // Clears the immediate and generated data, then sets the request. Only
    // the low 16 bits of the quality are kept (70000 is stored as 4464).
    void set_request_data(int frame, bool is_colour, bool is_16_bps, int render_quality,
                          const Matrix44& node_to_view, const IntBBox& box);

    int inq_frameno() const override { return m_frameno; }
    bool inq_is_colour() const { return m_is_colour; }
    bool inq_is_16_bps() const { return m_is_16_bps; }
    int inq_render_quality() const { return m_render_quality; }
    int inq_pigmora_quality() const { return m_pigmora_quality; }
    bool inq_image_is_opaque() const { return m_opaque; }
    const IntBBox& inq_changed_area() const { return m_changed_area; }
    const Matrix44& inq_node_to_view_transform() const { return m_node_to_view; }
    const IntBBox& inq_image_ibbox_v() const { return m_image_box; }
    // Colour and opaque 3, colour 4, grey and opaque 1, grey 2.
    int inq_samples_per_pixel() const;
    // 16 with the 16-bit flag, else 8.
    int inq_bits_per_sample() const { return m_is_16_bps ? 16 : 8; }

    void set_frameno(int frame) { m_frameno = frame; }
    void set_is_colour(bool is_colour) { m_is_colour = is_colour; }
    void set_pigmora_quality(int quality) { m_pigmora_quality = quality; }
    void set_node_to_view_transform(const Matrix44& m) { m_node_to_view = m; }
    void set_image_ibbox_v(const IntBBox& box) { m_image_box = box; }
    void set_opaque(bool opaque) { m_opaque = opaque; }
    // The immediate data: box produced and opaque flag.
    void set_immediate_data(const IntBBox& box, bool opaque);
    // The node-to-view transform becomes node-to-view x m (m applied first).
    void transform(const Matrix44& m);

    // Takes d's frame, flags, qualities, transform and box; not its opaque
    // flag or changed area. Nothing when d is not render data.
    void copy_request_data_from(CData* d) override;
    void copy_immediate_data_to(CData* d) override;
    void copy_change_data_to(CData*) override {}
    void clear_immediate_data() override;
    void clear_change_data() override;

    // Adds d's box to this one: an empty d changes nothing; into an empty
    // box d's box and flag are taken as they are; otherwise the data turns
    // opaque when d is opaque and equals the new box, and not opaque when
    // the box grew without that.
    void union_immediate_data_from(CData* d, AbortPanel* panel) override;
    void union_immediate_data_from(CNodeOpArray* inputs, AbortPanel* panel) override;
    // Unions the inputs in the given order, then hides every input before
    // the last one that is opaque and covers the union so far: its box is
    // emptied and its subtree asked again for nothing.
    void union_immediate_data_from(CNodeOpArray* inputs, AbortPanel* panel,
                                   IntArray* order) override;
    // Render data hold a changed area but never combine it.
    void union_change_data_from(CData*) override {}
    void union_change_data_from(CNodeOpArray*) override {}

  private:
    int m_frameno = 0;
    bool m_is_colour = false;
    bool m_is_16_bps = false;
    int m_pigmora_quality = 0;
    int m_render_quality = 0;
    Matrix44 m_node_to_view;
    IntBBox m_image_box;
    bool m_opaque = false;
    IntBBox m_changed_area;
};
