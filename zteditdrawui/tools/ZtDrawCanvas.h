#pragma once
// ZtDrawCanvas: the painting canvas: the drawing being painted, shown in
// the painting window, with an optional background image behind it.
//
// The colour behind the drawing is one setting for every painting canvas
// (set_background_colour); a canvas made later starts with it.
// inq_curr_canvas answers the canvas made last that still exists (the
// painting window's), or null.
//
// The canvas follows the drawing store at every update: it shows the
// current drawing (CurrDrawMngr), keeps it locked while shown, fits the view
// chosen elsewhere (CurrViewMngr's current view) and records its own view
// there, and in place-paint mode (7) shows the previous drawing behind the
// current one unless a background image is installed.
//
// Pending edits: the painting toolkit installs its hooks (set_tool_hooks).
// apply_edits, which runs before the view, the display mode or the window's
// focus changes, ends note text editing and then calls the apply_edits hook,
// which hands the current tool's pending edit over (true when there was
// one). The set_edit_tools_enabled hook is told, whenever a drawing is shown
// or the canvas becomes active, whether the editing tools may be used (a
// shown editable processed drawing). Hooks left empty do nothing.

#include <functional>
#include <memory>
#include <optional>

#include "platform/krvlib/KRVColour.h"
#include "platform/krvlib/KRVString.h"
#include "platform/pgfvui/ZtCanvasChangeUnion.h"
#include "platform/pgfvui/ZtCanvas_PBC.h"

