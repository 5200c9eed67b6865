/*
 * Forwards presses, drags and releases to the splice image and keeps the cursor in step with what
 * lies under the mouse. The image is looked up through toolkit and window at every event, so a
 * missing one simply makes the event do nothing. The last hit kind is remembered, and the cursor
 * changes only when that kind does.
 */
#include "scan/tessary/SectionTool.h"

#include "platform/panelkit/KRVCreateCursor.h"
#include "scan/tessary/DisplaySpliceImage.h"
#include "scan/tessary/SpliceToolkit_PBC.h"
#include "scan/tessary/SpliceWindow_PBC.h"

SectionTool::SectionTool(SpliceToolkit_PBC* toolkit)
    : GraphicTool(kId, toolkit), m_splice_toolkit(toolkit) {}

SectionTool::~SectionTool() = default;

DisplaySpliceImage* SectionTool::image() const {
    SpliceWindow_PBC* window =
        m_splice_toolkit != nullptr ? m_splice_toolkit->inq_splice_window() : nullptr;
    return window != nullptr ? window->inq_splice_image() : nullptr;
}

void SectionTool::update_cursor(const KRVMouseEvent* event) {
    const DisplaySpliceImage* splice = image();
    const int kind = splice != nullptr ? splice->hit_kind(event) : DisplaySpliceImage::hit_none;
    if (kind == m_shown_kind) {
        return;
    }
    m_shown_kind = kind;
    const int type = kind == DisplaySpliceImage::hit_body
                         ? cursor_body
                         : (kind == DisplaySpliceImage::hit_edge ? cursor_edge : cursor_other);
    set_cursor(KRVCreateCursor::inq_cursor(type));
    // A missing window also counts as hit_none, so this point can be reached without one.
    if (m_splice_toolkit != nullptr && m_splice_toolkit->inq_splice_window() != nullptr) {
        m_splice_toolkit->inq_splice_window()->change_cursor();
    }
}

void SectionTool::mouse_down(const KRVMouseEvent* event) {
    update_cursor(event);
    if (DisplaySpliceImage* splice = image()) {
        splice->mouse_down(event);
    }
}

// The cursor is left alone while dragging, so the shape chosen at the press lasts until the next
// move or press.
void SectionTool::mouse_dragged(const KRVMouseEvent* event) {
    if (DisplaySpliceImage* splice = image()) {
        splice->mouse_dragged(event);
    }
}

void SectionTool::mouse_up(const KRVMouseEvent* event) {
    if (DisplaySpliceImage* splice = image()) {
        splice->mouse_up(event);
    }
}

void SectionTool::mouse_moved(const KRVMouseEvent* event) {
    update_cursor(event);
}
