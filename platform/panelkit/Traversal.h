#pragma once
// Traversal: walks the glyph instances below a starting instance in drawing
// order (depth first, a glyph before its subs). With a depth flag of 0 only
// the direct subs are visited; with any other value everything below.
//
// The walk is taken when the traversal is made; next answers each instance
// in turn (owned by the traversal, valid while it lives) and null at the end.

#include <memory>
#include <vector>

#include "platform/panelkit/GlyphInstance.h"

class Traversal {
  public:
    Traversal(const GlyphInstance& start, int depth);

    GlyphInstance* next();
    int inq_count() const { return static_cast<int>(m_instances.size()); }

  private:
    void walk(GlyphInstance& path, bool deep);

    std::vector<std::unique_ptr<GlyphInstance>> m_instances;
    std::size_t m_next = 0;
};
