#pragma once
// GlyphWatcher: told when a glyph it watches signals a change
// (Glyph::signal_watchers) and when the glyph is deleted. A watcher is
// registered with Glyph::add_watcher; the glyph does not own it, and a
// watcher must be removed (or the glyph gone) before the watcher is deleted.

class Glyph;

class GlyphWatcher {
  public:
    GlyphWatcher() = default;
    GlyphWatcher(const GlyphWatcher&) = delete;
    GlyphWatcher& operator=(const GlyphWatcher&) = delete;
    virtual ~GlyphWatcher();

    virtual void glyph_changed(Glyph* glyph) = 0;
    // The glyph is being deleted (the watcher is already off its list).
    virtual void glyph_deleted(Glyph* glyph);
};
