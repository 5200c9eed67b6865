// Tessary's windows worked by a hand on a real X display under a window
// manager, which decides where the keyboard goes: Tools > Preferences...
// opens the panel with the keyboard, so Escape answers it at once.

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <string>

#include "platform/panelkit/KRVMainFrame_qt.h"
#include "scan/tessary/SplicePrefsPanel_qt.h"
#include "scan/tessary/tests/TessaryTestSupport.h"
#include "tests/fixtures/FramedWindows.h"
#include "tests/fixtures/HarnessHand.h"
#include "tests/fixtures/PlacedWindows.h"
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
