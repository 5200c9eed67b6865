// The painting window's zoom box used as a painter uses it, in the program
// with a level open. Its field takes no typing; a zoom chosen from its list
// (with the arrow keys on the box, or in its open list) zooms the painting
// and the drawing on screen is drawn at that size; and whatever changed the
// zoom (a choice, a zoom tool, a zoom key, a zoom button), the box reads
// the zoom the view is at.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "pigmora/app/PigmoraApp_PBC.h"
#include "pigmora/app/tests/AppTestFixtures.h"
#include "pigmora/app/tests/PaintingViewFixtures.h"
#include "pigmora/app/tests/onscreen/DemoLevel.h"
#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/panelkit/KRVToolBar_qt.h"
#include "platform/pgfvui/MFCZtWindow_qt.h"
#include "tests/fixtures/ScratchFolder.h"
#include "zteditdrawui/tools/ZtDrawCanvas.h"
#include "zteditdrawui/tools/ZtDrawToolkit.h"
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

void press(QWidget* w, int key, const QString& text = QString(),
           Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(w, &down);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(w, &up);
}

// The painting window of the demo level (its ring 41 drawing pixels
// across), its view and its zoom box.
class ZoomBoxOnScreen : public ::testing::Test {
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
        view = dynamic_cast<GraphicCanvasView*>(canvas->inq_partner());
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
    // The view at percent, as the painter found it, the box reading so.
    void start_at(int percent) {
        canvas->zoom_abs_ui(percent);
        settle();
        ASSERT_NEAR(canvas->inq_zoom_factor(), percent / 100.0, 1e-6);
        ASSERT_EQ(box->currentText().toStdString(), std::to_string(percent) + "%");
    }
    // What the box should read: the zoom the view is at.
    std::string zoom_in_force() const {
        return ZtDrawCanvas::zoom_factor_text(canvas->inq_zoom_factor()).str();
    }
    // The view's centre, on the canvas.
    Vector2 middle() const {
        const QPoint c = view->viewport()->rect().center();
        return view->widget2canvas(QPointF(c));
    }
    void expect_ring_at(double factor) {
        EXPECT_NEAR(ring_width(view->viewport()), 41 * factor, 2 + 0.05 * 41 * factor);
    }

    KRVAppTestHarness harness;
    app_fixtures::PlainApp app;
    ScratchFolder scratch;
    ZtDrawWindow* window = nullptr;
    ZtDrawCanvas* canvas = nullptr;
    GraphicCanvasView* view = nullptr;
    QComboBox* box = nullptr;
};

}  // namespace

TEST_F(ZoomBoxOnScreen, EachEntryPickedWithTheKeysZoomsThePainting) {
    const struct {
        const char* entry;
        double factor;
    } steps[] = {{"50%", 0.5}, {"100%", 1.0}, {"200%", 2.0}, {"400%", 4.0}, {"200%", 2.0}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.entry);
        const int target = box->findText(step.entry);
        ASSERT_GE(target, 0);
        box->setFocus();
        // An entry already current is picked again by moving off and back.
        if (box->currentIndex() == target) {
            press(box, target + 1 < box->count() ? Qt::Key_Down : Qt::Key_Up);
        }
        // Up or Down picks the next entry, as the arrow keys do in the box.
        while (box->currentIndex() != target) {
            const int before = box->currentIndex();
            press(box, before < 0 || before < target ? Qt::Key_Down : Qt::Key_Up);
            ASSERT_NE(box->currentIndex(), before) << "the key moves in the list";
        }
        settle();
        EXPECT_NEAR(canvas->inq_zoom_factor(), step.factor, 1e-6);
        EXPECT_EQ(box->currentText().toStdString(), step.entry);
        expect_ring_at(step.factor);
    }
}

TEST_F(ZoomBoxOnScreen, NothingTypedOrPastedIntoTheBoxIsTaken) {
    ASSERT_TRUE(box->isEditable()) << "the field shows zooms the list does not hold";
    EXPECT_TRUE(box->lineEdit()->isReadOnly());
    start_at(40);
    QApplication::clipboard()->setText("250");
    box->setFocus();
    box->lineEdit()->selectAll();
    // Typed over the selection, deleted, pasted, entered, given up.
    press(box, Qt::Key_2, "2");
    press(box, Qt::Key_5, "5");
    press(box, Qt::Key_0, "0");
    press(box, Qt::Key_Backspace);
    press(box, Qt::Key_Delete);
    press(box, Qt::Key_V, "\x16", Qt::ControlModifier);
    EXPECT_EQ(box->currentText().toStdString(), "40%") << "the field took it";
    press(box, Qt::Key_Return);
    press(box, Qt::Key_Escape);
    view->setFocus();
    settle();
    EXPECT_NEAR(canvas->inq_zoom_factor(), 0.4, 1e-6);
    EXPECT_EQ(box->currentText().toStdString(), "40%");
    expect_ring_at(0.4);
}

