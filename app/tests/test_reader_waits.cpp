// Images the reader process does not answer for, met where Orvane reads
// them on its user-interface thread: File > Open of a scene whose
// background is a PNG (opening a scene builds its drawing window, which
// opens its images there).
//
// While the user-interface thread waits, its windows stay alive: they
// repaint (on a real display the place the Open panel covered shows the
// windows under it again), the busy pointer shows, the user's clicks and
// the window manager's close button wait and are handled once the read is
// over (a quit in the middle of the open would end the scenes under it),
// and nothing of the program's own
// (idle passes, timers) runs in the middle of the open. The open is given up
// after ten seconds; the scene opens without the image, and its drawing
// window says why; the scene already open keeps its unsaved edit. CTest
// runs the OnScreen test again under Xvfb, where painting, the pointer and
// the clicks are the X server's.

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QColor>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "OrvaneTestSupport.h"
#include "StalledReaders.h"
#include "app/UIKRVScene.h"
#include "compositor/null/NodeLibrary.h"
#include "drawwindow/DWSceneEditor.h"
#include "drawwindow/DrawingWindowFrame_qt.h"
#include "drawwindow/DrawingWindow_qt.h"
#include "drawwindow/SwatchManager.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/panelkit/KRVMainFrame_qt.h"
#include "platform/panelkit/KRVQtUIServices_qt.h"
#include "platform/panelkit/KRVTimerDriver.h"
#include "platform/panelkit/QtTimerDriver_qt.h"
#include "platform/panelkit/ReaderWaitPump_qt.h"
#include "platform/panelkit/TimedEvent.h"
#include "platform/rasterkit/ImageReaderProcess.h"
#include "scene/KRVScene.h"
#include "tests/fixtures/FolderPanelHand.h"
#include "tests/fixtures/PointerImage.h"
#include "tests/fixtures/WaitUntil.h"
#include "tests/fixtures/XTestInput.h"
#include "xsheet/model/XSheet.h"

using namespace orvanetest;
namespace fs = std::filesystem;

namespace {

constexpr int id_open_reader_waits = 57601;
constexpr int id_drawing_window_reader_waits = 51074;

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

// Orvane counting the idle passes that ran while an image read waited.
class CountingOrvaneApp : public TestOrvaneApp {
  public:
    void update() override {
        if (ReaderWaitPump::inq_waiting()) {
            ++passes_in_wait;
        }
        TestOrvaneApp::update();
    }
    // Counts the requests to quit, and stays.
    bool about_to_terminate() override {
        ++(ReaderWaitPump::inq_waiting() ? quits_in_wait : quits_after_wait);
        return false;
    }
    int passes_in_wait = 0;
    int quits_in_wait = 0;
    int quits_after_wait = 0;
};

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
  public:
    explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
    int paints = 0;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        return false;
    }
};

// The real panels of PanelHandServices; the busy pointer is also the real
// one, so that on a display the X server shows it.
class RealPanelServices : public panel_hand::PanelHandServices {
  public:
    void set_busy_cursor(bool busy) override {
        PanelHandServices::set_busy_cursor(busy);
        m_real.set_busy_cursor(busy);
    }

  private:
    KRVQtUIServices m_real;
};

// The share of pixels two images of one size have alike.
double alike(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.isNull()) {
        return 0;
    }
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    long same = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            same += p[col] == q[col] ? 1 : 0;
        }
    }
    return static_cast<double>(same) / (static_cast<double>(x.width()) * x.height());
}

QMenu* menu_titled(QMenuBar* bar, const QString& title) {
    for (QAction* a : bar->actions()) {
        if (a->menu() != nullptr && a->text().remove('&') == title) {
            return a->menu();
        }
    }
    return nullptr;
}

// What was seen while the open waited.
struct SeenInWait {
    bool waited = false;
    bool repainted = false;
    bool busy = false;
    bool panel_gone_from_screen = false;
    bool busy_pointer = false;
    bool clicked_help = false;
    bool asked_to_close = false;
    int help_shown = 0;
};

}  // namespace