class ChangeRecorder;
class Drawing;
class ZtDrawWindow_PBC;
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

    // What the painting toolkit lends the canvas (see the top of the file).
    struct ToolHooks {
        std::function<bool()> apply_edits;
        std::function<void(bool)> set_edit_tools_enabled;
        // Whether the current tool inks rather than paints.
        std::function<bool()> ink_not_paint;
        // The undo label of the current tool's pending edit, null for none.
        std::function<KRVString()> pending_edit_label;
    };
    void set_tool_hooks(ToolHooks hooks) { m_hooks = std::move(hooks); }
    const ToolHooks& inq_tool_hooks() const { return m_hooks; }

    // Ends text editing and applies the current tool's pending edit; false
    // when there was none.
    bool apply_edits();
    // The undo label apply_edits would write the pending edit under; null
    // when nothing is pending.
    KRVString inq_pending_edit_label() const;
    // The drawing shown (its graphic), or null.
    DisplayDraw* inq_displaydraw() const;
    // The id of the store drawing the canvas follows (shown and locked), -1
    // for none. A drawing the store cannot lend is not shown.
    int inq_shown_id() const { return m_shown_id; }
    // Takes the shown drawing off (unlocked) without following another: the
    // next update shows the current drawing again, keeping the view.
    void reset_display_draw();
    // Takes the notes and every drawing off (unlocking the one followed),
    // disables the toolkit and renews the title.
    void clear() override;
    // Tells the toolkit whether the editing tools may be used.
    void became_active();
    // Hands the text to the window's description callback, then shows the
    // shown drawing's own description again.
    void set_draw_desc(const char* text);
    // The number of unpainted regions last reported to the window.
    int inq_ui_unfilled_areas() const { return m_ui_unfilled; }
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
    // The same, owned by the canvas from here on (the painting window gives
    // it one on the program's undo manager).
    void set_change_rec(std::unique_ptr<ChangeRecorder> recorder);
    ChangeRecorder* inq_change_rec() const { return m_own_recorder.get(); }
    // In order: takes the common background colour, fits CurrViewMngr's
    // current view when it differs from what is visible (whole pixels),
    // follows the store's current drawing, shows the previous drawing in
    // place-paint mode, asks to redraw exactly the areas that the own
    // recorder and the shown drawing's recorder report (edits, undo, redo)
    // since the last update, redraws everything when the reg-layer
    // preferences changed, hands what is pending to the view and reports
    // the number of unpainted regions to the window.
    void update() override;

    // --- Colours ----------------------------------------------------------------
    // The current browser's colour map (not owned; null draws the system
    // colours only): the drawings shown, and those shown later, are drawn
    // with its palettes. The map counts templates as the document does, a
    // drawing as its own templates-used does: each drawing gets a map of
    // its own over its templates with the browser's palette for each
    // (renewed when the drawing starts using another template). Whoever
    // owns the browser's map takes it out (null) before deleting it.
    void set_lcol2visatt(const LCol2VisAtt* map);
    const LCol2VisAtt* inq_lcol2visatt() const { return m_map; }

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
    // set; the reg layers are drawn exactly when the drawing has some
    // (set_reg_layers_enabled). Answers whether the drawing has reg layers.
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

    // --- View ------------------------------------------------------------------
    // Every change of the view is recorded as CurrViewMngr's current view;
    // a change of scale also applies pending edits and reports the zoom.
    void view_changed() override;
    // Fits CurrViewMngr's union view into the window and clears the zoom
    // stack; false without a shown drawing or for an empty union.
    bool zoom_to_win();
    // "Save zoom": the visible area becomes CurrViewMngr's saved view.
    void save_zoom();
    // Fits the saved view; false when there is none.
    bool zoom_to_saved();
    // Goes back to the zoom before the last pushed one, while the zoom stack
    // is enabled; false when there is none.
    bool unzoom();
    void enable_zoom_stack(bool on) { m_zoom_stack = on; }
    bool inq_zoom_stack_enabled() const { return m_zoom_stack; }
    // Pans by a tenth of the visible width (height): leftward (downward)
    // for true.
    void pan_x(bool negative);
    void pan_y(bool negative);
    void set_zoom(const Zoom2& z) override;
    void set_zoom(const Zoom2& z, bool push) override;
    // The window's size changed by (dx, dy) screen pixels at the view's
    // origin: the origin moves by that much at the current scale, the
    // scale stays, and the zoom stack is cleared.
    void window_did_resize(double dx, double dy, double w, double h);
    // A change of the canvas's size on screen keeps the top-left corner of
    // the view where it was (window_did_resize with the height's change).
    void after_resize() override;

    // --- Display mode ----------------------------------------------------------
    // Applies pending edits on a change; leaving place-paint mode takes the
    // previous drawing off the background. The mode left is remembered for
    // canvases made later (inq_last_display_mode).
    void set_display_mode(int mode) override;
    static int inq_last_display_mode();
    // The background is the previous drawing: mode 7 without a background
    // image.
    bool background_is_display_draw() const;

    // --- How drawings are drawn ------------------------------------------------
    // In place-paint mode a processed drawing is drawn over the layer maps
    // (inq_lcol2visatt_array): the previous drawing behind shows its paint
    // alone, fully opaque, and the drawing in front shows paint, lines and
    // reg lines with nothing under them; while anything is behind it (the
    // previous drawing or a background image), its unpainted regions show
    // only their lines, so what is behind shows there. Every other mode, and
    // an unprocessed drawing, draws as the base does with the current layer
    // (inq_curr_ink_index), its lines over the layer maps when reg-layer
    // preferences or a trace colour are set, and in the fix and ink modes
    // with blank paper left transparent while anything is shown behind it
    // (shows_something_behind).
    std::unique_ptr<DrawableUpdate> new_DrawableUpdate_for(const DisplayDraw& dd, const Drawing* d,
                                                           const IntZoom2& zoom,
                                                           const IntVector2& offset) override;
    long inq_look_key(const DisplayDraw* dd) const override;
    // Whether the drawing in front lets what is behind it show through: fix
    // or ink mode, and a background image installed (the user's or the
    // drawing's reference image), or extra drawings displayed with a visible
    // layer of the extra-drawing kind on the canvas.
    bool shows_something_behind() const;
    // The base's area for the colour c on dd; in place-paint mode also, within
    // the visible area, the areas of dd and of the previous drawing behind
    // (when no background image is installed) that show the current colour
    // (inq_current_lcolour). Redrawn when redraw is true.
    BoundingBox mode_update(const DisplayDraw* dd, const TemplateColour& c, bool redraw) override;
    // In a window whose toolkit lends the ink_not_paint hook: whether its
    // current tool is an ink tool and no paint tool; otherwise the display
    // mode's answer.
    bool inq_ink_not_paint() const override;

    // --- Title and description ------------------------------------------------
    // The description of a drawing name: the whole name up to 5 characters,
    // else the part after its last blank (the whole name without one).
    static KRVString short_draw_desc(const KRVString& name);
    // The painting window's title for a drawing: name + " (in " + the folder
    // holding the drawing's folder + ")", " UNPROCESSED" when not processed,
    // then " - Painting Window". A damaged drawing (one that could not be
    // read) is named as its cell in the browser names it, its name (its
    // folder's when it has none) + " (damaged)", and is not called
    // unprocessed.
    static KRVString make_title(const KRVString& name, const KRVString& location, bool processed,
                                bool damaged = false);
    // Reports the shown drawing's title, description and zoom to the window
    // ("[No drawing] - Painting Window" without one).
    void set_win_characteristics() override;
    const KRVString& inq_ui_title() const { return m_ui_title; }
    const KRVString& inq_ui_draw_desc() const { return m_ui_desc; }
    // Tells the painter what a tool did, in the window's status bar, until
    // the undo history next moves (ZtDrawWindow_PBC::report_edit_message).
    void report_message(const KRVString& text);

    // A level's colour map (by the level's templates) made over the
    // templates of drawing id: a copy of the drawing's templates with the
    // palettes map shows for them. Null without a map or a drawing.
    static std::unique_ptr<LCol2VisAtt> map_for_drawing(const LCol2VisAtt* map, int id);
    // Whether made (from map_for_drawing) no longer matches map and the
    // templates of drawing id; false when the drawing cannot be lent.
    static bool drawing_map_stale(const LCol2VisAtt* made, const LCol2VisAtt* map, int id);

  private:
    void report_zoom();
    ZtDrawWindow_PBC* draw_window() const;
    void set_draw(int id);
    void take_off_shown();
    void update_placepaint();
    void sync_view_with_current();
    void report_unfilled();
    std::unique_ptr<LCol2VisAtt> map_for(int id) const;
    // True when the shown drawing's templates, or the palettes the level's
    // map shows for them, differ from those its map was made from.
    bool shown_map_stale() const;
    void renew_maps();

    ToolHooks m_hooks;
    const LCol2VisAtt* m_map = nullptr;
    std::unique_ptr<LCol2VisAtt> m_shown_map;
    std::unique_ptr<LCol2VisAtt> m_behind_map;
    Vector2 m_seen_size;
    std::unique_ptr<ChangeRecorder> m_own_recorder;
    int m_shown_id = -1;
    int m_locked_id = -1;
    bool m_zoom_stack = true;
    bool m_zoom_to_union_pending = true;
    unsigned m_pref_change_count = 0;
    double m_seen_scale = 0;
    int m_ui_unfilled = 0;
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
