#pragma once
// ZtDrawWindowBar: the controls under the painting canvas ("Painting Window
// controls"): the zoom buttons and zoom box, Autofill with its "From" button
// and source list, and the jog buttons with the frame-rate slider. Each
// control carries its command id as its object name, so scripted users
// find it.
//
// The zoom box's field is read-only: a zoom is chosen from its list (with
// the mouse or the arrow keys), which zooms the canvas
// (ZtDrawCanvas::zoom_abs_ui), or set by the zoom tools, buttons and keys.
// The field shows the zoom the canvas last reported once the window's
// update runs (show_pending_zoom), and the zoom in force right after a
// choice, so it never shows a zoom the view is not at (not "Zoom in"). The
// source list holds "Previous" and, after "From", the chosen drawing's
// name; the window's autofill mode follows the selection.

#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QToolButton;
class ZtDrawWindow_PBC;

class ZtDrawWindowBar : public QWidget {
  public:
    static constexpr int save_zoom_id = 40060;
    static constexpr int zoom_to_saved_id = 40061;
    static constexpr int zoom_to_drawing_id = 40063;
    static constexpr int autofill_id = 40064;
    static constexpr int from_id = 40065;
    static constexpr int jog_bwd_id = 40066;
    static constexpr int jog_stop_id = 40067;
    static constexpr int jog_fwd_id = 40068;
    static constexpr int zoom_box_id = 2006;
    static constexpr int source_list_id = 2007;
    static constexpr int speed_slider_id = 2008;
    static constexpr int speed_text_id = 2009;

    explicit ZtDrawWindowBar(ZtDrawWindow_PBC* window, QWidget* parent = nullptr);
    ~ZtDrawWindowBar() override;
    // The window is going (its frame, and this bar with it, go after): the
    // controls no longer reach it, whatever Qt still sends them.
    void forget_window();

    // The zoom box shows text at the next show_pending_zoom.
    void set_pending_zoom(const QString& text);
    void show_pending_zoom();
    QString inq_zoom_text() const;

    void set_autofill_enabled(bool on);
    bool inq_autofill_enabled() const;
    // "From": the current drawing becomes the source and its name the
    // selected entry of the source list (replacing a name there before).
    void choose_source_from_current();
    // The chosen source has gone: its entry goes and "Previous" is selected.
    void forget_named_source();
    // The source list's entries, "Previous" first.
    QStringList inq_source_entries() const;
    // Selects an entry of the source list, as the user would.
    void select_source(int position);
    // Chooses an entry of the zoom box, as the user would.
    void choose_zoom(int position);

  private:
    // The zoom box reads the zoom the view is at (empty without a drawing).
    void show_zoom_in_force();
    void give_focus_to_canvas();
    void jog(int id);

    ZtDrawWindow_PBC* m_window;
    QComboBox* m_zoom = nullptr;
    QPushButton* m_autofill = nullptr;
    QPushButton* m_from = nullptr;
    QComboBox* m_source = nullptr;
    QToolButton* m_jog_bwd = nullptr;
    QToolButton* m_jog_stop = nullptr;
    QToolButton* m_jog_fwd = nullptr;
    QSlider* m_speed = nullptr;
    QLabel* m_speed_text = nullptr;
    int m_named_source = -1;
    QString m_pending_zoom;
    bool m_zoom_dirty = false;
};
