#pragma once
// KRVWindowPlacement: every window opens wholly on screen. The first time a
// window is shown, a top-level one (main frame, tool window, panel, dialog)
// is fitted into the available area of its screen, frame and title bar
// included, and a child window of the main frame into the part of the frame's
// window area that is visible: moved up and left as far as needed, and made
// smaller only when it is larger than that area (never below its minimum
// size). Windows moved or resized after that are left where the user or the
// program puts them.
//
// The application installs the rule once (KRVApp does at start-up). On the
// offscreen platform there is no screen a user looks at, so nothing is
// moved there: tests lay windows out at the sizes they need.

#include <QObject>
#include <QRect>

class QWidget;

class KRVWindowPlacement : public QObject {
  public:
    // Installs the rule for every window of the running QApplication; once
    // per process, later calls do nothing.
    static void install();

    // Fits w now (a top-level window or a window of a QMdiArea) as above;
    // true when it was moved or resized.
    static bool fit(QWidget* w);
    // Fits w and shows it.
    static void show_on_screen(QWidget* w);

    // Where a window whose frame is `frame` goes when fitted into `area`
    // (both in one coordinate space); `minimum` is the least size it may be
    // given.
    static QRect fitted(const QRect& frame, const QRect& area, const QSize& minimum);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    KRVWindowPlacement() = default;
};
