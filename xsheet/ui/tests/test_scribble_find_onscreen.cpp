// On a real display: a scribble drawn with the notes tool shows in the
// colour panel's red along its stroke, a rectangle erase shows its band
// while it is dragged, and the find dialog is drawn.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <set>

#include "app/OrvaneApp_qt.h"
#include "app/UIKRVScene.h"
#include "platform/panelkit/ColourPanel_PBC.h"
#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/panelkit/KRVMouseEvent.h"
#include "xsheet/model/Column.h"
#include "xsheet/model/NotesSubColumn.h"
#include "xsheet/model/SubColumn.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/ui/XSheetCanvas.h"
#include "xsheet/ui/XSheetFindDialog_qt.h"
#include "xsheet/ui/XSheetFinder.h"
#include "xsheet/ui/XSheetMDIWindow_qt.h"
#include "xsheet/ui/XSheetScribbleTool.h"
#include "xsheet/ui/XSheetToolkit_qt.h"
#include "xsheet/ui/XSheetWindow_qt.h"
#include "xsheet/ui/columns/DisplayNotesSubColumn.h"

namespace {

// Strong red only: (255, 0, 0) passes, while a half-faded edge pixel such as (255, 128, 128) fails
// on green and blue.
bool reddish(const QColor& c) {
    return c.red() > 200 && c.green() < 80 && c.blue() < 80;
}

// Whether a red pixel lies within two pixels of (x, y).
bool red_near(const QImage& image, int x, int y) {
    // Covers a square of 5 by 5 pixels. The bounds are tested first in the condition, so
    // pixelColor is not asked for a point outside the image when the stroke runs near an edge.
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            const int px = x + dx;
            const int py = y + dy;
            if (px >= 0 && py >= 0 && px < image.width() && py < image.height() &&
                reddish(image.pixelColor(px, py))) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

TEST(ScribbleFindOnScreen, ARedScribbleAndTheFindDialogAreDrawn) {
    KRVAppTestHarness harness;
    OrvaneApp app;
    ASSERT_TRUE(harness.start(app));
    ColourPanel_PBC own_panel;
    ColourPanel_PBC* before = nullptr;
    ColourPanel_PBC* panel = ColourPanel_PBC::inq_colour_panel();
    // Only when no panel is installed does the test lend its own; `before` keeps what the setter
    // returns, to be put back at the end.
    if (panel == nullptr) {
        before = ColourPanel_PBC::set_colour_panel(&own_panel);
        panel = &own_panel;
    }
    // Set before the stroke is drawn, since the pixel check further down looks for this red.
    panel->set_colour(KRVColour(1.0, 0.0, 0.0, 1.0));

    app.new_scene();
    XSheetWindow* window = app.inq_current_ui_scene()->inq_xsheet_window();
    window->add_notes_sub_column();
    // Relies on the new notes column being the last one. The static casts check nothing; the
    // dynamic cast on the display is what the assertion below tests.
    auto* column = static_cast<Column*>(window->inq_xsheet()->inq_sub_column_list()->inq_last());
    auto* notes = dynamic_cast<DisplayNotesSubColumn*>(
        static_cast<SubColumn*>(column->inq_sub_column_list()->inq_last())->inq_display_graphic());
    ASSERT_NE(notes, nullptr);
    // Resized and settled before the body's rectangle is read, so that the stroke is computed from
    // the final layout.
    window->inq_frame_widget()->resize(700, 760);
    harness.process_events();
    harness.run_idle_pass();

    window->inq_xsheet_toolkit()->activate_tool(XSheetScribbleTool::kId);
    XSheetCanvas* canvas = window->inq_main_canvas();
    const KRVRectangle body = notes->inq_body();
    std::vector<Vector2> stroke;
    // Eleven points on a straight line from (left + 10, top - 30) to (left + 60, top - 150); i = 5
    // gives (left + 35, top - 90). Subtracting from the top goes down into the body.
    for (int i = 0; i <= 10; ++i) {
        const double t = i / 10.0;
        stroke.emplace_back(body.inq_left() + 10.0 + t * 50.0, body.inq_top() - 30.0 - t * 120.0);
    }
    KRVMouseEvent down(KRVMouseEvent::MouseDown, stroke.front(), 0, 1, KRVMouseEvent::LeftButton,
                       canvas);
    canvas->mouse_down(&down);
    // The first drag repeats the point of the press, so every point of the stroke, the ends
    // included, arrives as a drag.
    for (const Vector2& p : stroke) {
        KRVMouseEvent drag(KRVMouseEvent::MouseDragged, p, 0, 1, KRVMouseEvent::LeftButton, canvas);
        canvas->mouse_dragged(&drag);
    }
    KRVMouseEvent up(KRVMouseEvent::MouseUp, stroke.back(), 0, 1, KRVMouseEvent::LeftButton,
                     canvas);
    canvas->mouse_up(&up);
    harness.process_events();
    harness.run_idle_pass();

    GraphicCanvasView* view = window->inq_mdi_frame()->inq_canvas_view();
    const QImage image = view->viewport()->grab().toImage();
    int red = 0;
    for (const Vector2& p : stroke) {
        // The stroke is in canvas coordinates and the grabbed image in those of the widget. Adding
        // 0.5 before the cast rounds to the nearest pixel: 12.6 becomes 13, not 12.
        const QPointF at = view->canvas2widget(p);
        if (red_near(image, static_cast<int>(at.x() + 0.5), static_cast<int>(at.y() + 0.5))) {
            ++red;
        }
    }
    // Two of the eleven points may be missed without failing the test.
    EXPECT_GE(red, 9) << "red along the stroke at " << red << " of 11 points";

    XSheetFinder::inq_finder()->show_dialog();
    XSheetFindDialog* dialog = XSheetFinder::inq_finder()->inq_dialog();
    ASSERT_NE(dialog, nullptr);
    harness.process_events();
    const QImage shown = dialog->grab().toImage();
    ASSERT_FALSE(shown.isNull());
    std::set<QRgb> colours;
    // Samples every second pixel in both directions and collects the distinct colours. A dialog
    // filled with one flat colour would give 1, and more than 3 are required.
    for (int y = 0; y < shown.height(); y += 2) {
        for (int x = 0; x < shown.width(); x += 2) {
            colours.insert(shown.pixel(x, y));
        }
    }
    EXPECT_GT(colours.size(), 3U) << "the find dialog is blank";
    dialog->hide();
    // The second condition matters when there was no earlier panel: `before` is then null, yet the
    // global pointer must still be taken off `own_panel`, which dies with this function. If a
    // panel was already installed, neither condition holds and it stays in place.
    if (before != nullptr || panel == &own_panel) {
        ColourPanel_PBC::set_colour_panel(before);
    }
    app.terminated();
}

namespace {

// Whether a pixel within two pixels of a widget point became clearly darker
// from `before` to `now`: the band's thin grey line over the sheet.
bool darkened_near(const QImage& before, const QImage& now, const QPointF& at) {
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            const int x = static_cast<int>(at.x() + 0.5) + dx;
            const int y = static_cast<int>(at.y() + 0.5) + dy;
            // Bounds are checked against `now` only, so both images must have the same size, as
            // two grabs of an unchanged viewport do.
            if (x < 0 || y < 0 || x >= now.width() || y >= now.height()) {
                continue;
            }
            const QColor was = before.pixelColor(x, y);
            const QColor is = now.pixelColor(x, y);
            // Compares the sums of the three channels. White to a grey of 180 drops from 765 to
            // 540, which is 225 and counts; white to 220 drops by 105 and does not. A pixel that
            // gets lighter gives a negative difference.
            if ((was.red() + was.green() + was.blue()) - (is.red() + is.green() + is.blue()) >
                150) {
                return true;
            }
        }
    }
    return false;
}

// How many of the points along the rectangle's four sides became darker.
int band_points(const QImage& before, const QImage& now, GraphicCanvasView* view, const Vector2& a,
                const Vector2& b) {
    // Takes nine points on each side and leaves out the corners, which two sides share, so the
    // highest result is 36.
    int found = 0;
    for (int i = 1; i < 10; ++i) {
        const double t = i / 10.0;
        const Vector2 sides[] = {{a.x + t * (b.x - a.x), a.y},
                                 {a.x + t * (b.x - a.x), b.y},
                                 {a.x, a.y + t * (b.y - a.y)},
                                 {b.x, a.y + t * (b.y - a.y)}};
        for (const Vector2& p : sides) {
            found += darkened_near(before, now, view->canvas2widget(p)) ? 1 : 0;
        }
    }
    return found;
}

}  // namespace

