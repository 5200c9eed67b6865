#pragma once
// ParameterFairingEditor: the canvas of the parameter graph. It shows one
// numeric track's whole-track curve (one control point per key, as
// NumericSubColumn::extract_column_fairing builds it) between a value axis
// at the left and a frame axis at the bottom, with ticks, sample lines,
// sample points and labels every sample interval, and the trimmed frames
// shaded. Points and handles are dragged with the ease-curve editor; after
// each step the window's edit callback writes the curve back to the track.
//
// Geometry. The graph is graph width x graph height canvas units (the
// visible size when shown whole); zooming in x or y doubles that size and
// the view scrolls over it, the two axes staying in view. The canvas's own
// zoom stays 1.
//
// The editor owns the curve it shows (take_curve); a curve replaced while an
// edit is under way (from a press to its release, and while the edit
// callback runs) is not deleted then: the watcher only marks the curve
// stale, and it is rebuilt from the track, or cleared when the track went,
// once the edit has returned.

#include <functional>
#include <memory>
#include <vector>

#include "platform/krvlib/KRVColour.h"
#include "platform/krvlib/KRVRectangle.h"
#include "platform/krvlib/Vector2.h"
#include "platform/panelkit/KRVFont.h"
#include "platform/splineui/FairingEditor_qt.h"

class Fairing;
class NumericSubColumn;
class ParameterGraphWatcher;
class ParameterGraphWindow;

class ParameterFairingEditor : public FairingEditor {
  public:
    // Frame rate from the current scene's cover sheet (25 without one).
    ParameterFairingEditor();
    ~ParameterFairingEditor() override;

    // --- Events ---------------------------------------------------------
    void mouse_down(const KRVMouseEvent* event) override;
    // Ignored while the dragged point stands for a ratioed key.
    void mouse_dragged(const KRVMouseEvent* event) override;
    void mouse_up(const KRVMouseEvent* event) override;
    // Control with key 200 zooms out in both directions, with 201 in; every
    // key then goes on to the canvas's own handling.
    bool key_down(const KRVKeyEvent* event) override;

    // --- Layout and drawing ---------------------------------------------
    Vector2 screen_to_canvas(const Vector2& canvas_point) override;
    Vector2 canvas_to_screen(const Vector2& curve_point) const override;
    // Lays the axes and the plot out over the graph and sets the scroll
    // bars. With Marks off the plot is the graph less 4 units each side.
    void set_bounds() override;
    // A graph shown whole in a direction follows the view's size there.
    void resize() override;
    // Nothing without a curve or for a track of fewer than two keys.
    void draw_self(bool greyed) override;
    // One drag step; when the pointer is above or below the view, the view
    // scrolls by 0.025 of its range (never past either end) and the graph
    // grows to keep the point inside.
    void dragged_to(const Vector2& canvas_point) override;
    virtual void draw_axes(bool greyed);
    virtual void draw_trims();

    // --- The track and its curve ----------------------------------------
    // Watches track (null: none), dropping the watcher of the old one.
    void set_watched_column(NumericSubColumn* track);
    NumericSubColumn* inq_watched_column() const { return m_column; }
    // Shows curve and owns it; the curve shown before is deleted (later,
    // when an edit is under way).
    void take_curve(Fairing* curve);
    // From the watcher: the track changed (the curve is rebuilt now, or
    // marked stale during an edit), or it is going away (the curve is
    // cleared and the track no longer watched).
    void watched_column_changed();
    void watched_column_gone();
    // Brackets an edit: replacements wait until the outermost end_edit.
    void begin_edit();
    void end_edit();
    bool inq_edit_under_way() const { return m_edit_depth > 0; }
    // Runs when the outermost edit ends (a drag let go, a command done).
    void set_edit_end_callback(std::function<void()> callback) {
        m_edit_end_callback = std::move(callback);
    }
    bool inq_curve_stale() const { return m_stale; }
    void set_window(ParameterGraphWindow* window) { m_window = window; }
    ParameterGraphWindow* inq_window_of_graph() const { return m_window; }

