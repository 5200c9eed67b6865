// window_shown_probe: preloaded (LD_PRELOAD) into a program by
// bench_program_start, it ends the program the moment its first window is
// shown, with exit status k_shown_status, so that the benchmark times a
// start up to the window on screen by waiting for the process, never on a
// clock of its own. Nothing is saved or torn down: the process ends on the
// spot.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

#include <cstdlib>

namespace {

constexpr int k_shown_status = 42;

class WindowShownFilter : public QObject {
  public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow()) {
            std::_Exit(k_shown_status);
        }
        return QObject::eventFilter(watched, event);
    }
};

void watch_for_the_first_window() {
    QCoreApplication* app = QCoreApplication::instance();
    app->installEventFilter(new WindowShownFilter(app));
}

}  // namespace

// Runs as the program's application object is made.
Q_COREAPP_STARTUP_FUNCTION(watch_for_the_first_window)
