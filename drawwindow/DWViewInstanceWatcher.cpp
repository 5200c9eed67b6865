/*
 * Passes every change reported for the watched glyph instance on to the view glyph, whichever
 * instance it was.
 */
#include "drawwindow/DWViewInstanceWatcher.h"

#include "drawwindow/DWViewGlyph.h"

DWViewInstanceWatcher::DWViewInstanceWatcher(const GlyphInstance& instance, DWViewGlyph* view)
    : GlyphInstanceWatcher(instance), m_view(view) {}

DWViewInstanceWatcher::~DWViewInstanceWatcher() = default;

void DWViewInstanceWatcher::instance_changed(GlyphInstance*) {
    m_view->watcher_notified();
}
