#pragma once
// GlyphGroup: a glyph that holds sub-glyphs, drawn in list order (the first
// underneath). Its bounds are the union of its subs' bounds, taken through
// its transform into its parent's space.

#include "platform/panelkit/Glyph.h"

class GlyphGroup : public Glyph {
  public:
    GlyphGroup();
    // Deletes the subs it owns.
    ~GlyphGroup() override;

    // Inserts the glyph at index (0 first; a negative index or one past the
    // end appends). With owned the group deletes it. A glyph already under
    // this group, the group itself or null is refused (false).
    bool add_sub(Glyph* glyph, int index = -1, bool owned = true);
    // Takes the glyph out (deleting it when owned and delete_it).
    void remove_sub(Glyph* glyph, bool delete_it = true);
    void remove_all_subs(bool delete_them = true);

    int inq_num_subs() const override { return static_cast<int>(m_subs.size()); }
    Glyph* inq_sub(int index) const override;
    int inq_offset_for(const Glyph* sub) const override;
    void set_bounds() override;
    double get_selection_distance(const Vector2& p, unsigned type, bool cyclic) override;
    void new_cyclic_selection() override;

  private:
    friend class Glyph;

    struct Sub {
        Glyph* glyph;
        bool owned;
    };
    // Drops the glyph from the list without deleting it.
    void detach(Glyph* glyph);
    // Tells the cameras above that the edge to glyph is going.
    void edge_going(Glyph* glyph);

    std::vector<Sub> m_subs;
};
