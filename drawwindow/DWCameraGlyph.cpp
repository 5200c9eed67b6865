#include "drawwindow/DWCameraGlyph.h"

DWCameraGlyph::DWCameraGlyph(DWFrameEditor* frame_editor) : m_frame_editor(frame_editor) {
    set_bounds();
}

DWCameraGlyph::~DWCameraGlyph() = default;

void DWCameraGlyph::set_camera_rect(const KRVRectangle& rect) {
    m_camera_rect = rect;
    set_bounds();
}

void DWCameraGlyph::set_bounds() {
    Glyph::set_bounds(BoundingBox(m_camera_rect));
}
