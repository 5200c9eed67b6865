/*
 * Draws a boxed frame number beside the markers of a motion path by walking the keys of the path
 * sub-column. Plain drawing takes each place from the key's marker bead, while drag feedback asks
 * the path editor for it and may move it by the drag matrix. Both end in draw_label, which turns
 * pixel sizes into the painter's space. Keys and markers are looked up again at each drawing, so
 * no key pointer is kept between drawings.
 */
#include "drawwindow/DWKeyMarkerGlyph.h"

#include <cmath>
#include <string>

#include "drawwindow/DWPathSubNodeEditor.h"
#include "platform/krvlib/KRVString.h"
#include "platform/panelkit/GraphicCanvasPainter_PBC.h"
#include "platform/panelkit/KRVFSFont.h"
#include "platform/splinelib/Bead.h"
#include "platform/splinelib/SetSquidge.h"
#include "platform/splinelib/Squidge.h"
#include "xsheet/model/KeyCell.h"
#include "xsheet/model/KeyCellIterator.h"
#include "xsheet/model/PathSubColumn.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/model/XSheetSceneServices.h"

namespace {

// The label's corner sits this far from its marker, in pixels.
const Vector2 k_label_offset(8, 8);

// A size on screen as a size in the space the painter draws in.
Vector2 screen_size(GraphicCanvasPainter_PBC* painter, const Vector2& v) {
    // The inverse of the painter's transform leads from the screen back to drawing space. With a
    // transform that has no inverse, the size is used as it was given.
    bool ok = false;
    const Matrix44 to_user = painter->inq_transform().inverse(&ok);
    if (!ok) {
        return v;
    }
    // Subtracting the mapped origin removes the translation, which must not affect a size. Under a
    // painter scaled by 2, (8, 8) becomes (4, 4). The absolute values keep sizes positive when an
    // axis is flipped.
    const Vector2 d = to_user * v - to_user * Vector2(0, 0);
    return Vector2(std::fabs(d.x), std::fabs(d.y));
}

}  // namespace

DWKeyMarkerGlyph::DWKeyMarkerGlyph(DWPathSubNodeEditor* path_editor) : m_path_editor(path_editor) {}

const KRVFSFont& DWKeyMarkerGlyph::inq_marker_font() {
    static const KRVFSFont font(KRVFont::SansSerif, 12.0);
    return font;
}

void DWKeyMarkerGlyph::set_bounds() {
    Glyph::set_bounds(BoundingBox());
}

std::string DWKeyMarkerGlyph::inq_label_text(const KeyCell* key) const {
    const int frame = key->inq_number();
    int trimmed = frame;
    PathSubColumn* path = m_path_editor->inq_path_subcolumn();
    XSheet* sheet = path != nullptr ? path->inq_xsheet() : nullptr;
    XSheetSceneServices* services = XSheetSceneServices::inq_installed();
    if (sheet != nullptr && services != nullptr &&
        !services->inq_trimmed_frame_nu(sheet->inq_scene(), frame, &trimmed)) {
        // The key's own number is put back after a failed lookup, so that a value the call may
        // have left in trimmed is not shown. The same number stands when there is no sheet or no
        // installed services.
        trimmed = frame;
    }
    return std::to_string(trimmed);
}

void DWKeyMarkerGlyph::do_draw_self(GraphicCanvasPainter_PBC* painter) {
    PathSubColumn* path = m_path_editor->inq_path_subcolumn();
    if (path == nullptr || painter == nullptr) {
        return;
    }
    KeyCellIterator it(path);
    for (KeyCell* key = it++; key != nullptr; key = it++) {
        Bead* marker = m_path_editor->inq_marker(key);
        auto* segment =
            marker != nullptr ? dynamic_cast<SetSquidge*>(marker->inq_squidge()) : nullptr;
        // A key without a marker, or whose marker is not on a SetSquidge, is skipped just like one
        // on a hidden segment.
        if (segment != nullptr && segment->inq_visible()) {
            draw_label(painter, key, marker->calc_position(), 0);
        }
    }
}

void DWKeyMarkerGlyph::do_draw_self(GraphicCanvasPainter_PBC* painter, const Matrix44* m,
                                    KRVDrawState state) {
    PathSubColumn* path = m_path_editor->inq_path_subcolumn();
    if (path == nullptr || painter == nullptr) {
        return;
    }
    KeyCellIterator it(path);
    for (KeyCell* key = it++; key != nullptr; key = it++) {
        Vector2 p = m_path_editor->inq_marker_position(key);
        // Without a matrix, or in another state, the label stays at the position the editor gave.
        if (state == 1 && m != nullptr) {
            p = *m * p;
        }
        draw_label(painter, key, p, static_cast<int>(state));
    }
}

void DWKeyMarkerGlyph::draw_label(GraphicCanvasPainter_PBC* painter, const KeyCell* key,
                                  const Vector2& p, int style) {
    const KRVString text(inq_label_text(key).c_str());
    const KRVFSFont& font = inq_marker_font();
    painter->set_font(font);
    // Converted at each call because the painter's transform, and with it the zoom, can differ
    // between drawings.
    const Vector2 o = screen_size(painter, k_label_offset);
    const Vector2 t = screen_size(painter, Vector2(2, 2));
    const Vector2 z = screen_size(painter, font.inq_string_dimensions(text));
    const Vector2 corner = p + o;
    // Padding goes on both sides: at a scale of 1, text 20 wide gets a box 24 wide.
    const double w = z.x + 2 * t.x;
    const double h = z.y + 2 * t.y - 6.0;
    painter->setcolour(KRVColour(1, 1, 1));
    painter->rectfill(corner, w, h);
    painter->setcolour(style == 1 ? KRVColour(0.5, 0.5, 0.5) : KRVColour(0, 0, 0));
    painter->rectstroke(corner.x, corner.y, w, h);
    const Vector2 centre = corner + Vector2(w / 2, h / 2);
    // Half the text width is taken off the centre: in that 24 wide box the text starts at 12 - 10
    // = 2, which is the left padding.
    painter->string_show(text, centre + Vector2(-z.x / 2, 4.0 - z.y / 2));
}
