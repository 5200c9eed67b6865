#pragma once
// MFCZtWindow: the MDI frame of a ZtWindow: the canvas's view as the client
// area and, under it, dialog bars in numbered slots (the painting window's
// tool options, the browser's information form), stacked in slot order.
// The close box hides the window, as for every panelkit MDI child.
#include <functional>
#include <map>

#include "platform/panelkit/KRVMDIWindow_qt.h"

class QVBoxLayout;
class QWidget;
class ZtWindow;

class MFCZtWindow : public KRVMDIWindow {
  public:
    explicit MFCZtWindow(ZtWindow* window, QWidget* parent = nullptr);
    // A frame whose client is the view make_view answers (for windows that
    // are not ZtWindows, such as the sequence browser).
    MFCZtWindow(std::function<QWidget*()> make_view, QWidget* parent);
    ~MFCZtWindow() override;

    // Puts the bar (owned by the frame) into the slot, replacing and
    // deleting the bar there; null empties the slot. Negative slots are
    // refused (false).
    bool set_slot_bar(int slot, QWidget* bar);
    QWidget* inq_slot_bar(int slot) const;

  protected:
    void create_client() override;

  private:
    void restack();

    ZtWindow* m_zt_window = nullptr;
    std::function<QWidget*()> m_make_view;
    QWidget* m_bars = nullptr;
    QVBoxLayout* m_bars_layout = nullptr;
    std::map<int, QWidget*> m_slots;
};
