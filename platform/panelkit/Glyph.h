#pragma once
// Glyph: a node of the glyph hierarchy a GlyphCanvas shows under its
// camera glyph: bounds, drawing, picking, selection, drag hooks, watchers.
//
// Spaces. A glyph lives in its parent's content space; a glyph with a
// transform (inq_has_transform) maps its own content space (where its
// sub-glyphs live) into that space. The glyph draws itself, answers picks
// and keeps its bounds in its parent's space, unless inq_apply_local is
// true: then it draws and picks in its own content space (its transform
// applies to it too), while its bounds stay in the parent's space.
//
// A glyph may sit under several groups; the group that added it as owned
// deletes it. Deleting a glyph takes it out of every group, out of the
// selections of the cameras above it, and tells its watchers.
//
// Picking: get_selection_distance answers the squared distance from a point
// to the glyph, or -1 when the glyph cannot be picked there (for that pick
// filter type, or, in a cyclic pick, because it was selected in the current
// cycle). The base answers the distance to its bounds (0 inside); groups
// answer -1 unless they override it.

#include <vector>

#include "platform/krvlib/BoundingBox.h"
#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/Matrix44.h"
#include "platform/krvlib/Vector2.h"
#include "platform/panelkit/KRVDrawState.h"

class CameraGlyph;
class GlyphGroup;
class GlyphInstance;
class GlyphToolkit;
class GlyphWatcher;
class GraphicCanvasPainter_PBC;

class Glyph : public KRVObject {
  public:
    Glyph();
    Glyph(const Glyph&) = delete;
    Glyph& operator=(const Glyph&) = delete;
    ~Glyph() override;

    // --- Drawing ---
    // Draws the glyph itself (not its sub-glyphs); nothing in the base.
    virtual void do_draw_self(GraphicCanvasPainter_PBC* painter);
    // Draws the glyph as it would be after the drag matrix m (in the space
    // the glyph draws in; null for no drag), in the given state. The base
    // draws do_draw_self under m.
    virtual void do_draw_self(GraphicCanvasPainter_PBC* painter, const Matrix44* m,
                              KRVDrawState state);
    // Drawn for every glyph after the whole hierarchy, so that selection
    // marks lie over everything; nothing in the base.
    virtual void do_draw_self_selected(GraphicCanvasPainter_PBC* painter);

    // --- Bounds ---
    // Recomputes the bounds (nothing in the base; groups unite their subs).
    virtual void set_bounds();
    void set_bounds(const BoundingBox& bounds) { m_bounds = bounds; }
    virtual BoundingBox inq_bounds() const;
    // Repaints the old area, recomputes the bounds, passes the change up and
    // repaints the new area.
    void need_resize();
    // Repaints the glyph's area on every canvas that shows it.
    void need_redraw();
    // Repaints a box given in this glyph's parent space.
    virtual void request_redraw(const BoundingBox& box);
    // The parents recompute their bounds, all the way up; with redraw the
    // areas are repainted too.
    void propogate(bool redraw);

    // --- Watchers ---
    void add_watcher(GlyphWatcher* watcher);
    void remove_watcher(GlyphWatcher* watcher);
    void signal_watchers();
    int inq_num_watchers() const { return static_cast<int>(m_watchers.size()); }

    // --- Picking and selection ---
    virtual double get_selection_distance(const Vector2& p, unsigned type, bool cyclic);
    // Selects the glyph; answers whether it took the selection. Flags: 1 a
    // selection made by a program, 2 a press of the select tool that may
    // start a drag. The base always takes it.
    virtual bool do_select(int flags);
    virtual void do_unselect();
    virtual bool is_selected() const { return m_selected; }
    virtual void new_cyclic_selection();
    virtual int inq_type_last_picked() const;
    virtual int inq_state_last_picked() const;
    bool inq_picked_in_cycle() const { return m_picked_in_cycle; }
    void set_picked_in_cycle(bool picked) { m_picked_in_cycle = picked; }

    // --- Dragging and transforms ---
    // A drag by m is in progress (m in the space the glyph draws in).
    virtual void will_drag(const Matrix44& m);
    // The drag ended: apply m (null: the drag was abandoned).
    virtual void transform(const Matrix44* m);
    virtual bool inq_has_transform() const;
    virtual Matrix44 inq_transform() const;
    virtual bool inq_apply_local() const;

    // --- Structure ---
    virtual int inq_num_subs() const;
    virtual Glyph* inq_sub(int index) const;
    // The index of a sub-glyph, -1 when it is not one.
    virtual int inq_offset_for(const Glyph* sub) const;
    const std::vector<GlyphGroup*>& inq_parents() const { return m_parents; }
    // The toolkit for editing inside the glyph (GlyphToolkit::
    // command_edit_selected); none in the base.
    virtual GlyphToolkit* inq_sub_editor_toolkit(CameraGlyph* camera, GlyphInstance* instance);
    virtual int inq_DG_type() const;
    virtual bool is_visible() const { return m_visible; }
    void set_visible(bool visible);

  protected:
    BoundingBox m_bounds;

  protected:
    // The cameras this glyph is under (itself when it is one).
    void collect_cameras(std::vector<CameraGlyph*>& cameras);

  private:
    friend class GlyphGroup;

    std::vector<GlyphGroup*> m_parents;
    std::vector<GlyphWatcher*> m_watchers;
    bool m_selected = false;
    bool m_picked_in_cycle = false;
    bool m_visible = true;
};

using GlyphPtrEDList = std::vector<Glyph*>;
