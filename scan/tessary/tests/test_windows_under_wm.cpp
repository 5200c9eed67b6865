// Tessary's windows worked by a hand on a real X display under a window
// manager, which decides where the keyboard goes: Tools > Preferences...
// opens the panel with the keyboard, so Escape answers it at once; the
// splice window closed while its chart's Size is being typed into goes
// quietly, whichever way it is closed; and the clicks, keys and close the
// hand makes while Add Image waits on an image reader are handled once the
// command is over, in order, none taken by the alert it ends with.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <ostream>
#include <string>
#include <vector>

#include "platform/panelkit/KRVMainFrame_qt.h"
#include "platform/panelkit/ReaderWaitPump_qt.h"
#include "scan/tessary/DisplaySpliceImage.h"
#include "scan/tessary/MFCSpliceDialogBar_qt.h"
#include "scan/tessary/SplicePrefsPanel_qt.h"
#include "scan/tessary/SpliceWindow_qt.h"
#include "scan/tessary/tests/TessaryTestSupport.h"
#include "tests/fixtures/ChosenFileServices.h"
#include "tests/fixtures/FramedWindows.h"
#include "tests/fixtures/HarnessHand.h"
#include "tests/fixtures/PlacedWindows.h"
#include "tests/fixtures/ScratchFolder.h"
#include "tests/fixtures/StalledReaders.h"
#include "tests/fixtures/WaitUntil.h"
#include "tests/fixtures/WindowManager.h"
#include "tests/fixtures/XTestInput.h"

namespace {

class TessaryUnderWindowManager : public tsytest::TessaryTest {
  protected:
    void SetUp() override {
        // The harness makes the application, which opens the display.
        tsytest::TessaryTest::SetUp();
        if (const std::string lacking = harness_hand::lacking(wm, &hand); !lacking.empty()) {
            GTEST_SKIP() << lacking;
        }
        main = app->inq_main_frame();
        ASSERT_NE(main, nullptr);
        main->show();
        main->activateWindow();
        ASSERT_TRUE(comes([&] { return framed(main) && QApplication::activeWindow() == main; }))
            << "the main frame never came up with the keyboard";
        ASSERT_TRUE(placed_windows::settled(main)) << "the main frame never came to rest";
    }

    bool comes(const std::function<bool()>& done) { return harness_hand::comes(*harness, done); }

    xtestinput::Input hand;
    window_manager::Display wm;
    KRVMainFrame* main = nullptr;
};

}  // namespace

// Tools > Preferences... chosen by a click: the panel comes up with the
// keyboard (the window manager names it active), and Escape, with no click
// first, closes it as Cancel does, the keyboard back with the main frame.
TEST_F(TessaryUnderWindowManager, PreferencesOpensWithTheKeyboardAndEscapeClosesIt) {
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round == 1 ? "made" : "opened again");
        ASSERT_TRUE(harness_hand::choose_from_menu(*harness, hand, main->menuBar(), "Tools",
                                                   "Preferences..."));
        SplicePrefsPanel* prefs = nullptr;
        ASSERT_TRUE(comes([&] {
            prefs = dynamic_cast<SplicePrefsPanel*>(app->inq_prefs_panel(false));
            return prefs != nullptr && prefs->inq_is_visible() && framed(prefs->inq_frame_widget());
        })) << "Preferences never came up";
        QWidget* panel = prefs->inq_frame_widget();
        EXPECT_TRUE(comes([&] {
            return QApplication::activeWindow() == panel && wm.active_title() == "Preferences";
        })) << "Preferences opened without the keyboard; "
            << wm.active_title() << " has it";
        ASSERT_TRUE(hand.tap("Escape"));
        EXPECT_TRUE(comes([&] { return !panel->isVisible(); })) << "Escape did not close it";
        EXPECT_TRUE(comes([&] { return QApplication::activeWindow() == main; }));
    }
}

namespace {

// How the hand closes the splice window.
enum class Closing { window_managers_close, control_q, file_close };

struct ClosingCase {
    const char* name;
    Closing how;
};

void PrintTo(const ClosingCase& c, std::ostream* os) {
    *os << c.name;
}

class ClosingUnderWindowManager : public TessaryUnderWindowManager,
                                  public ::testing::WithParamInterface<ClosingCase> {};

}  // namespace

