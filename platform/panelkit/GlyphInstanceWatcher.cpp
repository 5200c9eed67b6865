/*
 * Turns signals from several glyphs into one callback for a whole path. The constructor makes one
 * Link per distinct glyph; each Link registers with its glyph and forwards changes to
 * instance_changed. The first deletion ends the watching for all of them, without a call to
 * instance_changed.
 */
#include "platform/panelkit/GlyphInstanceWatcher.h"

#include <algorithm>

#include "platform/panelkit/Glyph.h"
#include "platform/panelkit/GlyphWatcher.h"

// Registered with its glyph for as long as m_glyph is set. glyph_deleted clears the pointer first,
// so neither detach nor the destructor calls back into a glyph that is going away.
class GlyphInstanceWatcher::Link : public GlyphWatcher {
  public:
    Link(GlyphInstanceWatcher* owner, Glyph* glyph) : m_owner(owner), m_glyph(glyph) {
        m_glyph->add_watcher(this);
    }
    ~Link() override {
        if (m_glyph) {
            m_glyph->remove_watcher(this);
        }
    }
    void glyph_changed(Glyph*) override { m_owner->glyph_changed(); }
    void glyph_deleted(Glyph*) override {
        m_glyph = nullptr;
        m_owner->glyph_deleted();
    }
    void detach() {
        if (m_glyph) {
            m_glyph->remove_watcher(this);
            m_glyph = nullptr;
        }
    }
    Glyph* inq_glyph() const { return m_glyph; }

  private:
    GlyphInstanceWatcher* m_owner;
    Glyph* m_glyph;
};

GlyphInstanceWatcher::GlyphInstanceWatcher(const GlyphInstance& instance) : m_instance(instance) {
    std::vector<Glyph*> glyphs;
    auto note = [&glyphs](Glyph* g) {
        // A glyph noted twice would report each change twice, so duplicates are dropped. The path
        // root, A, B gives three links.
        if (g && std::find(glyphs.begin(), glyphs.end(), g) == glyphs.end()) {
            glyphs.push_back(g);
        }
    };
    note(m_instance.inq_root());
    for (int i = 0; i < m_instance.inq_num_steps(); ++i) {
        note(m_instance.inq_step(i).from);
    }
    note(m_instance.inq_glyph());
    for (Glyph* g : glyphs) {
        m_links.push_back(std::make_unique<Link>(this, g));
    }
}

GlyphInstanceWatcher::~GlyphInstanceWatcher() = default;

void GlyphInstanceWatcher::glyph_changed() {
    instance_changed(&m_instance);
}

void GlyphInstanceWatcher::glyph_deleted() {
    // The path is broken: stop watching the glyphs that are left. The links
    // are destroyed after this call returns to the deleting glyph.
    for (auto& link : m_links) {
        // Does nothing for the link that reported the deletion, as its glyph is already null.
        link->detach();
    }
    m_dead.insert(m_dead.end(), std::make_move_iterator(m_links.begin()),
                  std::make_move_iterator(m_links.end()));
    m_links.clear();
}
