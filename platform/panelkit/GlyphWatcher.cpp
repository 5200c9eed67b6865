/*
 * Gives watchers an empty default for deletion, so subclasses may skip it.
 */
#include "platform/panelkit/GlyphWatcher.h"

GlyphWatcher::~GlyphWatcher() = default;

void GlyphWatcher::glyph_deleted(Glyph*) {}
