#pragma once
// ZtDrawWindow: the painting window on screen, one per program, made with
// its frame on the first inq_window. Its canvas shows the drawing being
// painted, with the bar of zoom, Autofill and jog controls and the status
// bar (the drawing's description and "Unpainted:" with the count) under
// it; the reg-layer display preferences are a window of their own that it
// owns (show_ink_display_preferences). The window runs its update at idle
// time. Its toolkit is the painting toolkit (ZtDrawToolkit), whose tool bar
// sits in the frame's slot tool_bar_slot.

#include <QString>
#include <memory>

#include "zteditdrawui/tools/ZtDrawWindow_PBC.h"

class InkPrefListWin;
class LightboxOptionsWin;
class ExtraDrawingMgr;
class TracedLineQualityWin;
class MFCZtWindow;
class QLabel;
class QStatusBar;
class ZtBaseToolkit;
class ZtDrawWindowBar;

class ZtDrawWindow : public ZtDrawWindow_PBC {
  public:
    static constexpr int tool_bar_slot = 9;
    // The window, made (hidden) when there is none.
    static ZtDrawWindow* inq_window();
    // The window when one was made, else null.
    static ZtDrawWindow* inq_curr_window();
    // Deletes the window and its frame (while the program ends).
    static void delete_window();

    ~ZtDrawWindow() override;
    ZtDrawCanvas* inq_drawcanvas() override { return m_canvas.get(); }
    ZtBaseToolkit* inq_zt_toolkit() override;
    MFCZtWindow* inq_zt_frame() const { return m_frame; }
    ZtDrawWindowBar* inq_bar() const { return m_bar; }
    InkPrefListWin* inq_inkpreflist_win() const { return m_prefs.get(); }
    // The extra layers of the canvas (light box, added drawings, Erased).
    ExtraDrawingMgr* inq_extra_draw_mgr() const { return m_extra.get(); }
    // The status bar's description and unpainted-count panes.
    QString inq_status_draw_desc() const;
    QString inq_status_unfilled() const;
    // The status bar's message pane (what the last command or tool did).
    QString inq_status_message() const;

    // Brings the reg-layer display preferences ("InkPrefList", opened from
    // View > Reg Layers) to the front: a tool window of the main frame,
    // first opened beside this window, clear of the palette window.
    void show_ink_display_preferences();

    // The zoom box shows the new percentage (f x 100 rounded half away from
    // zero) at the next update, when it differs from the last one shown.
    void set_ui_zoom_factor(double f) override;
    void set_ui_draw_desc(const KRVString& description) override;
    void set_ui_unfilled_areas(int n) override;
    void set_ui_message(const KRVString& text) override;
    void set_enable_autofill(bool on) override;
    // Off when the chosen source has gone: "Previous" again.
    void set_enable_autofill_from_mode(bool on) override;
    bool inq_autofill_enabled() const override;
    // The portable update, then the zoom box shows a pending zoom.
    void update() override;
    // The keyboard goes to the canvas's view.
    void became_main() override;
    // Hides the preferences, then empties the canvas.
    void service_deactivated() override;

  private:
    ZtDrawWindow();
    // Puts the reg-layer window, not yet shown, beside the painting window
    // on screen and clear of the palette window and the tool windows up;
    // false (nothing done) where the painting window is not on a screen.
    bool place_ink_display_preferences();

    std::unique_ptr<ZtDrawCanvas> m_canvas;
    std::unique_ptr<ZtBaseToolkit> m_toolkit;
    std::unique_ptr<InkPrefListWin> m_prefs;
    bool m_prefs_placed = false;
    // The one Traced Line Quality and Trace Viewing windows of the program,
    // made with the painting window and kept while it lives.
    std::unique_ptr<TracedLineQualityWin> m_traced_qual;
    std::unique_ptr<LightboxOptionsWin> m_lightbox;
    // Made with the canvas and the Trace Viewing window; goes before them.
    std::unique_ptr<ExtraDrawingMgr> m_extra;
    MFCZtWindow* m_frame = nullptr;
    ZtDrawWindowBar* m_bar = nullptr;
    QStatusBar* m_status = nullptr;
    QLabel* m_message = nullptr;
    QLabel* m_desc = nullptr;
    QLabel* m_unfilled = nullptr;
};
