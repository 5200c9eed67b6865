#pragma once
// ZtColModRefControlBar: the bar under the reference canvas: the drawing
// menu (control 2002) and the zoom buttons "Zsvd" (saved view), "Zdrg"
// (whole drawing) and "Zcur" (current view). At most one button is
// checked: the one of the canvas's zoom state; none for a dragged box.

#include <QWidget>

class QComboBox;
class QToolButton;
class ZtColModRefCanvas_PBC;

class ZtColModRefControlBar : public QWidget {
  public:
    static constexpr int menu_id = 2002;
    static constexpr int zoom_saved_id = 40061;
    static constexpr int zoom_current_id = 40062;
    static constexpr int zoom_drawing_id = 40063;

    explicit ZtColModRefControlBar(ZtColModRefCanvas_PBC* canvas, QWidget* parent = nullptr);
    ~ZtColModRefControlBar() override;

    // Refills the menu from the canvas's menu items.
    void fill_menu();
    // Checks the button of the canvas's zoom state alone.
    void show_zoom_state();
    // A zoom command (one of the ids above): the canvas's zoom state.
    void zoom_command(int id);
    // Chooses the menu item at position (as a user would).
    void choose_item(int position);

    QComboBox* inq_menu() const { return m_menu; }
    // The button of a zoom command id; null for another id.
    QToolButton* inq_button(int id) const;

  private:
    ZtColModRefCanvas_PBC* m_canvas;
    QComboBox* m_menu;
    QToolButton* m_saved;
    QToolButton* m_drawing;
    QToolButton* m_current;
};
