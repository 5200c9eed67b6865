// The painting window's zoom box used as a painter uses it, in the program
// with a level open: each entry picked with the keys zooms the painting,
// the box shows the zoom reached, and the drawing on screen is drawn at
// that size.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <string>

#include "pigmora/app/PigmoraApp_PBC.h"
#include "pigmora/app/tests/AppTestFixtures.h"
#include "pigmora/app/tests/onscreen/DemoLevel.h"
#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "tests/fixtures/ScratchFolder.h"
#include "zteditdrawui/tools/ZtDrawCanvas.h"
#include "zteditdrawui/tools/ZtDrawWindowBar_qt.h"
#include "zteditdrawui/tools/ZtDrawWindow_qt.h"

namespace {

// The width in pixels of the dark ring the painting view shows.
int ring_width(QWidget* view) {
    const QImage picture = view->grab().toImage();
    int left = picture.width();
    int right = -1;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (qGray(picture.pixel(x, y)) < 60) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    return right >= left ? right - left + 1 : 0;
}

}  // namespace

TEST(ZoomBoxOnScreen, EachEntryPickedWithTheKeysZoomsThePainting) {
    app_fixtures::ensure_qt();
    KRVAppTestHarness harness;
    app_fixtures::PlainApp app;
    ScratchFolder scratch;
    ASSERT_TRUE(harness.start(app));
    const std::string level = write_demo_level(scratch.path());
    ASSERT_TRUE(app.open_level(KRVString(level.c_str())));
    harness.process_events();
    harness.run_idle_pass();
    ZtDrawWindow* window = ZtDrawWindow::inq_curr_window();
    ASSERT_NE(window, nullptr);
    ZtDrawCanvas* canvas = window->inq_drawcanvas();
    ASSERT_NE(canvas->inq_displaydraw(), nullptr);
    auto* view = dynamic_cast<QWidget*>(canvas->inq_partner());
    ASSERT_NE(view, nullptr);
    auto* box =
        window->inq_bar()->findChild<QComboBox*>(QString::number(ZtDrawWindowBar::zoom_box_id));
    ASSERT_NE(box, nullptr);

    // The ring is 41 drawing pixels across: at 100 % it is 41 screen pixels.
    const struct {
        const char* entry;
        double factor;
    } steps[] = {{"50%", 0.5}, {"100%", 1.0}, {"200%", 2.0}, {"400%", 4.0}, {"200%", 2.0}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.entry);
        const int target = box->findText(step.entry);
        ASSERT_GE(target, 0);
        box->setFocus();
        auto press = [box](Qt::Key key) {
            QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(box, &event);
        };
        // An entry already current is picked again by moving off and back.
        if (box->currentIndex() == target) {
            press(target + 1 < box->count() ? Qt::Key_Down : Qt::Key_Up);
        }
        // Up or Down picks the next entry, as the arrow keys do in the box.
        while (box->currentIndex() != target) {
            const int before = box->currentIndex();
            const Qt::Key key = before < 0 || before < target ? Qt::Key_Down : Qt::Key_Up;
            press(key);
            ASSERT_NE(box->currentIndex(), before) << "the key moves in the list";
        }
        harness.process_events();
        harness.run_idle_pass();
        EXPECT_NEAR(canvas->inq_zoom_factor(), step.factor, 1e-6);
        EXPECT_EQ(box->currentText().toStdString(), step.entry);
        EXPECT_NEAR(ring_width(view), 41 * step.factor, 2 + 0.05 * 41 * step.factor);
    }
    EXPECT_TRUE(app.about_to_terminate());
    app.terminated();
}
