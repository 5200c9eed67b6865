#pragma once
// KRVWindow: a window of the suite on screen. It keeps the portable state of
// KRVWindow_PBC and applies it to its frame, the widget that shows it: an
// MDI child of the main frame made by KRVMDIWindow::Create, or a top-level
// window a subclass makes. What the user changes on the frame (moving,
// hiding, minimising) is read back from it. Without a frame the window
// behaves as its portable part.
//
// The window owns its frame and deletes it with itself; a frame destroyed
// first (with the main frame) is forgotten.
//
// This header names no toolkit types beyond a forward declaration, so
// portable classes may derive from it.

#include <memory>

#include "platform/panelkit/KRVWindow_PBC.h"

class QWidget;

class KRVWindow : public KRVWindow_PBC {
  public:
    KRVWindow();
    ~KRVWindow() override;

    // Gives the window its frame (owned), replacing and deleting an earlier
    // one. The frame takes the window's title, message and edited mark.
    void set_frame_widget(QWidget* frame);
    QWidget* inq_frame_widget() const;

    void set_title(const KRVString& title) override;
    void set_message(const KRVString& message) override;
    void order_to_front() override;
    void make_key_and_order_to_front() override;
    void order_out() override;
    bool inq_is_visible() const override;
    void iconize() override;
    void deiconize() override;
    bool inq_is_iconized() const override;
    KRVRectangle inq_frame() const override;
    void set_frame_and_display(const KRVRectangle& frame, bool display) override;
    void set_document_edited(bool edited) override;

  private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