TEST(ScribbleFindOnScreen, ARectangleEraseShowsItsBandWhileItIsDragged) {
    KRVAppTestHarness harness;
    OrvaneApp app;
    ASSERT_TRUE(harness.start(app));
    app.new_scene();
    XSheetWindow* window = app.inq_current_ui_scene()->inq_xsheet_window();
    window->add_notes_sub_column();
    auto* column = static_cast<Column*>(window->inq_xsheet()->inq_sub_column_list()->inq_last());
    auto* notes = dynamic_cast<DisplayNotesSubColumn*>(
        static_cast<SubColumn*>(column->inq_sub_column_list()->inq_last())->inq_display_graphic());
    ASSERT_NE(notes, nullptr);
    window->inq_frame_widget()->resize(700, 760);
    harness.process_events();
    harness.run_idle_pass();
    window->inq_xsheet_toolkit()->activate_tool(XSheetScribbleTool::kId);

    GraphicCanvasView* view = window->inq_mdi_frame()->inq_canvas_view();
    const KRVRectangle body = notes->inq_body();
    // The two opposite corners of the band, 50 wide and 120 high. The stroke drawn next runs from
    // (18, 40) to (30, 80) measured from the first corner, so it lies wholly inside.
    const Vector2 from(body.inq_left() + 12.0, body.inq_top() - 40.0);
    const Vector2 to(body.inq_left() + 62.0, body.inq_top() - 160.0);
    // A stroke inside the band, for the erase to take.
    harness.drag(view, Vector2(from.x + 18.0, from.y - 40.0), Vector2(from.x + 30.0, from.y - 80.0),
                 0, 6);
    harness.process_events();
    harness.run_idle_pass();
    auto* track = static_cast<NotesSubColumn*>(notes->inq_sub_column());
    // Proves that there is a stroke to erase, so that a count of zero at the end means something.
    ASSERT_EQ(track->inq_scribbles().count(), 1);
    // Grabbed after the stroke is drawn, so that only what the erase drag adds shows up as darker.
    const QImage before = view->viewport()->grab().toImage();

    // Passed with the press, both moves and the release. The stroke above was dragged with 0 in
    // its place and drew instead of erasing.
    const int control = 4;
    harness.press(view, from, control);
    harness.move_to(view, Vector2(from.x + 20.0, from.y - 50.0), control);
    harness.move_to(view, to, control);
    harness.process_events();
    // Grabbed between the last move and the release, while the band should still be showing.
    const QImage dragging = view->viewport()->grab().toImage();
    // At least 30 of the 36 sampled points must have darkened, which leaves room for a few misses.
    EXPECT_GE(band_points(before, dragging, view, from, to), 30)
        << "the band is not drawn while the pointer is held";

    harness.release(view, to, control);
    harness.process_events();
    harness.run_idle_pass();
    const QImage released = view->viewport()->grab().toImage();
    // Measured against the same picture from before the press, so a band left on screen would
    // again score near 36.
    EXPECT_LE(band_points(before, released, view, from, to), 2)
        << "the band stays on screen after the release";
    EXPECT_EQ(track->inq_scribbles().count(), 0) << "the stroke inside the band is not erased";
    // The label goes in holding "Undo " and comes back with the step's name added to it.
    KRVString label("Undo ");
    EXPECT_TRUE(app.can_undo(&label));
    EXPECT_EQ(label, KRVString("Undo erase scribble"));
    app.terminated();
}
