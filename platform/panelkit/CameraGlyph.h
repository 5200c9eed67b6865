#pragma once
// CameraGlyph: the root of a glyph canvas's hierarchy and its view: the
// visible rectangle (the canvas's screen area), the zoom origin and zoom
// factor (the canvas's view, which it sets), the content group under which
// programs hang their glyphs, the selection list of glyph instances, and the
// toolkits: a master toolkit and a stack of toolkits pushed over it while
// the user edits inside a glyph. The current toolkit receives the canvas's
// events. Watchers of the camera are told after every change of the view.
//
// The camera owns its content group and the instance copies on its
// selection list; it owns none of the toolkits.

#include <vector>

#include "platform/krvlib/KRVRectangle.h"
#include "platform/panelkit/GlyphGroup.h"

class GlyphCanvas;
class GlyphInstance;
class GlyphToolkit;

class CameraGlyph : public GlyphGroup {
  public:
    explicit CameraGlyph(GlyphCanvas* canvas = nullptr);
    ~CameraGlyph() override;

    GlyphCanvas* inq_canvas() const { return m_canvas; }
    void set_canvas(GlyphCanvas* canvas);
    GlyphGroup* inq_content() const { return m_content; }
    // The instance of the camera itself (an empty path): the main instance.
    GlyphInstance* inq_main_instance() const { return m_main; }

    // --- View (through the canvas; zeros without one) ---
    // The visible rectangle in screen units.
    KRVRectangle inq_visible_rect() const;
    Vector2 inq_zoom_origin() const;
    double inq_zoom() const;
    // Shows canvas point (x, y) at the bottom-left at zoom z; with push the
    // old view goes on the zoom stack.
    void set_zoom(double x, double y, double z, bool push);
    void clear_zoom_stack();
    bool unzoom();
    void zoom_to_screen_rect(const KRVRectangle& r, int flag);
    void zoom_to_canvas_rect(const KRVRectangle& r, int flag);
    // The canvas's view changed: the watchers are told.
    void view_changed();

    // --- Toolkits ---
    void set_master_toolkit(GlyphToolkit* toolkit);
    GlyphToolkit* inq_master_toolkit() const { return m_master; }
    // Puts a toolkit over the current one; it becomes current. The flag is
    // the caller's and is not interpreted.
    void push_toolkit(GlyphToolkit* toolkit, int flag);
    // Goes back to the toolkit under the top one; false when none is pushed.
    bool pop_toolkit(int flag);
    // Drops every pushed toolkit; the master becomes current again.
    void revert_to_master_toolkit(int flag);
    GlyphToolkit* inq_current_toolkit() const;
    int inq_num_pushed_toolkits() const { return static_cast<int>(m_pushed.size()); }
    // Glyph toolkits working on the camera register while they exist, so
    // that a camera deleted first can tell them it is gone.
    void toolkit_made(GlyphToolkit* toolkit);
    // A toolkit is being deleted: it leaves the master place and the stack.
    void toolkit_going(GlyphToolkit* toolkit);

    // --- Selection ---
    const std::vector<GlyphInstance*>& inq_selection_list() const { return m_selection; }
    // Adds a copy of the instance (one equal instance at most).
    void add_to_selection(const GlyphInstance& instance);
    void remove_from_selection(const GlyphInstance& instance);
    // Unselects every instance on the list (their glyphs' do_unselect).
    void unselect_all();
    // The edge from parent to sub is going away (the sub leaves the group or
    // is deleted): selected instances through it go too.
    void edge_going(const Glyph* parent, const Glyph* sub);

    void request_redraw(const BoundingBox& box) override;
    double get_selection_distance(const Vector2& p, unsigned type, bool cyclic) override;

  private:
    void current_toolkit_changed();

    GlyphCanvas* m_canvas;
    GlyphGroup* m_content;
    GlyphInstance* m_main;
    GlyphToolkit* m_master = nullptr;
    std::vector<GlyphToolkit*> m_pushed;
    std::vector<GlyphToolkit*> m_toolkits;
    std::vector<GlyphInstance*> m_selection;
};
