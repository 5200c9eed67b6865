#pragma once
// KRVMDIWindow: the frame of a window that lives inside the main frame (an
// MDI child). Programs derive their frames from it and build the frame's
// contents in create_client.
//
// The frame holds, top to bottom: the client area (set_client), an optional
// dialog bar (set_dialog_bar) and the window's message field, shown once a
// message is set. Its close box does not destroy it: it asks the hosted
// window (KRVWindow_PBC::close_requested), which hides it unless the window
// decides otherwise.

#include <QMdiSubWindow>

#include "platform/krvlib/KRVRectangle.h"

class KRVWindow;
class QLabel;
class QVBoxLayout;

class KRVMDIWindow : public QMdiSubWindow {
    Q_OBJECT

  public:
    explicit KRVMDIWindow(QWidget* parent = nullptr);
    ~KRVMDIWindow() override;

    // Makes this frame the frame of window, as a child of the main frame
    // (or of parent when it is an MDI area): titles it, builds the client
    // (create_client), places it at rect (empty: the framework's default
    // place) and shows it when style has krv_ws_visible (KRVWindowStyle.h).
    // flags are kept for the programs that pass them. Without a main frame
    // (no application initialised) the frame is a window of its own. Always
    // true.
    bool Create(KRVWindow* window, const char* title, int flags, unsigned int style,
                const KRVRectangle& rect, QWidget* parent = nullptr);
    bool Create(KRVWindow* window, const char* title, unsigned int style, const KRVRectangle& rect,
                QWidget* parent = nullptr);

    // The hosted window (null before Create or after it went).
    KRVWindow* inq_window() const { return m_window; }
    void forget_window() { m_window = nullptr; }

    // The client area (owned by the frame), replacing an earlier one.
    void set_client(QWidget* client);
    QWidget* inq_client() const { return m_client; }
    // A bar under the client area (owned by the frame); null removes it.
    void set_dialog_bar(QWidget* bar);
    QWidget* inq_dialog_bar() const { return m_bar; }
    // The message field's text; an empty text hides the field, unless the
    // field keeps its place.
    void set_message_text(const QString& text);
    // From now on the field keeps its line, empty or not, so that the client
    // above it never moves when a message comes or goes.
    void keep_message_place();
    // From now on a long message goes on over more lines, where the window
    // is too narrow for it, instead of being cut at the window's edge.
    void wrap_message();
    QString inq_message_text() const;

  protected:
    // Builds the client area while Create runs; nothing here.
    virtual void create_client();
    void closeEvent(QCloseEvent* event) override;

  private:
    void ensure_body();

    KRVWindow* m_window = nullptr;
    QWidget* m_body = nullptr;
    QVBoxLayout* m_layout = nullptr;
    QWidget* m_client = nullptr;
    QWidget* m_bar = nullptr;
    QLabel* m_message = nullptr;
    bool m_keep_message_place = false;
};
