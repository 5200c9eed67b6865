#pragma once
// GlyphCurveToolkit: the glyph toolkit that edits the segments of one
// squidge set (the curves of a motion path) on a glyph canvas.
//
// The toolkit shows every segment of its set with a curve glyph (made by
// make_curve_glyph, a factory subclasses override) in the group its glyph
// instance leads to (the camera's content without an instance), and keeps
// the glyphs in step with the set. Tools and commands, by number:
//
//   93 rectangle, 94 ellipse  drag a box: a new closed segment through it
//   27 break knot             click a knot: a closed segment opens there, an
//                             open one splits in two
//    1 pencil                 drag: a freehand open segment, fitted
//   28 join knots (command)   joins the two selected end knots
//    4 pen                    click (drag for handles) knot by knot; a click
//                             on the first knot closes the segment
//    5 scale, 6 rotate        drag: the selected knots about their centre
//    2 select                 knots, handles and segments; a drag moves them
//   21 add knot               click the curve: a knot there, shape kept
//   25 add keyframe marker    click the curve: a marker there
//   26 move keyframe marker   drag a marker along its segment
//   29 remove knot            click a knot: removed (the last one removes
//                             its segment)
//   30 remove keyframe marker click a marker: removed
//   10 zoom in, 123 pan, 17 zoom out (command): the view, as in panelkit
//
// Every gesture of an editing tool, and every editing command, is bracketed
// by the set's edit_started and edit_finished with the tool's label
// (tool_label). Knots, segments and markers are looked up again by label at
// every step, so a segment a cargo deletes in mid-gesture is simply dropped
// from the gesture. Which notifications each tool causes is in
// docs/curves.md.

#include <memory>
#include <vector>

#include "platform/krvlib/Matrix44.h"
#include "platform/krvlib/Vector2.h"
#include "platform/panelkit/GlyphInstance.h"
#include "platform/panelkit/GlyphToolkit.h"

class Bead;
class GlyphCurve;
class GlyphGroup;
class GraphicCanvasPainter_PBC;
class Knot;
class SetSquidge;
class SquidgeSet;

class GlyphCurveToolkit : public GlyphToolkit {
  public:
    enum ToolId {
        kPencil = 1,
        kSelect = 2,
        kPen = 4,
        kScale = 5,
        kRotate = 6,
        kZoomIn = 10,
        kZoomOut = 17,
        kAddKnot = 21,
        kAddMarker = 25,
        kMoveMarker = 26,
        kBreakKnot = 27,
        kJoinKnots = 28,
        kRemoveKnot = 29,
        kRemoveMarker = 30,
        kRectangle = 93,
        kEllipse = 94,
        kPan = 123,
    };
    // A pencil stroke never makes more knots than this.
    static constexpr int kMaxPencilKnots = 64;

    // The set is not owned and must outlive the toolkit (a null set makes a
    // toolkit that edits nothing); instance (copied; may be null) leads to
    // the group that holds the curve glyphs.
    GlyphCurveToolkit(CameraGlyph* camera, GlyphInstance* instance, SquidgeSet* set);
    // Closes an edit still open and deletes the curve glyphs.
    ~GlyphCurveToolkit() override;

    SquidgeSet* inq_set() const { return m_set; }
    // The label an edit by the tool or command passes to edit_started and
    // edit_finished: the tool's name, "Vector Edit" for the select tool and
    // any number without a name.
    static const char* tool_label(int id);
    // Whether the number is one of the editing tools above.
    static bool is_curve_tool(int id);

    GraphicTool* get_tool(int id) override;
    // 28 joins knots; others go to the glyph toolkit (17 zooms out).
    void execute_command(int tag) override;

    // Makes the glyphs match the set again (one per segment, in set order);
    // call after changing the set from outside the toolkit.
    void segments_changed();
    // The glyph showing a segment, or null. Glyphs are made on the toolkit's
    // first use (a tool, a command, a selection or this call).
    GlyphCurve* inq_glyph_for(const SetSquidge* segment);
    int inq_number_of_glyphs() const { return static_cast<int>(m_glyphs.size()); }
    // The segment being edited (its handles show), or null.
    SetSquidge* inq_active_segment() const;
    void set_active_segment(SetSquidge* segment);
    // Knot selection on the segments' glyphs.
    void select_knot(SetSquidge* segment, int index, bool selected);
    void clear_selection();

    // Gestures in canvas units (GlyphCurveTool passes its events here).
    void gesture_down(int tool, const Vector2& p, int modifiers);
    void gesture_drag(int tool, const Vector2& p);
    void gesture_up(int tool, const Vector2& p);
    // The tool stops being current: an open gesture is closed, a pen path ends.
    void tool_left(int tool);
    // The rubber box or stroke of the gesture in progress.
    void draw_feedback(GraphicCanvasPainter_PBC* painter);

  protected:
    // The glyph for a segment; subclasses return their own kind.
    virtual GlyphCurve* make_curve_glyph(SetSquidge* segment);

  private:
    struct Entry {
        GlyphCurve* glyph;
        unsigned long label;
    };
    // A knot of the gesture, by segment label and index.
    struct KnotRef {
        unsigned long segment = 0;
        int index = -1;
        Vector2 position, first, second;
    };

    void ensure_glyphs();
    GlyphGroup* group() const;
    Matrix44 to_root() const;
    Vector2 to_local(const Vector2& canvas_point) const;
    double pick_radius2() const;
    SetSquidge* find_segment(unsigned long label) const;
    GlyphCurve* glyph_for_label(unsigned long label) const;

    // Hits in local space, in the order: handle, knot, marker, curve.
    bool hit_knot(const Vector2& p, SetSquidge** segment, int* index) const;
    bool hit_handle(const Vector2& p, SetSquidge** segment, int* index, int* which) const;
    Bead* hit_marker(const Vector2& p, SetSquidge** segment) const;
    bool hit_curve(const Vector2& p, SetSquidge** segment, int* knot, double* param) const;

    void open_edit(int tool);
    void close_edit();

    // The editing operations (local space).
    void make_box_segment(bool ellipse, const Vector2& a, const Vector2& b);
    void break_knot(const Vector2& p);
    void finish_pencil();
    void join_selected_knots();
    void pen_down(const Vector2& p);
    void add_knot(const Vector2& p);
    void add_marker(const Vector2& p);
    void remove_knot(const Vector2& p);
    void remove_marker(const Vector2& p);
    void select_down(const Vector2& p, bool toggle);
    void capture_selected_knots();
    void move_captured(const Matrix44& m, bool handles_only_of_first);
    void transform_down(const Vector2& p);
    void transform_drag(int tool, const Vector2& p);
    void marker_drag(const Vector2& p);

    SquidgeSet* m_set;
    std::unique_ptr<GlyphInstance> m_instance;
    std::vector<Entry> m_glyphs;
    unsigned long m_active_label = 0;
    bool m_glyphs_made = false;

    // Gesture state.
    bool m_edit_open = false;
    int m_edit_tool = 0;
    int m_gesture_tool = 0;
    Vector2 m_press;
    Vector2 m_current;
    std::vector<Vector2> m_stroke;
    std::vector<KnotRef> m_captured;
    int m_handle_which = -1;
    Vector2 m_centre;
    bool m_centre_ok = false;
    bool m_moved = false;
    unsigned long m_marker_label = 0;
    unsigned long m_marker_segment = 0;
    unsigned long m_pen_segment = 0;
    int m_pen_knot = -1;
};
