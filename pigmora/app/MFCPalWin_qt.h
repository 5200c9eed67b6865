#pragma once
// MFCPalWin: the frame of a palette window, a child of the main frame. Its
// client area, a palette form (MFCVPalWinForm), is made by the window that
// owns the frame; the close box hides the window.

#include <functional>

#include "platform/panelkit/KRVMDIWindow_qt.h"

class MFCVPalWinForm;

class MFCPalWin : public KRVMDIWindow {
  public:
    MFCPalWin(std::function<MFCVPalWinForm*()> make_client, QWidget* parent = nullptr);
    ~MFCPalWin() override;
    // The form, null until the client area is made.
    MFCVPalWinForm* inq_form() const { return m_form; }

  protected:
    void create_client() override;

  private:
    std::function<MFCVPalWinForm*()> m_make_client;
    MFCVPalWinForm* m_form = nullptr;
};
