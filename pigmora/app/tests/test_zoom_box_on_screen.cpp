// The painting window's zoom box used as a painter uses it, in the program
// with a level open: each entry picked with the keys zooms the painting,
// the box shows the zoom reached, and the drawing on screen is drawn at
// that size. A zoom typed into the box and entered with Return is applied
// when the drawing can be shown at it, and otherwise refused in the status
// line; either way the box reads the zoom the view is at.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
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

void press(QWidget* w, int key, const QString& text = QString()) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &up);
}

// The painting window of the demo level, its view and its zoom box.
class TypedZoomOnScreen : public ::testing::Test {
  protected:
    void SetUp() override {
        app_fixtures::ensure_qt();
        ASSERT_TRUE(harness.start(app));
        const std::string level = write_demo_level(scratch.path());
        ASSERT_TRUE(app.open_level(KRVString(level.c_str())));
        settle();
        window = ZtDrawWindow::inq_curr_window();
        ASSERT_NE(window, nullptr);
        canvas = window->inq_drawcanvas();
        ASSERT_NE(canvas->inq_displaydraw(), nullptr);
        view = dynamic_cast<QWidget*>(canvas->inq_partner());
        ASSERT_NE(view, nullptr);
        box =
            window->inq_bar()->findChild<QComboBox*>(QString::number(ZtDrawWindowBar::zoom_box_id));
        ASSERT_NE(box, nullptr);
    }
    void TearDown() override {
        EXPECT_TRUE(app.about_to_terminate());
        app.terminated();
    }
    void settle() {
        harness.process_events();
        harness.run_idle_pass();
    }
    // The view at 40 %, as the painter found it, the box reading so.
    void start_at_40() {
        canvas->zoom_abs_ui(40);
        settle();
        ASSERT_NEAR(canvas->inq_zoom_factor(), 0.4, 1e-6);
        ASSERT_EQ(box->currentText().toStdString(), "40%");
    }
    // Clicks into the box's text, clears it and types text, a key a
    // character, as the painter does.
    void type(const QString& text) {
        box->setFocus();
        box->lineEdit()->selectAll();
        press(box, Qt::Key_Backspace);
        for (const QChar c : text) {
            press(box, Qt::Key_unknown, QString(c));
        }
        ASSERT_EQ(box->currentText().toStdString(), text.toStdString())
            << "the box takes what is typed";
    }
    std::string said() { return window->inq_status_message().toStdString(); }

    KRVAppTestHarness harness;
    app_fixtures::PlainApp app;
    ScratchFolder scratch;
    ZtDrawWindow* window = nullptr;
    ZtDrawCanvas* canvas = nullptr;
    QWidget* view = nullptr;
    QComboBox* box = nullptr;
};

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

TEST_F(TypedZoomOnScreen, ReturnAppliesATypedZoomOrRefusesItAndTheBoxReadsTheZoomInForce) {
    // "Zoom in" stops at 3200 % of these drawings' own size; the box takes
    // percentages from 10 %.
    const std::string range = "refused: type 10% to 3200%.";
    const struct {
        const char* typed;
        int in_force;  // percent after Return
        std::string word;
    } cases[] = {
        {"200", 200, ""},
        {"150%", 150, ""},
        {" 75 % ", 75, ""},
        {"62.5", 63, ""},
        {"10", 10, ""},
        {"3200", 3200, ""},
        {"40", 40, ""},
        {"9", 40, "Zoom \"9\" " + range},
        {"3201%", 40, "Zoom \"3201%\" " + range},
        {"3200.5", 40, "Zoom \"3200.5\" " + range},
        {"0", 40, "Zoom \"0\" " + range},
        {"abc", 40, "Zoom \"abc\" " + range},
        {"-50", 40, "Zoom \"-50\" " + range},
        {"1e3", 40, "Zoom \"1e3\" " + range},
        {"1.2.3", 40, "Zoom \"1.2.3\" " + range},
        {"%2", 40, "Zoom \"%2\" " + range},
        {"99999999999999", 40, "Zoom \"99999999999999\" " + range},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        start_at_40();
        type(c.typed);
        press(box, Qt::Key_Return);
        settle();
        EXPECT_NEAR(canvas->inq_zoom_factor(), c.in_force / 100.0, 1e-6);
        EXPECT_EQ(box->currentText().toStdString(), std::to_string(c.in_force) + "%");
        EXPECT_EQ(said(), c.word);
        if (c.in_force >= 40 && c.in_force <= 400) {
            EXPECT_NEAR(ring_width(view), 41 * c.in_force / 100.0,
                        2 + 0.05 * 41 * c.in_force / 100.0);
        }
    }
}

TEST_F(TypedZoomOnScreen, ARefusalIsTakenBackByTheNextZoomAppliedAndUnenteredTypingIsNoZoom) {
    start_at_40();
    type("lots");
    press(box, Qt::Key_Return);
    settle();
    ASSERT_NE(said(), "");
    type("200");
    press(box, Qt::Key_Return);
    settle();
    EXPECT_NEAR(canvas->inq_zoom_factor(), 2.0, 1e-6);
    EXPECT_EQ(said(), "") << "the refusal no longer holds";

    // Typing left by Escape, or by going back to the painting, zooms nothing.
    start_at_40();
    type("300");
    press(box, Qt::Key_Escape);
    settle();
    EXPECT_EQ(box->currentText().toStdString(), "40%");
    type("300");
    view->setFocus();
    settle();
    EXPECT_NEAR(canvas->inq_zoom_factor(), 0.4, 1e-6);
    EXPECT_EQ(box->currentText().toStdString(), "40%");
    EXPECT_EQ(said(), "");
}
