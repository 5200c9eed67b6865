#pragma once
// ZtColModRefCanvas_PBC: the portable part of the reference canvas. It shows
// one drawing the painter looks at while painting: the reference drawing
// the main document chose for the palette template of the current colour,
// or the previous drawing of the sequence. A click takes the colour under
// the cursor as the current colour; a dragged box becomes the area in view
// (ColPickTool).
//
// Area in view, by zoom state: -1 the own box (set_own_zoom), 0 the
// painting canvas's saved view, 1 the shown drawing's bounds (the union
// view while nothing is shown), 2 the painting canvas's current view, any
// other value the union view. An empty area, or one shrunk to a point,
// leaves the zoom alone.
//
// The shown drawing is borrowed from the drawing store while it is shown
// and given back when it is replaced, cleared or the canvas goes. A target
// the store cannot lend shows nothing and leaves the title "Reference".
//
// Drawing menu: rebuilt whenever the current colour's template changes or
// the choices are set. Items are sorted by text; "Previous frame" (data -1)
// is offered while the previous frame is allowed; every entry of the
// template's choice follows with its entry index as data, named after its
// drawing ("[Missing]" when the store cannot lend it).

#include <memory>

#include <vector>

#include "platform/krvlib/BoundingBox.h"
#include "platform/krvlib/KRVString.h"
#include "platform/pgfvui/ZtCanvas_PBC.h"

class DrawingChoice;
class DrawingChoiceArray;
class PalTemplate;

class ZtColModRefCanvas_PBC : public ZtCanvas_PBC {
  public:
    struct MenuItem {
        KRVString text;
        int data;  // the entry index; -1 for "Previous frame"
        bool selected;
    };
    // Labels below this size on screen count as this size when notes are
    // kept apart, so that notes too small to read do not pile up.
    static constexpr double min_note_screen_width = 60.0;
    static constexpr double min_note_screen_height = 16.0;

    ZtColModRefCanvas_PBC();
    // Gives the shown drawing back.
    ~ZtColModRefCanvas_PBC() override;

    // The choices (not owned, null for none); rebuilds the menu.
    void set_choices(DrawingChoiceArray* choices);
    DrawingChoiceArray* inq_choices() const { return m_choices; }
    // From the drawing menu: -1 shows the previous frame; an entry index
    // becomes the chosen entry of the current template's choice. The
    // display follows at the next update.
    void menu_choice_changed(int choice);
    const std::vector<MenuItem>& inq_menu() const { return m_menu; }

    void set_zoom_state(int state);
    int inq_zoom_state() const { return m_zoom_state; }
    void set_own_zoom(const BoundingBox& box) { m_own_zoom = box; }
    const BoundingBox& inq_own_zoom() const { return m_own_zoom; }
    // Takes other's zoom state, and with state -1 other's area in view as
    // the own box.
    void set_zoom_from(const ZtColModRefCanvas_PBC& other);
    // The area the zoom state keeps in view (empty when there is none).
    BoundingBox inq_area_in_view() const;

    void set_show_markup(bool on) { m_show_markup = on; }
    bool inq_show_markup() const { return m_show_markup; }
    void set_allow_prev_frame(bool on) { m_allow_prev = on; }
    bool inq_allow_prev_frame() const { return m_allow_prev; }
    void set_show_prev_frame(bool on) { m_show_prev = on; }
    bool inq_show_prev_frame() const { return m_show_prev; }
    // The map the previous frame is shown with (not owned).
    void set_default_lcol2visatt(const LCol2VisAtt* map) { m_default_map = map; }
    const LCol2VisAtt* inq_default_lcol2visatt() const { return m_default_map; }

    // The drawing the canvas should show now (-1 for none) and its map.
    int get_target_id(const LCol2VisAtt** map) const;
    // Shows the target: locks a new one, gives the old one back, fits the
    // area in view and installs the notes.
    void update_display();
    // Fits the area in view to the window; false when the area is empty.
    // A view already fitted to the same area and window is left as it is,
    // so idle updates do not pile views onto the zoom stack.
    bool zoom_to_win();
    // Rebuilds the menu when the current template changed, shows the
    // target and fits it.
    void update() override;
    void rebuild_menu();

    // Modes 2, 3, 5, 6 and 8.
    bool inq_display_mode_supported(int mode) const override;
    // Also the process's current colour.
    void set_current_lcolour(const TemplateColour& c) override;
    // Takes the shown drawing and its notes off, giving the drawing back.
    void clear() override;
    // Then keeps the note labels apart: the first in display order stays
    // visible, every later one meeting it is hidden with its arrows.
    void set_zoom(const Zoom2& z, bool push) override;
    using ZtCanvas_PBC::set_zoom;
    // Titles the window: the drawing's name (and " - " location with the
    // setting "FullFilePathOnWindows"), "Reference" when nothing is shown.
    void set_win_characteristics() override;
    KRVString inq_title() const { return m_title; }

    // Grows (step > 0) or shrinks the window by about step screen units
    // so that its canvas takes the area's aspect ratio; the left and top
    // edges stay. Nothing when the area is empty.
    void step_window_size(double step);
    void step_up_window_size() { step_window_size(20.0); }
    void step_down_window_size() { step_window_size(-20.0); }
    int inq_shown_id() const { return m_shown_id; }
    // The box a drag of the pick tool is drawing (empty: none), outlined
    // over the drawing.
    void set_box(const BoundingBox& box);
    void display_overlay(const KRVRectangle& area) override;
    const BoundingBox& inq_box() const { return m_box; }

    // Shows the zoom state on screen; nothing here.
    virtual void update_zoom_ui() {}

  protected:
    // Fills the on-screen menu from inq_menu(); nothing here.
    virtual void menu_rebuilt() {}

  private:
    void construct_menu(const DrawingChoice* list);
    void remove_shown();
    void keep_notes_apart();

    DrawingChoiceArray* m_choices = nullptr;
    const LCol2VisAtt* m_default_map = nullptr;
    bool m_show_markup = false;
    int m_zoom_state = 1;
    BoundingBox m_own_zoom;
    bool m_allow_prev = true;
    bool m_show_prev = false;
    const PalTemplate* m_menu_template = nullptr;
    bool m_menu_built = false;
    std::vector<MenuItem> m_menu;
    // The drawing shown and lent (-1: none).
    int m_shown_id = -1;
    DisplayDraw* m_shown = nullptr;
    // The previous frame's map over its drawing's templates, the drawing
    // and the level map it was made for.
    std::unique_ptr<LCol2VisAtt> m_prev_map;
    int m_prev_map_id = -1;
    const LCol2VisAtt* m_prev_level_map = nullptr;
    KRVString m_title;
    BoundingBox m_box;
    // The last fit: the area, the screen size and the view it gave.
    bool m_fitted = false;
    BoundingBox m_fitted_area;
    Vector2 m_fitted_screen;
    double m_fitted_zoom = 0;
    Vector2 m_fitted_origin;
};
