#pragma once
// FairingEditor_PBC: the ease-curve editor, a canvas that shows one curve
// (its current Fairing) and lets the user reshape it with the mouse and
// with ready-made shapes.
//
// The curve's unit square is drawn into the plot rectangle, a rectangle of
// the canvas laid out by set_bounds (the visible area less a margin).
// canvas_to_screen and screen_to_canvas map between curve points and canvas
// points (the names say "screen" for the canvas and "canvas" for the curve,
// as the editors built on this one use them); both are virtual so a
// subclass (the parameter graph) can lay the curve out its own way.
//
// Editing. A press on a control point selects it (and only it); a press on
// a handle selects its point; a press elsewhere clears the selection.
// Dragging then moves what was pressed, one edit step per drag event:
// - Time never runs backwards: a point stops at its neighbours' times (and
//   within 0 to 1), and the handles of the segments on either side are
//   cropped to their segment's time span, along their own direction, so
//   the curve keeps its tangents; a handle dragged behind its point is held
//   at the point's time. A segment of zero width (a point dragged onto its
//   neighbour's time) keeps its handles where they were. Each step starts
//   again from the points as they were when the drag began, so handles
//   cropped on the way come back when the point moves away again.
// - Ease curves (both switches off): the end points stay at (0, 0) and
//   (1, 1); heights of what is dragged are held to 0 to 1; a point whose
//   two handles are in line keeps them in line when one is dragged.
// - set_free_heights(true): heights outside 0 to 1 are allowed.
// - set_points_are_keys(true): the curve is a whole-column curve, one point
//   per key: every point moves on its own, the end points too; a point that
//   stands for a key (FairingCP::inq_key_cell) keeps its time, which is its
//   key's frame; handles move on their own. Commands that reshape the whole
//   curve (presets, panels, flip, paste) are refused.
// After every step that changed the curve, and after every command that
// did, the edit callback runs once. Drags never leave a value that is not
// finite in the curve.
//
// The curve is not owned: whoever owns it clears it here
// (set_current_fairing(nullptr)) before deleting it. Without a curve the
// editor draws nothing and ignores the mouse. The copy and paste commands
// share one curve clipboard in the process.

#include <functional>
#include <vector>

#include "platform/krvlib/KRVRectangle.h"
#include "platform/krvlib/Vector2.h"
#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "platform/splinelib/FairingCP.h"

class Fairing;

class FairingEditor_PBC : public GraphicCanvas_PBC {
  public:
    // What a press hit, or a drag moves.
    enum Part { NoPart, PointPart, FirstHandlePart, SecondHandlePart };
    struct Hit {
        int index = -1;
        Part part = NoPart;
    };

    FairingEditor_PBC();
    ~FairingEditor_PBC() override;

    // --- The curve --------------------------------------------------------
    // Shows curve (not owned; null shows nothing). A drag in progress ends,
    // unless the new curve has as many points as the old one (a curve
    // rebuilt after an edit step): the drag then goes on with the same
    // point or handle of the new curve, from where it is there.
    void set_current_fairing(Fairing* curve);
    Fairing* get_current_fairing() const { return m_curve; }

    // Runs after each edit step (a drag event that changed the curve, a
    // preset, a panel, a flip, a paste). The plain-function form hands data
    // back to the function.
    void set_edit_callback(std::function<void()> callback);
    void set_edit_callback(void (*callback)(void* data), void* data);

    // --- Switches ---------------------------------------------------------
    void set_free_heights(bool on) { m_free_heights = on; }
    bool inq_free_heights() const { return m_free_heights; }
    void set_points_are_keys(bool on) { m_points_are_keys = on; }
    bool inq_points_are_keys() const { return m_points_are_keys; }
    // While set, the editor leaves out its decorations (the frame and grid
    // of the plot) and subclasses their labels. Never set by the editor
    // itself.
    void set_suppressed(bool on) { m_suppressed = on; }
    bool inq_suppressed() const { return m_suppressed; }

