/*
 * Keeps an ordered list of subs together with the matching back links in each sub's m_parents.
 * Adding and removing must change both sides, and the cameras above are told of an edge before it
 * leaves the list. Ownership is held per entry, so a group can mix subs it deletes with subs it
 * only refers to.
 */
#include "platform/panelkit/GlyphGroup.h"

#include <algorithm>

#include "platform/panelkit/CameraGlyph.h"

GlyphGroup::GlyphGroup() = default;

// Subs that aren't owned are unlinked and left alive.
GlyphGroup::~GlyphGroup() {
    remove_all_subs(true);
}

bool GlyphGroup::add_sub(Glyph* glyph, int index, bool owned) {
    // Refusing a glyph already listed keeps each sub to a single entry, which lets remove_sub stop
    // at the first match.
    if (!glyph || glyph == this || inq_offset_for(glyph) >= 0) {
        return false;
    }
    if (index < 0 || index > static_cast<int>(m_subs.size())) {
        index = static_cast<int>(m_subs.size());
    }
    m_subs.insert(m_subs.begin() + index, Sub{glyph, owned});
    glyph->m_parents.push_back(this);
    return true;
}

void GlyphGroup::edge_going(Glyph* glyph) {
    std::vector<CameraGlyph*> cameras;
    collect_cameras(cameras);
    for (CameraGlyph* camera : cameras) {
        camera->edge_going(this, glyph);
    }
}

// Leaves glyph->m_parents untouched, so the caller must take care of that side.
void GlyphGroup::detach(Glyph* glyph) {
    edge_going(glyph);
    m_subs.erase(std::remove_if(m_subs.begin(), m_subs.end(),
                                [glyph](const Sub& s) { return s.glyph == glyph; }),
                 m_subs.end());
}

void GlyphGroup::remove_sub(Glyph* glyph, bool delete_it) {
    auto it = std::find_if(m_subs.begin(), m_subs.end(),
                           [glyph](const Sub& s) { return s.glyph == glyph; });
    if (it == m_subs.end()) {
        return;
    }
    // Read now, because the erase below invalidates the iterator.
    bool owned = it->owned;
    edge_going(glyph);
    m_subs.erase(it);
    auto& parents = glyph->m_parents;
    parents.erase(std::remove(parents.begin(), parents.end(), this), parents.end());
    if (owned && delete_it) {
        delete glyph;
    }
}

void GlyphGroup::remove_all_subs(bool delete_them) {
    for (const Sub& s : m_subs) {
        edge_going(s.glyph);
    }
    // The list is emptied and the back links are cut before anything is deleted, so a sub's
    // destructor finds neither this group among its parents nor itself in the list.
    std::vector<Sub> subs;
    subs.swap(m_subs);
    for (const Sub& s : subs) {
        auto& parents = s.glyph->m_parents;
        parents.erase(std::remove(parents.begin(), parents.end(), this), parents.end());
    }
    for (const Sub& s : subs) {
        if (s.owned && delete_them) {
            delete s.glyph;
        }
    }
}

Glyph* GlyphGroup::inq_sub(int index) const {
    if (index < 0 || index >= static_cast<int>(m_subs.size())) {
        return nullptr;
    }
    return m_subs[index].glyph;
}

int GlyphGroup::inq_offset_for(const Glyph* sub) const {
    for (std::size_t i = 0; i < m_subs.size(); ++i) {
        if (m_subs[i].glyph == sub) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void GlyphGroup::set_bounds() {
    BoundingBox b;
    for (const Sub& s : m_subs) {
        b.add(s.glyph->inq_bounds());
    }
    // The union is built in the space the subs live in, then the whole box is transformed once.
    m_bounds = inq_has_transform() ? inq_transform() * b : b;
}

// The group itself is never hit: the pick walk skips negative distances and goes on to the subs.
double GlyphGroup::get_selection_distance(const Vector2&, unsigned, bool) {
    return -1;
}

void GlyphGroup::new_cyclic_selection() {
    Glyph::new_cyclic_selection();
    for (const Sub& s : m_subs) {
        s.glyph->new_cyclic_selection();
    }
}
