// The exposure-sheet window paints only what changed; what it shows must
// then be what a whole repaint shows, after clicks, frames set from another
// window, scrolls and edits. The pixels are read from the screen (where the
// partial repaints went), then again after the whole view was painted
// afresh.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "app/OrvaneApp_qt.h"
#include "app/UIKRVScene.h"
#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "tests/fixtures/BuildPaths.h"
#include "xsheet/model/Column.h"
#include "xsheet/model/KeyCell.h"
#include "xsheet/model/SubColumn.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/ui/BaseDisplayCell.h"
#include "xsheet/ui/DisplayColumn.h"
#include "xsheet/ui/DisplaySubColumn.h"
#include "xsheet/ui/DisplayXSheet.h"
#include "xsheet/ui/XSheetMDIWindow_qt.h"
#include "xsheet/ui/XSheetWindow_qt.h"

namespace {

// Both numbers go to choose_menu_item in the notes column case, so they must match the ids under
// which the program's menu items are registered.
constexpr int add_notes_column = 51057;
constexpr int undo = 57643;

// The example scene opened in a started program, its sheet w x h in front.
struct SheetOnScreen {
    // Each failed step leaves started false and returns early, with ui, window and track still
    // null. A test must therefore check started before it calls view, sheet or centre_of_row,
    // which follow those pointers unchecked.
    SheetOnScreen(int w, int h) {
        started = harness.start(app);
        char pattern[] = "/tmp/xsheet-repaint-test-XXXXXX";
        // mkdtemp writes the chosen name over the X's, so pattern has to be a writable array.
        // folder is filled only once the directory exists, and the destructor takes an empty
        // folder to mean nothing to delete.
        if (mkdtemp(pattern) == nullptr) {
            started = false;
            return;
        }
        folder = pattern;
        const std::string command = "'" + celvan_test::build_path("bin/make_example_scene") +
                                    "' '" + folder + "' 64 48 > /dev/null";
        // The && chain stops at the first failure: the scene is made only if the program started,
        // and opened only if the command exited with 0.
        started = started && std::system(command.c_str()) == 0 &&
                  app.open_file_from_workspace((folder + "/ball.scene").c_str(), nullptr);
        if (!started) {
            return;
        }
        ui = app.inq_current_ui_scene();
        window = ui->inq_xsheet_window();
        window->inq_frame_widget()->resize(w, h);
        window->make_key_and_order_to_front();
        settle();
        track = nullptr;
        // Takes the first track of the first column that has one. Columns without tracks are
        // passed over, and once track is set later columns cannot replace it.
        for (KRVObject* o : *window->inq_xsheet()->inq_sub_column_list()) {
            auto* column = static_cast<Column*>(o);
            if (column->inq_sub_column_list()->count() > 0 && track == nullptr) {
                track = static_cast<SubColumn*>(column->inq_sub_column_list()->inq_first());
            }
        }
    }
    // The program is ended before its scene folder is removed, and both happen before the members
    // app and harness are destroyed.
    ~SheetOnScreen() {
        app.terminated();
        if (!folder.empty()) {
            std::filesystem::remove_all(folder);
        }
    }
    // Work that the idle pass puts in the event queue, such as a repaint, is delivered only by the
    // second round of events.
    void settle() {
        harness.process_events();
        harness.run_idle_pass();
        harness.process_events();
    }
    GraphicCanvasView* view() const { return window->inq_mdi_frame()->inq_canvas_view(); }
    DisplayXSheet* sheet() const { return window->inq_display_xsheet(); }
    // The viewport's pixels as the screen holds them.
    QImage on_screen() const {
        // grabWindow counts from the corner of the top-level window, so the viewport's own corner
        // is mapped there first. The fixed pixel format lets two grabs be compared value by value.
        QWidget* viewport = view()->viewport();
        QWidget* top = viewport->window();
        const QPoint at = viewport->mapTo(top, QPoint(0, 0));
        QScreen* screen = top->screen();
        return screen
            ->grabWindow(top->winId(), at.x(), at.y(), viewport->width(), viewport->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    // The bounds hold for the present scroll only, so the centre has to be asked for again after
    // each scroll. Needs a track, since the rows are measured on its display.
    Vector2 centre_of_row(int row) const {
        KRVRectangle r = track->inq_display_graphic()->inq_bounds_for_row(row);
        return Vector2((r.inq_left() + r.inq_right()) / 2, (r.inq_bottom() + r.inq_top()) / 2);
    }

    // harness is declared before app and so is destroyed after it.
    KRVAppTestHarness harness;
    OrvaneApp app;
    bool started = false;
    std::string folder;
    UIKRVScene* ui = nullptr;
    XSheetWindow* window = nullptr;
    SubColumn* track = nullptr;
};

// How many pixels differ and where, or "the same".
std::string difference(const QImage& a, const QImage& b) {
    // The loops below take their limits from a alone, so reading b is valid only when the sizes
    // agree.
    if (a.size() != b.size()) {
        return "sizes differ";
    }
    int n = 0;
    QRect box;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                ++n;
                // The box grows to hold each differing pixel. Differences at (3,4) and (10,6)
                // alone give "2 pixels in 3,4 8x3".
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    if (n == 0) {
        return "the same";
    }
    return std::to_string(n) + " pixels in " + std::to_string(box.x()) + "," +
           std::to_string(box.y()) + " " + std::to_string(box.width()) + "x" +
           std::to_string(box.height());
}

}  // namespace

TEST(XSheetPartialRepaintOnScreen, WhatTheSheetShowsEqualsAWholeRepaint) {
    struct Case {
        const char* what;
        // An action may leave its last step unsettled, because the loop below settles before it
        // reads the screen.
        std::function<void(SheetOnScreen&)> action;
    };
    const Case cases[] = {
        {"a click on row 5, then on row 9",
         [](SheetOnScreen& s) {
             // The first click is painted before the second one comes. Without the settle between
             // them the two changes could merge into one repaint and hide a stale row.
             s.harness.click(s.view(), s.centre_of_row(5));
             s.settle();
             s.harness.click(s.view(), s.centre_of_row(9));
         }},
        {"the current frame set from another window",
         [](SheetOnScreen& s) {
             s.ui->set_current_frame(7);
             s.settle();
             s.ui->set_current_frame(12);
         }},
        {"a wheel scroll down",
         [](SheetOnScreen& s) { s.harness.wheel(s.view(), s.centre_of_row(5), -3); }},
        {"a wheel scroll down and back",
         [](SheetOnScreen& s) {
             s.harness.wheel(s.view(), s.centre_of_row(5), -10);
             s.settle();
             s.harness.wheel(s.view(), s.centre_of_row(20), 4);
         }},
        {"scrolled to the end a notch at a time",
         [](SheetOnScreen& s) {
             // The row under the pointer is worked out anew on each pass, two below the first
             // shown one, so the wheel always turns over a row in view. Settling each time gives
             // every notch its own repaint.
             for (int i = 0; i < 40; ++i) {
                 s.harness.wheel(s.view(), s.centre_of_row(s.sheet()->inq_first_shown_row() + 2),
                                 -1);
                 s.settle();
             }
         }},
        {"scrolled to the end, then clicks on two rows",
         [](SheetOnScreen& s) {
             for (int i = 0; i < 40; ++i) {
                 s.harness.wheel(s.view(), s.centre_of_row(s.sheet()->inq_first_shown_row() + 2),
                                 -1);
                 s.settle();
             }
             // The clicks are counted back from the scene's length: with 48 frames they fall on
             // rows 45 and 47.
             const int last = s.sheet()->inq_scene_length();
             s.harness.click(s.view(), s.centre_of_row(last - 3));
             s.settle();
             s.harness.click(s.view(), s.centre_of_row(last - 1));
         }},
        {"a click on row 3, then a frame near the end set from another window",
         [](SheetOnScreen& s) {
             s.harness.click(s.view(), s.centre_of_row(3));
             s.settle();
             s.ui->set_current_frame(s.sheet()->inq_scene_length() - 2);
         }},
        {"a notes column added, then undone",
         [](SheetOnScreen& s) {
             // A failed ASSERT here leaves only the lambda, so the loop still goes on to compare
             // the pixels of this case.
             ASSERT_TRUE(s.harness.choose_menu_item(add_notes_column));
             s.settle();
             ASSERT_TRUE(s.harness.choose_menu_item(undo));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case opens its own scene, so no scroll, selection or edit carries over into the
        // next one.
        SheetOnScreen s(776, 560);
        ASSERT_TRUE(s.started);
        c.action(s);
        s.settle();
        // This grab must come before the repaint below, which paints over any stale pixels left by
        // the partial repaints.
        const QImage partial = s.on_screen();
        s.view()->viewport()->repaint();
        s.settle();
        const QImage whole = s.on_screen();
        EXPECT_EQ(difference(partial, whole), "the same");
    }
}
