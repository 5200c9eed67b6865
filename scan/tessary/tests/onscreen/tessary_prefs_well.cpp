// Tessary as its launcher runs it (real event loop, real display), with a
// scripted user: Tools > Preferences, a click on a colour well, a colour
// picked in the colour panel, then File > Exit. The program must end with
// exit code 0 and print nothing; the script's own failures go to standard
// error with exit code 2. With CELVAN_SCREENSHOT_DIR set, the Preferences
// panel and the whole screen are saved there as PNG files.

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "platform/panelkit/ColourPanel_qt.h"
#include "platform/panelkit/KRVColourWell_qt.h"
#include "platform/panelkit/KRVForm_qt.h"
#include "platform/panelkit/KRVMainFrame_qt.h"
#include "scan/tessary/SplicePrefsPanel_qt.h"
#include "scan/tessary/TessaryApp_qt.h"

namespace {

constexpr int k_preferences_command = 40022;
constexpr int k_exit_command = 40009;
constexpr int k_step_timeout_ms = 10000;

[[noreturn]] void give_up(const char* why) {
    std::fprintf(stderr, "tessary_prefs_well: %s\n", why);
    std::fflush(stderr);
    std::_Exit(2);
}

bool on_screen(QWidget* widget) {
    return widget != nullptr && widget->isVisible() && widget->windowHandle() != nullptr &&
           widget->windowHandle()->isExposed();
}

// Steps run one after the other from the event loop; each polls until it
// answers true, and the script gives up when one takes too long.
class Script {
  public:
    using Step = std::function<bool()>;
    explicit Script(std::vector<std::pair<const char*, Step>> steps) : m_steps(std::move(steps)) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start(20);
        m_clock.start();
    }

  private:
    void poll() {
        if (m_next >= m_steps.size()) {
            m_timer.stop();
            return;
        }
        if (m_steps[m_next].second()) {
            ++m_next;
            m_clock.restart();
        } else if (m_clock.elapsed() > k_step_timeout_ms) {
            give_up(m_steps[m_next].first);
        }
    }

    std::vector<std::pair<const char*, Step>> m_steps;
    std::size_t m_next = 0;
    QTimer m_timer;
    QElapsedTimer m_clock;
};

void click(QWidget* widget) {
    const QPointF inside(widget->width() / 2.0, widget->height() / 2.0);
    const QPointF global = widget->mapToGlobal(inside);
    QMouseEvent press(QEvent::MouseButtonPress, inside, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, inside, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

void save_screenshots(QWidget* panel) {
    const char* folder = std::getenv("CELVAN_SCREENSHOT_DIR");
    if (folder == nullptr || *folder == '\0') {
        return;
    }
    const QDir dir(QString::fromLocal8Bit(folder));
    if (!panel->window()->grab().save(dir.filePath("preferences.png"))) {
        give_up("could not save preferences.png");
    }
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        screen->grabWindow(0).save(dir.filePath("screen.png"));
    }
}

}  // namespace

int main(int argc, char** argv) {
    QApplication qt(argc, argv);
    int code = 0;
    {
        TessaryApp app;
        // A question nobody answers (a modal box) must not hang the test.
        QTimer::singleShot(60000, [] { give_up("the program did not end within a minute"); });
        SplicePrefsPanel* panel = nullptr;
        KRVColourWell* well = nullptr;
        const QColor picked(40, 160, 90);
        Script script({
            {"the main window never came up", [&] { return on_screen(app.inq_main_frame()); }},
            {"Tools > Preferences is missing or disabled",
             [&] {
                 QAction* item = app.inq_action(k_preferences_command);
                 if (item == nullptr || !item->isEnabled()) {
                     return false;
                 }
                 item->trigger();
                 panel = dynamic_cast<SplicePrefsPanel*>(app.inq_prefs_panel(false));
                 return panel != nullptr;
             }},
            {"the Preferences panel never came up",
             [&] {
                 well = panel->inq_form()->control<KRVColourWell>(
                     SplicePrefsPanel_PBC::id_section_border_well);
                 return well != nullptr && on_screen(panel->inq_form()->window());
             }},
            {"the colour well did not open the colour panel",
             [&] {
                 click(well);
                 ColourPanel* colours = ColourPanel::inq_colour_panel();
                 return well->inq_is_active() && colours != nullptr && colours->inq_is_visible();
             }},
            {"the colour picked did not reach the well",
             [&] {
                 ColourPanel::inq_colour_panel()->inq_dialog()->setCurrentColor(picked);
                 const KRVColour c = well->inq_colour();
                 return std::abs(c.inq_red() - picked.redF()) < 0.01 &&
                        std::abs(c.inq_green() - picked.greenF()) < 0.01;
             }},
            {"File > Exit is missing or disabled",
             [&] {
                 save_screenshots(panel->inq_form());
                 QAction* item = app.inq_action(k_exit_command);
                 if (item == nullptr || !item->isEnabled()) {
                     return false;
                 }
                 item->trigger();
                 return true;
             }},
        });
        code = app.run();
    }  // the application, its windows and the wells go here
    return code;
}
