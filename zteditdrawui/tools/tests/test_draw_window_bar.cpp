// The painting window's controls: the zoom box, Autofill with "From" and
// its source list, the jog buttons, the status bar and the reg-layer
// preferences, driven as a user would through the window's update.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <string>
#include <vector>

#include "platform/drawstore/pgstore/CurrDrawMngr.h"
#include "platform/drawstore/pgstore/CurrViewMngr.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingBorrow.h"
#include "platform/pgfvui/DisplayDraw.h"
#include "platform/pgfvui/tests/CanvasFixtures.h"
#include "zteditdrawui/tools/InkPrefListWin_qt.h"
#include "zteditdrawui/tools/JogCallback.h"
#include "zteditdrawui/tools/ZtDrawCanvas.h"
#include "zteditdrawui/tools/ZtDrawWindowBar_qt.h"
#include "zteditdrawui/tools/ZtDrawWindow_qt.h"
#include "zteditdrawui/tools/tests/PaintingTestBasics.h"

namespace {

// Stores a ring drawing and names it through a temporary borrow, which ends with that statement.
// The drawing is therefore free again when the caller passes its id to the window.
int named_drawing(const char* name) {
    const int id = store_drawing(20, 20, 120.0, Vector2(0, 0), square_ring);
    DrawingBorrow(id)->set_name(name);
    return id;
}

// The bar's controls carry their numeric id, written in decimal, as their Qt object name. The
// result is null if no child has both that name and the type W, so the tests check it before use.
template <class W>
W* control(ZtDrawWindow* window, int id) {
    return window->inq_bar()->findChild<W*>(QString::number(id));
}

// Keeps the calls in order. Speed changes are recorded as well, so an unexpected one would show up
// in the last entry or in the count.
struct RecordingJog : JogCallback {
    std::vector<std::string> calls;
    void jog_fwd() override { calls.push_back("fwd"); }
    void jog_bwd() override { calls.push_back("bwd"); }
    void jog_stop() override { calls.push_back("stop"); }
    void set_jog_speed(int) override { calls.push_back("speed"); }
};

// The window is one for the program: each test empties its canvas again.
class DrawWindowBar : public CanvasStoreTest {
  protected:
    void SetUp() override {
        CanvasStoreTest::SetUp();
        tools_qt_app();
        window = ZtDrawWindow::inq_window();
        window->inq_drawcanvas()->resized(Vector2(400, 300));
        // Gives the view manager a known 10 x 10 union, so the views in these tests do not depend
        // on what ran before.
        CurrViewMngr::inq_sysmngr()->set_union(KRVRectangle(Vector2(0, 0), Vector2(10, 10)));
    }
    void TearDown() override {
        // Ids of -1 mean no drawing, and the update is what makes the window drop the one it
        // shows. This comes before the base class's TearDown, while the store is still set up.
        CurrDrawMngr::inq_sysmngr()->set_curr_prev_next(-1, -1, -1);
        window->update();
        // The autofill mode and the named source belong to the lasting window, not to a drawing,
        // so emptying the canvas does not reset them.
        window->set_autofill_mode(true);
        window->inq_bar()->forget_named_source();
        CanvasStoreTest::TearDown();
    }
    ZtDrawWindow* window = nullptr;
};

TEST_F(DrawWindowBar, UpdateShowsTheDrawingItsDescriptionAndUnpaintedCount) {
    const int id = named_drawing("Sc12 A 7");
    // Setting the ids does not touch the window. It reads them from the manager at its next
    // update, which is why an update follows each such call.
    CurrDrawMngr::inq_sysmngr()->set_curr_prev_next(id, -1, -1);
    window->update();
    ASSERT_NE(window->inq_drawcanvas()->inq_displaydraw(), nullptr);
    EXPECT_EQ(window->inq_status_draw_desc(), QString("7"));
    int unfilled = 0;
    {
        // The expected count is read from the drawing itself, within a scope that ends the borrow
        // before the window's text is compared.
        DrawingBorrow d(id);
        unfilled = d->inq_number_of_unfilled_regions();
    }
    EXPECT_EQ(window->inq_status_unfilled(), QString::number(unfilled));
    // Searching backwards from position 0 can match at the start alone, so this tests a prefix.
    // The folder and the rest of the title are left open.
    EXPECT_TRUE(window->inq_title().str().rfind("Sc12 A 7 (in ", 0) == 0) << window->inq_title();
    // The reg-layer preferences get a row for the line layer.
    EXPECT_EQ(window->inq_inkpreflist_win()->inq_num_rows(), 1);

    // The service going off hides the preferences and empties the canvas.
    window->show_ink_display_preferences();
    EXPECT_TRUE(window->inq_inkpreflist_win()->isVisible());
    window->service_deactivated();
    EXPECT_FALSE(window->inq_inkpreflist_win()->isVisible());
    EXPECT_EQ(window->inq_drawcanvas()->inq_displaydraw(), nullptr);
}

TEST_F(DrawWindowBar, ZoomBoxShowsTheReportedZoomAtTheNextUpdate) {
    const int id = named_drawing("A 1");
    CurrDrawMngr::inq_sysmngr()->set_curr_prev_next(id, -1, -1);
    window->update();
    auto* box = control<QComboBox>(window, ZtDrawWindowBar::zoom_box_id);
    ASSERT_NE(box, nullptr);
    // Zooms are chosen from its list; its field only reads the zoom.
    EXPECT_TRUE(box->lineEdit()->isReadOnly());

    // The factor is just stored here; the box changes at the update after it.
    window->set_ui_zoom_factor(0.125);
    window->update();
    EXPECT_EQ(box->currentText(), QString("13%"));
    // A factor that rounds to the percentage shown leaves the box alone.
    box->setEditText("untouched");
    // 12.51% rounds to 13% just as 12.5% did. The marker text put in the box would be overwritten
    // if the update wrote the percentage again.
    window->set_ui_zoom_factor(0.1251);
    window->update();
    EXPECT_EQ(box->currentText(), QString("untouched"));

    // Choosing "200%" zooms the canvas to twice the drawing's size and the
    // box shows it.
    const int position = box->findText("200%");
    ASSERT_GE(position, 0);
    window->inq_bar()->choose_zoom(position);
    EXPECT_NEAR(window->inq_drawcanvas()->inq_zoom_factor(), 2.0, 1e-9);
    window->update();
    EXPECT_EQ(box->currentText(), QString("200%"));
    // The list also holds relative steps. Zooming out halves the factor, from 2.0 to 1.0.
    const int out = box->findText("Zoom out");
    window->inq_bar()->choose_zoom(out);
    EXPECT_NEAR(window->inq_drawcanvas()->inq_zoom_factor(), 1.0, 1e-9);
}

TEST_F(DrawWindowBar, AutofillButtonAndSourceListFollowTheWindow) {
    const int prev = named_drawing("A 1");
    const int curr = named_drawing("A 2");
    auto* autofill = control<QPushButton>(window, ZtDrawWindowBar::autofill_id);
    ASSERT_NE(autofill, nullptr);

    // With "Previous" as the source, autofill needs a current and a previous drawing; the rows add
    // them one at a time until the button is enabled.
    const struct {
        const char* what;
        int curr;
        int prev;
        bool enabled;
    } cases[] = {{"no drawing", -1, -1, false},
                 {"no previous drawing", curr, -1, false},
                 {"a previous drawing", curr, prev, true}};
    for (const auto& c : cases) {
        CurrDrawMngr::inq_sysmngr()->set_curr_prev_next(c.curr, c.prev, -1);
        window->update();
        EXPECT_EQ(autofill->isEnabled(), c.enabled) << c.what;
        EXPECT_EQ(window->inq_autofill_enabled(), c.enabled) << c.what;
    }

    // "From" names the current drawing as the source: unavailable on it,
    // available on another drawing.
    CurrDrawMngr::inq_sysmngr()->set_curr_prev_next(prev, -1, -1);
    window->update();
    // Adds "A 1" after "Previous" and selects it. From here on the source is the named drawing, so
    // the missing previous drawing no longer matters.
    window->inq_bar()->choose_source_from_current();
    EXPECT_EQ(window->inq_bar()->inq_source_entries(), QStringList({"Previous", "A 1"}));
    EXPECT_EQ(control<QComboBox>(window, ZtDrawWindowBar::source_list_id)->currentIndex(), 1);
    window->update();
    // The named source is itself the current drawing, so there is nothing else to fill from.
    // Showing "A 2" instead enables the button two steps below.
    EXPECT_FALSE(autofill->isEnabled());
    CurrDrawMngr::inq_sysmngr()->set_curr_prev_next(curr, -1, -1);
    window->update();
    EXPECT_TRUE(autofill->isEnabled());

    // A second "From" replaces the name; choosing "Previous" goes back.
    window->inq_bar()->choose_source_from_current();
    EXPECT_EQ(window->inq_bar()->inq_source_entries(), QStringList({"Previous", "A 2"}));
    // Entry 0 is "Previous" and turns autofill mode on; entry 1 is the named drawing and turns it
    // off. The mode thus tells which source is used, not whether autofill can run.
    window->inq_bar()->select_source(0);
    EXPECT_TRUE(window->inq_autofill_mode());
    window->inq_bar()->select_source(1);
    EXPECT_FALSE(window->inq_autofill_mode());

    // A source the store no longer has: back to "Previous" at the update.
    CurrDrawMngr::inq_sysmngr()->set_curr_prev_next(4242, -1, -1);
    window->update();
    window->inq_bar()->choose_source_from_current();
    EXPECT_EQ(window->inq_bar()->inq_source_entries(), QStringList({"Previous"}))
        << "a drawing that cannot be lent gives no name";
    CurrDrawMngr::inq_sysmngr()->set_curr_prev_next(curr, prev, -1);
    window->update();
    EXPECT_TRUE(window->inq_autofill_mode());
    EXPECT_EQ(control<QComboBox>(window, ZtDrawWindowBar::source_list_id)->currentIndex(), 0);
}

TEST_F(DrawWindowBar, JogButtonsCheckTheirStateAndCallTheCallback) {
    RecordingJog jog;
    window->set_jog_callback(&jog);
    auto* bwd = control<QToolButton>(window, ZtDrawWindowBar::jog_bwd_id);
    auto* stop = control<QToolButton>(window, ZtDrawWindowBar::jog_stop_id);
    auto* fwd = control<QToolButton>(window, ZtDrawWindowBar::jog_fwd_id);
    ASSERT_TRUE(bwd != nullptr && stop != nullptr && fwd != nullptr);
    const struct {
        QToolButton* button;
        const char* call;
        bool bwd_checked;
        bool fwd_checked;
    } presses[] = {
        {fwd, "fwd", false, true}, {bwd, "bwd", true, false}, {stop, "stop", false, false}};
    // The order of the presses matters: backward has to clear the check that forward left, and
    // stop has to clear the one that backward left. Stop itself stays unchecked throughout.
    for (const auto& p : presses) {
        p.button->click();
        ASSERT_FALSE(jog.calls.empty());
        EXPECT_EQ(jog.calls.back(), p.call);
        EXPECT_EQ(bwd->isChecked(), p.bwd_checked) << p.call;
        EXPECT_EQ(fwd->isChecked(), p.fwd_checked) << p.call;
        EXPECT_FALSE(stop->isChecked()) << p.call;
    }
    // The window outlives this test while the recorder is a local, so the callback is taken away
    // before the recorder goes. A click without a callback must do no harm, and the count stays at
    // the three presses above.
    window->set_jog_callback(nullptr);
    fwd->click();
    EXPECT_EQ(jog.calls.size(), 3u) << "no callback, no call";
}

}  // namespace
