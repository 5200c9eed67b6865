#pragma once
// ZtDrawCanvas: the painting canvas: the drawing being painted, shown in
// the painting window, with an optional background image behind it.
//
// The colour behind the drawing is one setting for every painting canvas
// (set_background_colour); a canvas made later starts with it.
// inq_curr_canvas answers the canvas made last that still exists (the
// painting window's), or null.
//

#include <memory>
#include <optional>

#include "platform/krvlib/KRVColour.h"
#include "platform/krvlib/KRVString.h"
#include "platform/pgfvui/ZtCanvasChangeUnion.h"
#include "platform/pgfvui/ZtCanvas_PBC.h"

class ChangeRecorder;
class Drawing;
class DisplayDraw;
class InkPrefListView;
class LCol2VisAtt;
class LCol2VisAttArray;
class DisplayGraphic;

class ZtDrawCanvas : public ZtCanvas_PBC {
  public:
    ZtDrawCanvas();
    ~ZtDrawCanvas() override;
    ZtDrawCanvas(const ZtDrawCanvas&) = delete;
    ZtDrawCanvas& operator=(const ZtDrawCanvas&) = delete;

    static ZtDrawCanvas* inq_curr_canvas();
    static void set_background_colour(const KRVColour& colour);
    static const KRVColour& inq_background_colour();

    // Ends text editing and has the painting toolkit write its current
    // tool's pending edit; false when the canvas has no painting toolkit.
    bool apply_edits();
    // The drawing shown (its graphic), or null.
    DisplayDraw* inq_displaydraw() const;
    // Installs the background image behind the drawing (owned from here
    // on; null removes it), replacing and deleting the one before.
    void set_non_place_paint_background(DisplayGraphic* background);
    bool inq_non_place_paint_background_installed() const { return m_background_installed; }
    // Shows the drawing's background-reference image: the last non-null
    // entry of its "RefImages" list. The user's own background is put aside
    // (a detached copy) while reference images show and comes back for a
    // drawing without one (null d counts as none). A target that cannot be
    // loaded gives "Failed to load bg <path>" on the error stream and keeps
    // the background as it was.
    void reset_bg_ref(const Drawing* d);
    // The path of the reference image shown; empty for none.
    const KRVString& inq_bg_ref() const { return m_bg_ref; }

    // --- Redraw after changes -------------------------------------------------
    // The canvas's own recorder (its notes and marks), areas in canvas
    // units; null for none. Not owned.
    void set_own_recorder(ChangeRecorder* recorder) { m_changes.set_canvas_recorder(recorder); }
    // Asks to redraw exactly the areas that the own recorder and the shown
    // drawing's recorder report (edits, undo, redo) since the last update,
    // then hands what is pending to the view.
    void update() override;

    // --- Reg-layer colour overrides -------------------------------------------
    // The reg-layer preferences shown and edited (not owned; null for none).
    void set_ink_pref_view(InkPrefListView* view) { m_prefs = view; }
    InkPrefListView* inq_ink_pref_view() const { return m_prefs; }
    // One colour for every darkness of the drawing (the trace viewing
    // option); none clears it. It takes the place of the layer overrides.
    void set_override_trace_colour(const std::optional<KRVColour>& colour);
    // The layer the painting tools work on: the preferences' current layer,
    // 0 without preferences.
    int inq_curr_ink_index() const;
    // A copy of map carrying the overrides of layer ink_index: the trace
    // colour when set, else the layer's colour when it is shown and its
    // reg-off colour when that is shown too.
    std::unique_ptr<LCol2VisAtt> inq_lcol2visatt(const LCol2VisAtt& map, int ink_index) const;
    // One map per layer for drawing: map itself for layer 0 and for layers
    // not shown, a copy with the layer's overrides for the others; one map
    // over a copy with the trace colour when that is set.
    std::unique_ptr<LCol2VisAttArray> inq_lcol2visatt_array(const LCol2VisAtt* map) const;
    // Gives the preferences one row per layer of the shown drawing ("Reg",
    // then "Reg to" for each reg layer) when the count differs or force is
    // set. Answers whether the drawing has reg layers.
    bool reset_inkpreflist(bool force);

    // --- Zoom as the window shows it -----------------------------------------
    // The mean canvas scale times the mean drawing-to-canvas scale of the
    // shown drawing (1 without one); 1.0 stands for 100 %.
    double inq_zoom_factor() const;
    // A factor as the zoom box shows it: a whole percentage ("13%" for
    // 0.125, halves rounded up); "" for a factor that is not a positive number.
    static KRVString zoom_factor_text(double factor);
    // The zoom box's choice: -9..-1 divides the scale by -z, 1..9 multiplies
    // it by z, 10..10000 is a percentage of the drawing's own size. Any other
    // value changes nothing; so does a scale equal to the current one. The
    // visible area's centre stays in place. True when the scale changed.
    bool zoom_abs_ui(int z);
    // The zoom text last reported to the window.
    const KRVString& inq_ui_zoom_text() const { return m_ui_zoom; }

    // --- Title and description ------------------------------------------------
    // The description of a drawing name: the whole name up to 5 characters,
    // else the part after its last blank (the whole name without one).
    static KRVString short_draw_desc(const KRVString& name);
    // The painting window's title for a drawing: name + " (in " + the folder
    // holding the drawing's folder + ")", " UNPROCESSED" when not processed,
    // then " - Painting Window".
    static KRVString make_title(const KRVString& name, const KRVString& location, bool processed);
    // Reports the shown drawing's title, description and zoom to the window
    // ("[No drawing] - Painting Window" without one).
    void set_win_characteristics() override;
    const KRVString& inq_ui_title() const { return m_ui_title; }
    const KRVString& inq_ui_draw_desc() const { return m_ui_desc; }

  private:
    void report_zoom();

    bool m_background_installed = false;
    InkPrefListView* m_prefs = nullptr;
    KRVString m_bg_ref;
    std::unique_ptr<DisplayGraphic> m_saved_background;
    std::optional<KRVColour> m_trace_colour;
    ZtCanvasChangeUnion m_changes{this};
    KRVString m_ui_zoom;
    KRVString m_ui_title;
    KRVString m_ui_desc;
};