TEST(ReaderWaitOnScreen, AStalledOpenKeepsTheWindowsAliveAndIsGivenUpWithTheReason) {
    NodeLibrary::register_families();
    KRVAppTestHarness harness;
    CountingOrvaneApp app;
    ASSERT_TRUE(harness.start(app));
    const bool on_screen = QGuiApplication::platformName() == QStringLiteral("xcb");
    KRVMainFrame* main = app.inq_main_frame();
    main->resize(1000, 700);
    main->show();
    ASSERT_TRUE(wait_until([main] { return main->isVisible(); }));

    // The example scene open, edited and not saved.
    const fs::path folder = scratch_folder("reader-waits");
    fs::create_directories(folder / "example");
    const std::string example = make_example_scene((folder / "example").string());
    ASSERT_FALSE(example.empty());
    harness.ui().queue_open_answer(std::vector<KRVString>{KRVString(example)});
    ASSERT_TRUE(harness.choose_menu_item(id_open_reader_waits));
    harness.process_events();
    harness.run_idle_pass();
    UIKRVScene* edited = app.inq_current_ui_scene();
    ASSERT_NE(edited, nullptr);
    XSheet* sheet = edited->inq_scene()->inq_xsheet();
    const int length = sheet->inq_scene_length() + 3;
    sheet->set_length(length);
    ASSERT_TRUE(edited->inq_scene()->inq_needs_saving());

    const std::string scene = png_scene(folder / "png", QColor(200, 120, 40));
    ASSERT_FALSE(scene.empty());
    const std::string png = (folder / "png" / "background.png").string();

    // On a display: the pointer over the main frame.
    xtestinput::Input hand;
    pointerimage::Image pointer;
    const bool real_pointer = on_screen && hand.ok() && pointer.ok();
    std::string normal;
    if (real_pointer) {
        const QPoint inside = main->mapToGlobal(main->rect().center());
        ASSERT_TRUE(hand.move_to(inside.x(), inside.y()));
        ASSERT_TRUE(wait_until([&] { return !pointer.shape().empty(); }));
        normal = pointer.shape();
    }

    // The panel is the real one; the hand opens the scene from it and notes
    // where it stood.
    RealPanelServices panels;
    QRect panel_on_screen;
    panels.queue_hand([&](KRVFolderDocumentDialog& panel) {
        wait_until([&panel] { return panel.isVisible() && panel.windowHandle()->isExposed(); });
        panel_on_screen = panel.frameGeometry();
        panel_hand::type_into(panel.inq_path_field(), QString::fromStdString(scene));
        // The panel's loop waits for the Return key, and says so first: the
        // application then asks for an idle pass, which is still due when
        // the panel has closed and the scene is being read.
        emit QAbstractEventDispatcher::instance()->aboutToBlock();
        panel_hand::key(panel.inq_path_field(), Qt::Key_Return);
    });

    // Watches the wait from inside it: the events Qt's timers bring are
    // among those handled while the read waits.
    PaintCounter painted(app.inq_mdi_area()->viewport());
    QMenu* help = menu_titled(main->menuBar(), "Help");
    ASSERT_NE(help, nullptr);
    SeenInWait seen;
    bool chose = false;
    double took = 0;  // how long File > Open took, once it is over
    QObject::connect(help, &QMenu::aboutToShow, [&] {
        EXPECT_GT(took, 0) << "a click ran inside the open";
        ++seen.help_shown;
    });
    const int busy_before = 1;  // the open's own, round the whole load
    int paints_asked = -1;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!ReaderWaitPump::inq_waiting()) {
            return;
        }
        seen.waited = true;
        // A repaint asked for while the read waits is painted while it waits.
        if (paints_asked < 0) {
            paints_asked = painted.paints;
            app.inq_mdi_area()->viewport()->update();
        } else if (painted.paints > paints_asked) {
            seen.repainted = true;
        }
        if (panels.inq_busy_depth() > busy_before) {
            seen.busy = true;
        }
        if (on_screen && !panel_on_screen.isEmpty() && !seen.panel_gone_from_screen) {
            // Where the panel stood, the screen shows the main frame again,
            // not what the panel left there.
            const QRect under = panel_on_screen & main->frameGeometry();
            const QImage shown =
                main->screen()
                    ->grabWindow(0, under.x(), under.y(), under.width(), under.height())
                    .toImage();
            const QImage drawn =
                main->grab(QRect(main->mapFromGlobal(under.topLeft()), under.size())).toImage();
            seen.panel_gone_from_screen = alike(shown, drawn) > 0.9;
        }
        if (real_pointer && seen.busy && pointer.shape() != normal) {
            seen.busy_pointer = true;
        }
        if (on_screen && hand.ok() && seen.busy && !seen.asked_to_close) {
            // The window manager's close button on the main frame: quitting
            // waits for the open to end.
            seen.asked_to_close = hand.ask_to_close(main->winId());
        }
        if (real_pointer && seen.busy_pointer && !seen.clicked_help) {
            // A click on Help: it waits for the open to end.
            const QRect title = main->menuBar()->actionGeometry(help->menuAction());
            const QPoint at = main->menuBar()->mapToGlobal(title.center());
            seen.clicked_help = hand.click(at.x(), at.y());
        }
    });
    watch.start();

    // The program's timers run on the real clock, as in the program: the
    // example scene's drawing-window poll, and one of the test's.
    QtTimerDriver real_timers;
    KRVTimerDriver* test_timers = KRVTimerDriver::set_driver(&real_timers);
    int ticks = 0;
    TimedEvent tick([&] {
        EXPECT_FALSE(ReaderWaitPump::inq_waiting()) << "a timer of the program ran inside the open";
        ++ticks;
    });
    tick.start_timer(0.05);

    StalledReaders stalled(0, 0);  // the shipped limits: an open waits 10 s
    const int waits = ReaderWaitPump::inq_waits();
    // File > Open chosen from an event loop, as the program's own loop
    // delivers it: the idle pass the loop asked for as it was about to wait
    // is still due when the command runs (as it is after every timer).
    QEventLoop loop;
    QTimer::singleShot(0, qApp, [&] {
        const Clock::time_point t = Clock::now();
        chose = harness.choose_menu_item(id_open_reader_waits);
        took = seconds_since(t);
        loop.quit();
    });
    loop.exec();
    ASSERT_TRUE(chose);
    watch.stop();
    KRVUIServices::set_ui_services(&harness.ui());
    // The timers held during the wait run again.
    const int ticks_after = ticks;
    EXPECT_TRUE(wait_until([&] { return ticks > ticks_after; }));
    tick.stop_timer();
    KRVTimerDriver::set_driver(test_timers);

    EXPECT_TRUE(seen.waited);
    // One wait: the image is given up once, not again for each place the
    // drawing window shows it.
    EXPECT_EQ(ReaderWaitPump::inq_waits(), waits + 1);
    EXPECT_TRUE(seen.repainted);
    EXPECT_TRUE(seen.busy);
    EXPECT_EQ(panels.inq_busy_depth(), 0) << "the busy pointer's calls are balanced";
    EXPECT_EQ(app.passes_in_wait, 0) << "an idle pass ran inside the open";
    // Given up at the open's limit, not at the minute a read may take.
    EXPECT_GE(took, 9.0);
    EXPECT_LT(took, 40.0);
    if (on_screen) {
        EXPECT_TRUE(seen.panel_gone_from_screen);
    }
    EXPECT_EQ(app.quits_in_wait, 0) << "a close ran inside the open";
    if (on_screen && hand.ok()) {
        EXPECT_TRUE(seen.asked_to_close);
        // The close waited, and is asked once the open is over.
        EXPECT_TRUE(wait_until([&] { return app.quits_after_wait > 0; }));
    }
    if (real_pointer) {
        EXPECT_TRUE(seen.busy_pointer);
        EXPECT_TRUE(seen.clicked_help);
        // The click waited, and is answered once the open is over.
        EXPECT_TRUE(wait_until([&] { return seen.help_shown > 0 && help->isVisible(); }));
        help->hide();
        EXPECT_TRUE(wait_until([&] { return pointer.shape() == normal; }));
    }

    // The scene opened without its image; its drawing window says why.
    ASSERT_EQ(app.inq_open_scenes().size(), 2u);
    UIKRVScene* opened = app.inq_current_ui_scene();
    ASSERT_NE(opened, edited);
    ASSERT_TRUE(harness.choose_menu_item(id_drawing_window_reader_waits));
    harness.process_events();
    DrawingWindow* window = opened->inq_swatch_manager()->inq_window();
    ASSERT_NE(window, nullptr);
    window->inq_frame_window()->resize(400, 300);
    window->inq_frame_window()->show();
    const std::string told = "Drawing Window - card (Could not read '" + png +
                             "': the image library stopped while decoding it)";
    EXPECT_TRUE(wait_until([&] {
        harness.run_idle_pass();
        harness.advance_time(0.3);
        return window->inq_editor()->inq_window_title().str() == told;
    })) << window->inq_editor()->inq_window_title().str();
    // The scene open before keeps its edit, still to be saved.
    EXPECT_EQ(sheet->inq_scene_length(), length);
    EXPECT_TRUE(edited->inq_scene()->inq_needs_saving());
    app.terminated();
}
