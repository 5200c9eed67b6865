#pragma once
// DWInverterGlyph: the group under a node's editing glyph that holds the
// glyphs of the node's motion path. A path lies in the space the node is
// placed in, not in the node's own space, so the group undoes the editing
// glyph's transform (the inverse of the source glyph's transform). Without
// a source (the camera's glyph, whose path is already in root space) the
// transform stays the identity. The path glyphs go into an inner group, the
// inverter's only sub.
//
// A source transform that cannot be inverted is reported on standard error
// and the identity is used: the path is then drawn through the node's
// transform, not lost.

#include "platform/krvlib/Matrix44.h"
#include "platform/panelkit/GlyphGroup.h"

class DWInverterGlyph : public GlyphGroup {
  public:
    // source (not owned; may be null) must outlive the inverter, normally
    // its parent.
    explicit DWInverterGlyph(Glyph* source);

    bool inq_has_transform() const override { return true; }
    Matrix44 inq_transform() const override { return m_matrix; }

    // Puts a path glyph into the inner group, which owns it.
    void add_path_glyph(Glyph* glyph);
    GlyphGroup* inq_inner() const { return m_inner; }
    Glyph* inq_source() const { return m_source; }
    // Reads the source's transform again (after its bounds changed) and
    // tells the watchers; nothing without a source.
    void refresh();

  private:
    void compute();

    Matrix44 m_matrix;
    Glyph* m_source;
    GlyphGroup* m_inner;
};
