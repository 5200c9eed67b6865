#pragma once
// QPRFlexDialogBar: a dialog bar: a row of controls under a window's client
// area (KRVMDIWindow::set_dialog_bar), found by id like any form's. Each
// control is added with a stretch: 0 keeps its own width, more shares the
// width the bar has to spare in proportion, as the bar grows and shrinks
// with its window.
//
// Command buttons send their command id when clicked, as a menu item does:
// first to the bar's window (KRVWindow_PBC::handle_command), then to the
// application. Their enabled state follows update_command_states, which
// asks the application's update handler about each of them.

#include "platform/panelkit/KRVForm_qt.h"

class KRVWindow_PBC;
class QHBoxLayout;
class QPRFlowLayout;

class QPRFlexDialogBar : public KRVForm {
    Q_OBJECT

  public:
    // window (may be null) gets the bar's commands first.
    explicit QPRFlexDialogBar(KRVWindow_PBC* window, QWidget* parent = nullptr);
    ~QPRFlexDialogBar() override;

    // Adds control to the right end of the bar.
    QWidget* add_control(int id, QWidget* control, int stretch);
    // A push button sending command id.
    QWidget* add_command_button(int id, const KRVString& text);
    // Sends a command id as a click on its button does.
    void send_command(int id);
    // Runs the application's update handler for every command button.
    void update_command_states();
    // From now on the controls wrap into as many rows as the bar's width
    // needs (stretches no longer apply), so the bar never holds its window
    // wider than its widest control.
    void wrap_controls();

  protected:
    // A wrapping bar asks for the height its rows need at its new width.
    void resizeEvent(QResizeEvent* event) override;

  private:
    KRVWindow_PBC* m_window;
    QHBoxLayout* m_row;
    QPRFlowLayout* m_flow = nullptr;
    std::vector<int> m_commands;
};
