#pragma once
// DWKeyMarkerGlyph: the frame labels of a node's motion path. Each key of
// the path track whose marker is on a shown segment of the edit copy gets a
// small white box beside its marker, 8 pixels up and right, holding the
// key's frame number as the exposure sheet numbers it (after the scene's
// start trim). The glyph has no bounds, so it is never picked.

#include "platform/panelkit/Glyph.h"

class DWPathSubNodeEditor;
class KRVFSFont;
class KeyCell;

class DWKeyMarkerGlyph : public Glyph {
  public:
    // The editor is not owned and must outlive the glyph.
    explicit DWKeyMarkerGlyph(DWPathSubNodeEditor* path_editor);

    void set_bounds() override;
    void do_draw_self(GraphicCanvasPainter_PBC* painter) override;
    // Drag feedback: in state 1 each label moves with m and is bordered in
    // grey.
    void do_draw_self(GraphicCanvasPainter_PBC* painter, const Matrix44* m,
                      KRVDrawState state) override;

    // The label's text for key: its trimmed frame number (the real one
    // when the scene has no trims).
    std::string inq_label_text(const KeyCell* key) const;
    // The font every marker label uses.
    static const KRVFSFont& inq_marker_font();

  private:
    void draw_label(GraphicCanvasPainter_PBC* painter, const KeyCell* key, const Vector2& p,
                    int style);

    DWPathSubNodeEditor* m_path_editor;
};
