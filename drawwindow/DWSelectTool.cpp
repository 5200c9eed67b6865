/*
 * Extends the base selection tool: mouse presses also sync the toolkit bar, six letter keys choose
 * a key mode while held, and node glyphs being dragged are drawn dimmed beneath the base tool's
 * own drawing.
 */
#include "drawwindow/DWSelectTool.h"

#include "drawwindow/DWNodeGlyph.h"
#include "drawwindow/DrawingWindow_PBC.h"
#include "platform/panelkit/CameraGlyph.h"
#include "platform/panelkit/GlyphCanvas.h"
#include "platform/panelkit/GlyphInstance.h"
#include "platform/panelkit/GraphicCanvasPainter_PBC.h"
#include "platform/panelkit/KRVKeyEvent.h"

DWSelectTool::DWSelectTool(GlyphToolkit* toolkit) : SelectGlyphTool(toolkit) {}

DWSelectTool::~DWSelectTool() = default;

void DWSelectTool::do_mouse_down(const KRVMouseEvent* event) {
    CameraGlyph* camera = inq_camera();
    // The base handles the press first, so the bar syncs to its result.
    SelectGlyphTool::do_mouse_down(event);
    if (camera != nullptr) {
        DrawingWindow_PBC::sync_toolkit_bar_of(camera->inq_canvas());
    }
}

bool DWSelectTool::key_operation(const KRVKeyEvent* event, bool down) {
    // Releasing any key resets the mode: press T for 100, then release M, and it is 0 even with T
    // still down.
    if (!down || event == nullptr) {
        set_key_mode(0);
        return true;
    }
    struct KeyMode {
        int key;
        int mode;
    };
    static constexpr KeyMode modes[] = {{'T', 100}, {'M', 101}, {'F', 102},
                                        {'B', 103}, {'I', 104}, {'C', 105}};
    for (const KeyMode& m : modes) {
        if (event->inq_key_code() == m.key) {
            set_key_mode(m.mode);
            return true;
        }
    }
    // An unlisted key also cancels the current mode, but returns false.
    set_key_mode(0);
    return false;
}

void DWSelectTool::draw_self(GraphicCanvasPainter_PBC* painter) {
    CameraGlyph* camera = inq_camera();
    if (painter != nullptr && camera != nullptr) {
        for (GlyphInstance* i : camera->inq_selection_list()) {
            auto* glyph = dynamic_cast<DWNodeGlyph*>(i->inq_glyph());
            if (!i->inq_is_dragging() || glyph == nullptr || glyph->inq_is_dragging_tag()) {
                continue;
            }
            // The painter already carries the instance's transform below, so the drag must be
            // expressed in glyph space.
            const Matrix44 local = i->to_glyph_space(i->inq_drag_matrix());
            painter->gsave();
            painter->concat(i->inq_transform());
            glyph->do_draw_self(painter, &local, KRVDrawDimmed);
            painter->grestore();
        }
    }
    SelectGlyphTool::draw_self(painter);
}
