#pragma once
// KRVMainFrame: the program's main window: the menu bar, the MDI area that
// holds the windows of the program, and a status line that shows the prompt
// of the highlighted menu item, or the program's messages, and "Ready" when
// there is neither. Closing it asks the application to quit
// (KRVApp_PBC::quit_app); the frame stays while the program runs.

#include <QMainWindow>

class QMdiArea;

class KRVMainFrame : public QMainWindow {
    Q_OBJECT

  public:
    explicit KRVMainFrame(QWidget* parent = nullptr);
    ~KRVMainFrame() override;

    QMdiArea* inq_mdi_area() const { return m_mdi; }

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    QMdiArea* m_mdi;
};
