#pragma once
// FVSeqBrowserWindow: Folvane's drawing browser window: the open level's
// drawings as a row of thumbnails (pgfvui's sequence browser) beside an
// information form (FVBrowserInfoForm: the counts and the move field), with
// a toolbar that lays the thumbnails in a row, a column or a grid and goes
// to the current drawing.
//
// The application owns the level, its drawings and the selection; the
// window shows them (refresh, which the application calls after each
// change) and hands the user's clicks and keys back (FVSeqBrowserToolkit).
// The frame's close box leaves the window open: the browser is the
// program's one working window.

#include <QImage>
#include <memory>
#include <string>
#include <vector>

#include "platform/krvlib/KRVRectangle.h"
#include "platform/pgfvui/SeqBrowserWindow_PBC.h"

class FVApp_PBC;
class FVBrowserInfoForm;
class FVSeqBrowserToolkit;
class MFCZtWindow;
class QBoxLayout;
class QRect;
class QWidget;
class SeqBrowserCanvas;

class FVSeqBrowserWindow : public SeqBrowserWindow_PBC {
  public:
    // Toolbar command ids: orientation is id - 2030 (2030 grid, 2031
    // column, 2032 row); track state id - 2090; 2093 goes to the current
    // drawing.
    static constexpr int id_orient_first = 2030;
    static constexpr int id_orient_last = 2032;
    static constexpr int id_track_first = 2090;
    static constexpr int id_track_last = 2092;
    static constexpr int id_goto_current = 2093;
    // The display-mode bar (2215): the draft and line-test modes, the only
    // ones the browser shows.
    static constexpr int id_mode_draft = 40054;
    static constexpr int id_mode_line_test = 40058;

    explicit FVSeqBrowserWindow(FVApp_PBC& app);
    ~FVSeqBrowserWindow() override;

    SeqBrowserCanvas_PBC* inq_browser_canvas() override;
    ZtBaseToolkit* inq_zt_toolkit() override;

    // Makes the frame, titled "Browser" until a level is shown, as a child
    // of the main frame (or parent).
    MFCZtWindow* create_frame(QWidget* parent = nullptr);
    MFCZtWindow* inq_zt_frame() const { return m_frame; }
    FVBrowserInfoForm* inq_form() const { return m_form; }

    // Shows the application's level (or none), its selection, the counts,
    // the move field and the title ("Drawing Browser  -  <name>  -  <path>").
    void refresh();
    // true: the form under the canvas; false: beside it at the right.
    void change_subview_placement(bool below);
    bool inq_form_below() const { return m_form_below; }
    // Drawing > Next and Previous (the Right and Left keys): the drawing
    // after or before the selection start becomes the selection.
    void step(bool forward);
    // The toolbar's commands (ids above); false for another id.
    bool command_pressed(int id);
    // The display-mode bar's resource id.
    int inq_modebar_id() const { return 2215; }
    // The texts of the display-mode commands 40050-40058 (paint, ink,
    // see-thru, fix, draft, check, track, final, line test): the status
    // line's prompt, a newline, the tooltip. Empty for another id.
    static KRVString inq_mode_command_text(int id);

    // The close box does not close the browser.
    void close_requested() override;
    // The thumbnails keep one size whatever the number of drawings: their
    // own (a canvas unit a pixel), or half that and so on while the view is
    // too narrow to show a whole one across the row, column or grid; the
    // rest of the level is scrolled to. The view starts at the first
    // drawing and scrolls to the application's selection (the drawing
    // before an insertion point).
    void fit_shown_list() override;

    // What the canvas's view shows now (a null image without a frame).
    QImage grab_canvas();
    // Where on screen the user works in the browser: the drawings the view
    // shows (as far as it shows them) and the form's fields. Empty while
    // the frame is not shown.
    std::vector<QRect> inq_worked_areas() const;

  private:
    void take_canvas_selection(int kind);

    FVApp_PBC& m_app;
    std::unique_ptr<SeqBrowserCanvas> m_canvas;
    std::unique_ptr<FVSeqBrowserToolkit> m_toolkit;
    MFCZtWindow* m_frame = nullptr;
    FVBrowserInfoForm* m_form = nullptr;
    QBoxLayout* m_body = nullptr;
    bool m_form_below = false;
    // What the thumbnails show, so that a change redraws only its cells.
    struct Shown {
        int id;
        // The drawing's modification count: a rescan changes the content
        // of the drawing in place.
        unsigned content;
        std::string name;
        int status;
    };
    std::vector<Shown> m_shown;
    KRVRectangle m_shown_extent;
    bool m_shown_once = false;
    bool m_refreshing = false;
};
