#pragma once
// GlyphInstanceWatcher: follows one glyph instance: it is told when any
// glyph on the instance's path (its root, every step and its glyph) signals
// a change. The watcher keeps its own copy of the instance. When a glyph of
// the path is deleted the watcher stops watching and the instance no longer
// counts as valid (inq_is_watching answers false).

#include <memory>
#include <vector>

#include "platform/panelkit/GlyphInstance.h"

class GlyphInstanceWatcher {
  public:
    explicit GlyphInstanceWatcher(const GlyphInstance& instance);
    GlyphInstanceWatcher(const GlyphInstanceWatcher&) = delete;
    GlyphInstanceWatcher& operator=(const GlyphInstanceWatcher&) = delete;
    virtual ~GlyphInstanceWatcher();

    virtual void instance_changed(GlyphInstance* instance) = 0;

    const GlyphInstance& inq_instance() const { return m_instance; }
    bool inq_is_watching() const { return !m_links.empty(); }

  private:
    class Link;
    void glyph_changed();
    void glyph_deleted();

    GlyphInstance m_instance;
    std::vector<std::unique_ptr<Link>> m_links;
    // Links of a broken path, kept (detached) until the watcher goes: one of
    // them may still be running its notification.
    std::vector<std::unique_ptr<Link>> m_dead;
};