    // --- Layout and coordinates -------------------------------------------
    // Lays the plot rectangle out: the visible area less a margin of 12
    // screen pixels on each side (the whole area when that leaves nothing).
    // Run on every resize and before every drawing.
    virtual void set_bounds();
    const KRVRectangle& inq_plot_rect() const { return m_plot; }
    void set_plot_rect(const KRVRectangle& r) { m_plot = r; }
    // A curve point to the canvas point it is drawn at.
    virtual Vector2 canvas_to_screen(const Vector2& curve_point) const;
    // A canvas point to the curve point under it; NaN components when the
    // plot rectangle has no width or height.
    virtual Vector2 screen_to_canvas(const Vector2& canvas_point);

    // --- Drawing ----------------------------------------------------------
    // Draws the curve: lays out (set_bounds), then the plot frame (unless
    // suppressed), the tangent lines and handle rings, the curve (as it is
    // evaluated: handles pulled into their segment's time span, vertical
    // steps straight) and the point marks (filled for the selected point).
    // Greyed draws everything lighter: the editor draws greyed when the
    // curve stands for several keys (Fairing::inq_multiple).
    virtual void draw_self(bool greyed);
    void display_primitives(const KRVRectangle& area) override;
    void resize() override;

    // --- Mouse ------------------------------------------------------------
    // The point or handle under a canvas point (points before handles, the
    // nearest within the pick distance); only handles that shape a segment
    // of some width can be hit.
    Hit hit_test(const Vector2& canvas_point);
    void mouse_down(const KRVMouseEvent* event) override;
    void mouse_dragged(const KRVMouseEvent* event) override;
    void mouse_up(const KRVMouseEvent* event) override;
    // One drag step to a canvas point: moves what the press hit, keeps the
    // constraints, redraws and runs the edit callback when the curve changed.
    virtual void dragged_to(const Vector2& canvas_point);
    // The control point being dragged (whose handle, for a handle drag);
    // null when no drag is in progress.
    FairingCP* inq_dragged_cp() const;
    int inq_dragged_index() const { return m_drag.index; }
    Part inq_dragged_part() const { return m_drag.part; }

    // --- Commands ---------------------------------------------------------
    // Turns the curve half a turn (FairingShapes::flip).
    void flip_fairing();
    // Puts the curve's shape on the process's curve clipboard (nothing
    // without a curve).
    void cmd_copy();
    // Gives the curve the clipboard's shape; nothing when the clipboard is
    // empty or there is no curve.
    void cmd_paste();
    static bool inq_clipboard_has_curve();
    static void clear_clipboard();
    // Applies a preset code of the timing page: 1 to 7 give the shapes of
    // FairingShapes; 13 runs the oscillate panel and 14 the ease panel. An
    // unknown code changes nothing. True when the curve changed.
    bool set_fairing_type(int code);
    // The panels: modal dialogs asking the oscillation's cycles and
    // amplitude, or the ease-out and ease-in amounts, that reshape the curve
    // when confirmed. The portable editor has no dialogs and answers false;
    // the Qt editor (FairingEditor) shows them.
    virtual bool create_ease_panel();
    virtual bool create_oscillate_panel();
    // What the panels do once confirmed (values held to their ranges, see
    // FairingShapes). True when the curve changed.
    bool apply_ease(double ease_out, double ease_in);
    bool apply_oscillation(int cycles, double amplitude);

  protected:
    // Runs the edit callback and asks for a redraw.
    void curve_edited();
    // Whole-curve commands are refused without a curve and for
    // whole-column curves.
    bool can_reshape() const;

  private:
    struct Saved {
        int index;
        FairingCP cp;
    };

    void end_drag();
    void drag_point(const Vector2& target);
    void drag_handle(const Vector2& target);
    Vector2 hold_height(const Vector2& p) const;
    FairingCP* cp(int i) const;

    Fairing* m_curve = nullptr;
    std::function<void()> m_callback;
    bool m_free_heights = false;
    bool m_points_are_keys = false;
    bool m_suppressed = false;
    KRVRectangle m_plot;
    Hit m_drag;
    // The dragged point and its neighbours as they were when the drag began.
    std::vector<Saved> m_saved;
};
