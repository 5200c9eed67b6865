// The drawing window's bar in a narrow window: the window can be made and
// kept narrow (moving it does not widen it again), and its bar wraps into
// rows so that every control shows whole.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <string>

#include "DrawingWindowAppSupport.h"
#include "drawwindow/DrawingWindowBar_qt.h"

using namespace orvanetest;

namespace {

// Every control of the bar lies inside the bar, at least as wide as its
// text; the names of those that do not.
std::string cut_controls(QWidget* bar) {
    std::string cut;
    const QRect inside = bar->rect();
    for (QWidget* w : bar->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!w->isVisible()) {
            continue;
        }
        QString text;
        if (auto* group = qobject_cast<QGroupBox*>(w)) {
            text = group->title();
        } else if (auto* box = qobject_cast<QCheckBox*>(w)) {
            text = box->text();
        } else if (auto* button = qobject_cast<QPushButton*>(w)) {
            text = button->text();
        }
        const QRect at = w->geometry();
        const bool whole =
            inside.contains(at) &&
            (text.isEmpty() || at.width() >= w->fontMetrics().horizontalAdvance(text));
        if (!whole) {
            cut += (text.isEmpty() ? w->objectName() : text).toStdString() + " ";
        }
    }
    return cut;
}

}  // namespace

TEST(DrawingWindowBarOnScreen, ANarrowWindowStaysNarrowAndShowsEveryControlWhole) {
    ExampleInOrvane e("dw-bar-narrow");
    ASSERT_NE(e.ui, nullptr);
    DrawingWindow* window = e.open_drawing_window(640, 560);
    ASSERT_NE(window, nullptr);
    DrawingWindowFrame* frame = window->inq_frame_window();
    DrawingWindowBar* bar = window->inq_bar();
    ASSERT_NE(bar, nullptr);

    for (int width : {640, 420}) {
        frame->resize(width, 560);
        // Moving the window makes the main frame's area check its size.
        frame->move(frame->x() + 7, frame->y() + 5);
        QApplication::processEvents();
        e.idle();
        EXPECT_EQ(frame->width(), width);
        EXPECT_LE(bar->width(), frame->width());
        EXPECT_EQ(cut_controls(bar), "") << "at " << width;
        // The canvas keeps a usable view under the bar.
        EXPECT_GT(window->inq_frame_window()->inq_canvas_view()->height(), 200) << width;
        const std::string shot = e.folder + "/drawing-window-" + std::to_string(width) + ".png";
        EXPECT_TRUE(KRVAppTestHarness::save_screenshot(frame, KRVString(shot)));
    }
    EXPECT_LE(frame->minimumSizeHint().width(), 420);
}
