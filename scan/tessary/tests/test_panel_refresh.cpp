// The Image Control Panel keeps up with the splice image whatever changed
// it (keys, arriving images, deletes, New, the unit, the window closing),
// not only after a mouse release: the idle pass that follows every event
// brings it up to date.

#include <gtest/gtest.h>

#include <functional>

#include "platform/panelkit/KRVKeyEvent.h"
#include "scan/tessary/ControlPanel_PBC.h"
#include "scan/tessary/DisplaySpliceImage.h"
#include "scan/tessary/ImageSection.h"
#include "scan/tessary/SplicePrefsPanel_PBC.h"
#include "scan/tessary/SpliceToolkit_PBC.h"
#include "scan/tessary/SpliceWindow_PBC.h"
#include "scan/tessary/tests/TessaryTestSupport.h"

using tsytest::flat_pixmap;
using tsytest::tiled;
using Panel = ControlPanel_PBC;

namespace {

// Puts one window and one control panel through a chain of changes and reads the panel's texts
// after each. The fixture fills the image and opens the panel; each table entry then has a step
// that makes a change and a step that checks, with an idle pass run between them. The entries
// share one window, image and panel, so each starts from what the one before it left and their
// order matters. The test never calls the panel's own update, so the new texts have to come from
// the idle pass.
constexpr int id_new_panel_refresh = 57600;

class PanelRefreshTest : public tsytest::TessaryTest {
  protected:
    // The base SetUp has to run first, since the window and the app asked for below come from it.
    void SetUp() override {
        tsytest::TessaryTest::SetUp();
        window = TessaryApp_PBC::inq_splice_window();
        image = window->inq_splice_image();
        // Three sections side by side at 100 dpi; the last one added is
        // selected, the first is the registration section.
        for (int i = 0; i < 3; ++i) {
            // Each section is 2 by 1 inches (200 x 100 pixels at 100 dpi), with fill values 0, 40
            // and 80.
            image->add_section(tiled(flat_pixmap(200, 100, 3, 8, 100, 40 * i)));
        }
        panel = app->inq_control_panel(true);
        harness->run_idle_pass();
    }
    // Hands the event straight to the window's toolkit, so the key has been handled when this
    // returns; modifiers of 1 stands for Shift.
    void press(int key, int modifiers = 0) {
        KRVKeyEvent event(key, modifiers);
        window->inq_splice_toolkit()->key_down(&event);
    }

    SpliceWindow_PBC* window = nullptr;
    DisplaySpliceImage* image = nullptr;
    Panel* panel = nullptr;
};

}  // namespace

TEST_F(PanelRefreshTest, TheIdlePassAfterAnyChangeShowsWhatTheImageNowHolds) {
    ASSERT_EQ(panel->inq_selection_mode(), 1);
    ASSERT_EQ(panel->inq_text(Panel::id_ordering).str(), "Top");
    // Expected numbers go through KRVString too, so the test does not depend on how many digits it
    // writes.
    ASSERT_EQ(panel->inq_text(Panel::id_x).str(), KRVString(16.0).str());  // 8 in, 2 steps right

    struct Case {
        const char* change;
        std::function<void()> make;
        std::function<void()> check;
    };
    // The lambdas run in the loop below, not while the table is built. At 100 dpi a pixel is 0.01
    // inch: five to the left take x from 16 to 15.95, and one down takes y from 0 to -0.01, as y
    // grows upwards.
    const Case cases[] = {
        {"a key nudge (Shift+Left: 5 pixels)", [this] { press(KRVKeyEvent::KeyLeft, 1); },
         [this] { EXPECT_EQ(panel->inq_text(Panel::id_x).str(), KRVString(15.95).str()); }},
        {"a key moving it down a pixel", [this] { press(KRVKeyEvent::KeyDown); },
         [this] { EXPECT_EQ(panel->inq_text(Panel::id_y).str(), KRVString(-0.01).str()); }},
        {"an arriving image (a scan)",
         [this] {
             window->image_arrived(flat_pixmap(200, 100, 3, 8, 100, 77), KRVString());
             // Index 1 of now four sections has two above it, so the text "2 from top" shows both
             // the arrival and the selection.
             image->select_section(image->inq_section(1));
         },
         [this] {
             EXPECT_EQ(panel->inq_text(Panel::id_ordering).str(), "2 from top");
             EXPECT_EQ(panel->inq_text(Panel::id_x).str(), KRVString(8.0).str());
         }},
        {"a unit chosen in the preferences (points)",
         [this] { app->inq_prefs_panel(true)->unit_chosen(2); },
         [this] {
             EXPECT_EQ(panel->inq_text(Panel::id_x_unit).str(), "pt");
             // The section at 8 inches is still selected: 8 x 72 = 576 points.
             EXPECT_EQ(panel->inq_text(Panel::id_x).str(), KRVString(576.0).str());
         }},
        {"the Delete key",
         [this] {
             // The answer is queued before the key, because the alert comes up while the key is
             // being handled.
             ui().queue_alert_answer(1);  // Delete
             press(60);
         },
         [this] {
             EXPECT_EQ(panel->inq_selection_mode(), 0);
             EXPECT_EQ(panel->inq_text(Panel::id_message).str(), "No Images Selected");
         }},
        {"New",
         [this] {
             ui().queue_alert_answer(1);  // Discard
             harness->choose_menu_item(id_new_panel_refresh);
         },
         [this] {
             EXPECT_EQ(panel->inq_text(Panel::id_memory).str(), "");
             EXPECT_EQ(panel->inq_text(Panel::id_width).str(), "");
         }},
        {"an image added after New, then the window closed",
         [this] {
             // The image is asked for again here, as New has run since SetUp stored its pointer.
             window->inq_splice_image()->add_section(tiled(flat_pixmap(300, 100, 3, 8, 100, 1)));
             harness->run_idle_pass();
             // Memory must show something before the close, or the empty text checked afterwards
             // would prove nothing.
             EXPECT_NE(panel->inq_text(Panel::id_memory).str(), "");
             ui().queue_alert_answer(1);  // Close Anyway
             window->close_requested();
         },
         [this] {
             EXPECT_EQ(TessaryApp_PBC::inq_splice_window(), nullptr);
             EXPECT_EQ(panel->inq_selection_mode(), 0);
             EXPECT_EQ(panel->inq_text(Panel::id_memory).str(), "");
             EXPECT_EQ(panel->inq_text(Panel::id_width).str(), "");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        c.make();
        harness->run_idle_pass();
        c.check();
    }
    EXPECT_EQ(ui().inq_unanswered_count(), 0);
}

TEST_F(PanelRefreshTest, TheIdlePassMakesNoPanelThatWasNotAskedFor) {
    // The overlay controls were never opened: refreshing does not make them.
    press(KRVKeyEvent::KeyUp);
    harness->run_idle_pass();
    // Passing false only asks for the panel; true would make it and defeat the check.
    EXPECT_EQ(app->inq_overlay_controls_panel(false), nullptr);
    EXPECT_EQ(app->inq_prefs_panel(false), nullptr);
}
