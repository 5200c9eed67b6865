#pragma once
// PGBrowserWindow: a browser window of Pigmora on screen: a child frame of
// the main frame titled "Browser" whose form holds the two action buttons
// ("Actions" and "Drawings", each popping up its menu of the window's
// actions, command ids 40200 + index), the model list, the palette list of
// the chosen model and the sequence browser canvas, with a toolbar of the
// canvas's orientations (2030-2032), track states (2090-2092) and "go to
// the current drawing" (2093). The lists sit beside the canvas (a row of
// drawings, scrolled across) or above it (a column, scrolled down).
// Destroying the window closes the browser and the document (see
// PGBrowserWindow_PBC).

#include <memory>
#include <vector>

#include "pigmora/app/PGBrowserWindow_PBC.h"

class MFCZtWindow;
class QComboBox;
class QListWidget;
class QMenu;
class QPushButton;
class QToolBar;
class QWidget;
class PGBrowserCanvas;
class SeqBrowserToolkit;

class PGBrowserWindow : public PGBrowserWindow_PBC {
  public:
    // Command ids of the form and its toolbar.
    enum {
        id_actions_button = 2027,
        id_drawings_button = 2028,
        id_model_list = 2004,
        id_palette_list = 2003,
        id_canvas_view = 2005,
        id_orient_first = 2030,
        id_orient_last = 2032,
        id_track_first = 2090,
        id_track_last = 2092,
        id_goto_current = 2093,
        id_action_first = 40200,
        id_action_last = 40299,
    };

    PGBrowserWindow();
    ~PGBrowserWindow() override;

    SeqBrowserCanvas_PBC* inq_browser_canvas() override;
    ZtBaseToolkit* inq_zt_toolkit() override;
    // The thumbnails take the size their view gives them (PGBrowserCanvas).
    void fit_shown_list() override;
    // Makes the window's frame, titled and placed at rect (empty: the main
    // frame's next place, at a size of its own), shown; the window owns it.
    MFCZtWindow* create_frame(const char* title, const KRVRectangle& rect);
    MFCZtWindow* inq_zt_frame() const { return m_frame; }

    void clear_model_menu() override;
    void add_model_menu_entry(const KRVString& name, int model) override;
    void end_model_menu() override {}
    void set_model_menu_selection(int model) override;
    void clear_palette_list() override;
    void add_palette_list_entry(const KRVString& name, int palette) override;
    void end_palette_list() override {}
    void set_palette_list_selection(int palette) override;
    void clear_action_menus() override;
    void add_action_menu_entry(const KRVString& name, int action, bool second_menu) override;
    void set_action_menu_title(const KRVString& title) override;

    // The frame's close box: when the browser agrees to close ("Closing
    // Window"), it is hidden and deleted once the frame's close event is
    // over; the browser at the head of the list then becomes main.
    void close_requested() override;

    // The form's and toolbar's commands (ids above); false for another id.
    bool command_pressed(int id);
    // Lists above the canvas (true; the canvas scrolls down) or beside it.
    void change_subview_placement(bool above);
    bool inq_placement_above() const { return m_above; }

    // The form's parts, for the program's checks.
    QWidget* inq_form() const { return m_form; }
    QComboBox* inq_model_list() const { return m_models; }
    QListWidget* inq_palette_list() const { return m_palettes; }
    QPushButton* inq_actions_button() const { return m_actions_button; }
    QPushButton* inq_drawings_button() const { return m_drawings_button; }
    QMenu* inq_action_menu(bool second) const { return second ? m_second_menu : m_first_menu; }
    QToolBar* inq_toolbar() const { return m_toolbar; }
    // Enables each action menu item by the window's enable rules, as a
    // menu does before it opens.
    void update_action_menu(bool second);

  private:
    void build_form();
    void lay_out();
    QWidget* take_form();

    std::unique_ptr<PGBrowserCanvas> m_canvas;
    std::unique_ptr<SeqBrowserToolkit> m_toolkit;
    MFCZtWindow* m_frame = nullptr;
    // Handed to the frame when it is made; ours until then.
    QWidget* m_form = nullptr;
    QWidget* m_view = nullptr;
    QComboBox* m_models = nullptr;
    QListWidget* m_palettes = nullptr;
    QPushButton* m_actions_button = nullptr;
    QPushButton* m_drawings_button = nullptr;
    QMenu* m_first_menu = nullptr;
    QMenu* m_second_menu = nullptr;
    QToolBar* m_toolbar = nullptr;
    // What each list position stands for.
    std::vector<int> m_model_index;
    std::vector<int> m_palette_index;
    bool m_above = false;
    bool m_filling = false;
};
