#pragma once
// MFCPalWin: the frame of a palette window, a child of the main frame. Its
// client area is made by the window that owns the frame (the canvases and
// the attribute editor); the close box hides the window.

#include <functional>

#include "platform/panelkit/KRVMDIWindow_qt.h"

class MFCPalWin : public KRVMDIWindow {
  public:
    MFCPalWin(std::function<QWidget*()> make_client, QWidget* parent = nullptr);
    ~MFCPalWin() override;

  protected:
    void create_client() override;

  private:
    std::function<QWidget*()> m_make_client;
};