// A size typed into the chart's Size field and not yet applied, and then
// the window closed: by the window manager's close button on the main
// frame, by Ctrl+Q, or by File > Close. The field loses the keyboard as its
// window goes; the window takes nothing from it then, and the program ends
// (or stays, with no splice window) as it would with nothing typed.
TEST_P(ClosingUnderWindowManager, ClosingWhileTheChartSizeIsTypedGoesQuietly) {
    auto* window = dynamic_cast<SpliceWindow*>(TessaryApp_PBC::inq_splice_window());
    ASSERT_NE(window, nullptr);
    MFCSpliceDialogBar* bar = window->inq_bar();
    ASSERT_NE(bar, nullptr);
    auto* size = bar->control<QLineEdit>(MFCSpliceDialogBar::id_size);
    ASSERT_NE(size, nullptr);
    ASSERT_TRUE(harness_hand::click(*harness, hand, size));
    ASSERT_TRUE(harness_hand::control(hand, "a"));
    ASSERT_TRUE(hand.tap("1") && hand.tap("6"));
    ASSERT_TRUE(comes([&] { return size->hasFocus() && size->text() == QStringLiteral("16"); }))
        << "the Size field never took the typing";

    switch (GetParam().how) {
        case Closing::window_managers_close:
            ASSERT_TRUE(hand.ask_to_close(main->winId()));
            break;
        case Closing::control_q:
            ASSERT_TRUE(harness_hand::control(hand, "q"));
            break;
        case Closing::file_close:
            ASSERT_TRUE(
                harness_hand::choose_from_menu(*harness, hand, main->menuBar(), "File", "Close"));
            break;
    }
    if (GetParam().how == Closing::file_close) {
        EXPECT_TRUE(comes([&] { return TessaryApp_PBC::inq_splice_window() == nullptr; }))
            << "the window did not close";
        EXPECT_TRUE(app->exit_codes.empty()) << "the program ended";
    } else {
        EXPECT_TRUE(comes([&] { return !app->exit_codes.empty(); })) << "the program never ended";
        EXPECT_EQ(app->exit_codes, std::vector<int>{0});
    }
    EXPECT_TRUE(alert_messages().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Closing, ClosingUnderWindowManager,
    ::testing::Values(ClosingCase{"ByTheWindowManager", Closing::window_managers_close},
                      ClosingCase{"ByControlQ", Closing::control_q},
                      ClosingCase{"ByFileClose", Closing::file_close}),
    [](const ::testing::TestParamInfo<ClosingCase>& info) { return std::string(info.param.name); });

namespace {

// Centre of w on the screen.
QPoint centre(const QWidget* w) {
    return w->mapToGlobal(w->rect().center());
}

}  // namespace

// Add Image (Ctrl+O) of a PNG whose reader never answers: while the program
// waits on it, the hand clicks SeeThru, clicks into the chart's Size, types
// Ctrl+A 1 6 Return, and closes the main frame. The read is given up with
// the alert saying so, which the hand answers with Return. Then each of the
// hand's actions is handled, in order: SeeThru on, the size 16 applied,
// and the close asked last, with both already done; the alert took none of
// them.
TEST_F(TessaryUnderWindowManager, InputMadeWhileAReadWaitsIsHandledAfterItInOrder) {
    auto* window = dynamic_cast<SpliceWindow*>(TessaryApp_PBC::inq_splice_window());
    ASSERT_NE(window, nullptr);
    MFCSpliceDialogBar* bar = window->inq_bar();
    auto* see_thru = bar->control<QCheckBox>(MFCSpliceDialogBar::id_see_thru);
    auto* size = bar->control<QLineEdit>(MFCSpliceDialogBar::id_size);
    ASSERT_TRUE(see_thru != nullptr && size != nullptr);
    ASSERT_FALSE(see_thru->isChecked());
    ASSERT_TRUE(comes([&] {
        return QApplication::widgetAt(centre(see_thru)) == see_thru &&
               QApplication::widgetAt(centre(size)) == size;
    }));

    ScratchFolder folder;
    const std::string png = folder / "page.png";
    QImage page(64, 48, QImage::Format_Grayscale8);
    page.fill(200);
    ASSERT_TRUE(page.save(QString::fromStdString(png), "PNG"));
    ChosenFileServices services(png);
    KRVUIServices::set_ui_services(&services);
    struct Seen {
        bool see_thru = false;
        std::string size;
        int bar_size = 0;
    };
    std::vector<Seen> at_quit;
    app->quit_answer = [&] {
        at_quit.push_back({see_thru->isChecked(), size->text().toStdString(),
                           window->inq_bar_size()});
        return false;
    };
    bool acted = false;
    int alerts = 0;
    QTimer hand_at_work;
    hand_at_work.setInterval(20);
    QObject::connect(&hand_at_work, &QTimer::timeout, [&] {
        if (!acted && ReaderWaitPump::inq_waiting()) {
            acted = true;
            // Each click let through by the window manager (it holds the
            // pointer at a click on a window until it has seen it) before
            // the next action, as a hand's pace leaves it time to.
            placed_windows::detail::Server server;
            const auto click = [&](const QPoint& at) {
                return hand.click(at.x(), at.y()) && server.window_manager_round_trip();
            };
            EXPECT_TRUE(click(centre(see_thru)) && click(centre(size)) &&
                        harness_hand::control(hand, "a") && hand.tap("1") && hand.tap("6") &&
                        hand.tap("Return") && hand.ask_to_close(main->winId()));
        }
        auto* alert = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (alert != nullptr && alert->property("answered").isNull() &&
            QApplication::activeWindow() == alert) {
            alert->setProperty("answered", true);
            ++alerts;
            EXPECT_TRUE(hand.tap("Return"));
        }
    });
    hand_at_work.start();
    {
        // Given up after 3 seconds (once more with a new reader).
        StalledReaders stalled(3, 3);
        ASSERT_TRUE(harness_hand::control(hand, "o"));
        EXPECT_TRUE(comes([&] { return !at_quit.empty(); })) << "the close was lost";
    }
    hand_at_work.stop();
    KRVUIServices::set_ui_services(&ui());
    EXPECT_TRUE(acted) << "Add Image never waited";
    EXPECT_EQ(alerts, 1) << "the alert was not the hand's to answer";
    ASSERT_EQ(at_quit.size(), 1u);
    EXPECT_TRUE(at_quit[0].see_thru) << "the click on SeeThru was lost";
    EXPECT_EQ(at_quit[0].size, "16");
    EXPECT_EQ(at_quit[0].bar_size, 16) << "Return in Size was lost";
    EXPECT_EQ(window->inq_splice_image()->section_count(), 0);
}
