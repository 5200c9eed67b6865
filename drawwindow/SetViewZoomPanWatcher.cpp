/*
 * Passes camera changes on to the panel's update, and stays registered with the camera and the
 * cover sheet for as long as it lives, apart from a camera that is deleted first.
 */
#include "drawwindow/SetViewZoomPanWatcher.h"

#include "coversheet/CoverSheet.h"
#include "drawwindow/SetViewPanel_PBC.h"
#include "platform/panelkit/CameraGlyph.h"

SetViewZoomPanWatcher::SetViewZoomPanWatcher(SetViewPanel_PBC* panel, CameraGlyph* camera,
                                             CoverSheet* cover_sheet)
    : m_panel(panel), m_camera(camera), m_cover_sheet(cover_sheet) {
    if (m_camera != nullptr) {
        m_camera->add_watcher(this);
    }
    if (m_cover_sheet != nullptr) {
        m_cover_sheet->add_watcher(this);
    }
}

SetViewZoomPanWatcher::~SetViewZoomPanWatcher() {
    if (m_camera != nullptr) {
        m_camera->remove_watcher(this);
    }
    // The cover sheet holds one watcher, so its slot is cleared only while it still holds this
    // one.
    if (m_cover_sheet != nullptr && m_cover_sheet->inq_zoom_pan_watcher() == this) {
        m_cover_sheet->add_watcher(nullptr);
    }
}

void SetViewZoomPanWatcher::glyph_changed(Glyph*) {
    m_panel->update();
}

void SetViewZoomPanWatcher::glyph_deleted(Glyph* glyph) {
    if (glyph == m_camera) {
        m_camera = nullptr;
    }
}