// The list opened on the box (Alt+Down, as the painter opens it from the
// keys), an entry found in it with the arrow keys and taken with Return.
TEST_F(ZoomBoxOnScreen, AZoomChosenInTheOpenListIsAppliedAndTheBoxReadsTheZoom) {
    const struct {
        const char* entry;
        int from;
        int in_force;  // percent after the choice
    } cases[] = {
        {"200%", 40, 200},    {"800%", 40, 800}, {"Zoom in", 40, 80},
        {"Zoom out", 40, 20}, {"50%", 400, 50},  {"Zoom in", 3200, 3200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.entry) + " from " + std::to_string(c.from) + "%");
        start_at(c.from);
        box->setFocus();
        press(box, Qt::Key_Down, QString(), Qt::AltModifier);
        QAbstractItemView* list = box->view();
        ASSERT_TRUE(list->isVisible()) << "the list never opened";
        const int target = box->findText(c.entry);
        ASSERT_GE(target, 0);
        // From where the list opened, step by step to the entry.
        for (int guard = 0; list->currentIndex().row() != target && guard < box->count(); ++guard) {
            press(list, list->currentIndex().row() < target ? Qt::Key_Down : Qt::Key_Up);
        }
        ASSERT_EQ(list->currentIndex().row(), target);
        press(list, Qt::Key_Return);
        settle();
        EXPECT_FALSE(list->isVisible());
        EXPECT_NEAR(canvas->inq_zoom_factor(), c.in_force / 100.0, 1e-6);
        EXPECT_EQ(box->currentText().toStdString(), std::to_string(c.in_force) + "%");
        if (c.in_force >= 40 && c.in_force <= 400) {
            expect_ring_at(c.in_force / 100.0);
        }
    }
}

TEST_F(ZoomBoxOnScreen, TheBoxReadsTheZoomAfterAZoomToolKeyOrButtonChangesIt) {
    using T = ZtDrawToolkit;
    auto* to_drawing = window->inq_bar()->findChild<QToolButton*>(
        QString::number(ZtDrawWindowBar::zoom_to_drawing_id));
    ASSERT_NE(to_drawing, nullptr);
    const struct {
        const char* how;
        int from;
        std::function<void()> act;
        int back_to = 0;  // percent the view comes back to, else 0
    } cases[] = {
        {"the + key over the drawing", 100,
         [&] {
             view->setFocus();
             press(view, Qt::Key_Plus, "+");
         }},
        {"the - key over the drawing", 100,
         [&] {
             view->setFocus();
             press(view, Qt::Key_Minus, "-");
         }},
        {"Box Zoom round a small box", 100,
         [&] {
             ASSERT_TRUE(app_fixtures::PaintingView::toolkit()->activate_tool(T::box_zoom));
             harness.drag(view, middle(), middle() + Vector2(12, 9));
         }},
        {"Slide Zoom dragged up and left", 100,
         [&] {
             ASSERT_TRUE(app_fixtures::PaintingView::toolkit()->activate_tool(T::slide_zoom));
             harness.drag(view, middle(), middle() - Vector2(30, 30));
         }},
        {"Zoom Out on the tool bar after a zoom chosen in the box", 100,
         [&] {
             window->inq_bar()->choose_zoom(box->findText("400%"));
             settle();
             ASSERT_EQ(box->currentText().toStdString(), "400%");
             auto* tools = qobject_cast<QToolBar*>(
                 window->inq_zt_frame()->inq_slot_bar(ZtDrawWindow::tool_bar_slot));
             ASSERT_NE(tools, nullptr);
             KRVToolBar::inq_action(tools, T::cmd_zoom_out)->trigger();
         },
         100},
        {"the zoom-to-drawing button", 800, [&] { to_drawing->click(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        start_at(c.from);
        c.act();
        settle();
        if (c.back_to > 0) {
            EXPECT_NEAR(canvas->inq_zoom_factor(), c.back_to / 100.0, 1e-6);
        } else {
            EXPECT_GT(std::abs(canvas->inq_zoom_factor() - c.from / 100.0), 1e-3)
                << "the zoom never changed";
        }
        EXPECT_EQ(box->currentText().toStdString(), zoom_in_force());
    }
}
