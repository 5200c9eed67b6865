/*
 * Builds the whole list in the constructor: walk extends and shortens one scratch path as it
 * recurses, and next then just moves an index over the stored instances.
 */
#include "platform/panelkit/Traversal.h"

#include "platform/panelkit/Glyph.h"

Traversal::Traversal(const GlyphInstance& start, int depth) {
    GlyphInstance path(start);
    walk(path, depth != 0);
}

void Traversal::walk(GlyphInstance& path, bool deep) {
    Glyph* glyph = path.inq_glyph();
    if (!glyph) {
        return;
    }
    for (int i = 0; i < glyph->inq_num_subs(); ++i) {
        if (!path.push_edge(glyph, i)) {
            continue;
        }
        // Stored as a copy, because path itself changes as the walk goes on.
        m_instances.push_back(std::make_unique<GlyphInstance>(path));
        if (deep) {
            walk(path, true);
        }
        path.pop_edge();
    }
}

GlyphInstance* Traversal::next() {
    return m_next < m_instances.size() ? m_instances[m_next++].get() : nullptr;
}