    // --- Samples --------------------------------------------------------
    // units 0 frames, 1 seconds; code as the interval list gives it (1 to
    // 12, or 1000 + n for n times the frame rate).
    void set_sample_display(int units, int code);
    // Frames: the code (codes from 1000 on: code - 1000 times the frame
    // rate); seconds: the code times the frame rate. The frame rate is read
    // again from the current scene (kept without one).
    void update_sample_interval();
    int inq_sample_interval() const { return m_sample_interval; }
    int inq_sample_units() const { return m_sample_units; }
    int inq_sample_code() const { return m_sample_code; }
    int inq_frame_rate() const { return m_frame_rate; }
    // For a graph shown without a current scene.
    void set_frame_rate(int rate);
    int inq_first_frame() const { return m_first_frame; }

    // --- Zoom and scrolling ---------------------------------------------
    // Zooming in stops at the canvas's zoom limit; zooming out below 1
    // shows all.
    void show_all_x();
    void zoom_in_x();
    void zoom_out_x();
    void show_all_y();
    void zoom_in_y();
    void zoom_out_y();
    // p from 0 (top) to 1 (bottom).
    void scroll_vertically_to(double p);
    void scroll_horizontally_to(double p);
    double inq_graph_width() const { return m_graph_width; }
    double inq_graph_height() const { return m_graph_height; }
    double inq_x_zoom() const { return m_x_zoom; }
    double inq_y_zoom() const { return m_y_zoom; }

    // --- Display options ------------------------------------------------
    void set_marks(bool on);
    void set_text(bool on);
    void set_lines(bool on);
    void set_points(bool on);
    bool inq_marks() const { return m_marks; }
    bool inq_text() const { return m_text; }
    bool inq_lines() const { return m_lines; }
    bool inq_points() const { return m_points; }

    const KRVRectangle& inq_value_axis_rect() const { return m_value_axis; }
    const KRVRectangle& inq_frame_axis_rect() const { return m_frame_axis; }
    const KRVFont& inq_label_font() const { return *m_label_font; }

  protected:
    void set_value_colours(bool greyed);
    void set_marked_colours(bool greyed);

  private:
    void flush_pending();
    void rebuild_curve();
    bool dragging_ratioed_key() const;
    bool has_two_keys() const;
    double visible_width() const;
    double visible_height() const;
    KRVString value_label(double value) const;
    KRVString frame_label(int frame, bool whole) const;

    int m_cp_count = 0;
    int m_n_between = 0;
    int m_first_frame = 1;
    int m_sample_interval = 1;
    Vector2 m_first_point;
    Vector2 m_last_point;
    Vector2 m_lowest_point;
    Vector2 m_highest_point;
    double m_graph_width = 0.0;
    double m_graph_height = 0.0;
    double m_x_zoom = 1.0;
    double m_y_zoom = 1.0;
    int m_sample_units = 0;
    int m_sample_code = 1;
    int m_frame_rate = 25;
    int m_scene_length = 1;
    NumericSubColumn* m_column = nullptr;
    std::unique_ptr<ParameterGraphWatcher> m_watcher;
    std::unique_ptr<KRVFont> m_label_font;
    ParameterGraphWindow* m_window = nullptr;
    KRVColour m_value_tick_colour;
    KRVColour m_frame_tick_colour;
    KRVColour m_sample_line_colour;
    KRVColour m_text_colour;
    Vector2 m_last_mouse;
    bool m_greyed = false;
    KRVRectangle m_value_axis;
    KRVRectangle m_frame_axis;
    bool m_marks = true;
    bool m_text = true;
    bool m_lines = false;
    bool m_points = false;

    // The curve shown, owned, and curves replaced during an edit.
    std::unique_ptr<Fairing> m_curve;
    std::vector<std::unique_ptr<Fairing>> m_retired;
    int m_edit_depth = 0;
    std::function<void()> m_edit_end_callback;
    bool m_mouse_edit = false;
    bool m_stale = false;
    bool m_gone = false;
};
