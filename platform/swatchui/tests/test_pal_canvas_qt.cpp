// The palette canvas on screen: real pixels in a view, the attribute editor
// dialog and drops of colours.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <filesystem>

#include "platform/drawstore/ztstore/CurrLColManager.h"
#include "platform/drawstore/ztstore/tests/PaletteFixtures.h"
#include "platform/krvlib/ChangeMngr.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/panelkit/GraphicCanvas_qt.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/panelkit/KRVColourWell_qt.h"
#include "platform/panelkit/KRVForm_qt.h"
#include "platform/panelkit/KRVMouseEvent.h"
#include "platform/panelkit/ScrollHandler.h"
#include "platform/swatchui/PalCanvas_qt.h"
#include "tests/fixtures/BuildPaths.h"

namespace {

// The model has five columns, so index 5 (Belt, magenta) falls at row 1, column 0 and index 6 at
// row 1, column 1; the cells after that stay empty. The tests rely on these places, so adding or
// reordering entries moves the pixels they read. A change manager passed in is handed to the
// model, which makes edits undoable.
MemoryModel seven_pal_canvas_qt(ChangeMngr* undo = nullptr) {
    return make_model({{0, "Skin", true, false, kRed},
                       {1, "Hair", true, false, kGreen},
                       {2, "Eyes", true, false, kBlue},
                       {3, "Coat", true, false, kBlack},
                       {4, "Shoe", true, false, kWhite},
                       {5, "Belt", true, false, kMagenta},
                       {6, "Line", false, true, kBlack}},
                      5, undo);
}

// The colour of the middle of a cell's swatch in an image of the view.
QColor swatch_pixel(const QImage& image, GraphicCanvasView* view, PalCanvas& canvas, int row,
                    int column) {
    // Half of the 22 pixel swatch plus its inset of 4 gives 11 + 4 = 15, the offset used for both
    // axes. It is subtracted from the top because canvas y grows upwards while widget y grows
    // downwards.
    const KRVRectangle cell = canvas.inq_cell_rect(row, column);
    // The swatch sits at the cell's top-left, inset 4 pixels, 22 wide.
    const QPointF p = view->canvas2widget(Vector2(cell.inq_left() + 15, cell.inq_top() - 15));
    // The widget point is used directly as an image pixel, so the image must be a one-to-one grab
    // of the same view's viewport, taken at its present size and scroll position.
    return image.pixelColor(p.toPoint());
}

}  // namespace

TEST(PalCanvasView, OnScreenSwatchesShowTheirColoursAndASelectionOutline) {
    KRVAppTestHarness harness;
    CurrLColManager manager;
    MemoryModel m = seven_pal_canvas_qt();
    PalCanvas canvas(&manager);
    canvas.init();
    canvas.set_palette(m.palette.get());
    // The caller owns the view that create_view returns. Declared after the canvas, it is
    // destroyed before it.
    std::unique_ptr<GraphicCanvasView> view(canvas.create_view());
    view->resize(680, 140);
    view->show();
    // Handling the pending show and resize events first lets reset_frame work from the view's real
    // size.
    harness.process_events();
    canvas.reset_frame();
    canvas.set_multiple_selection_allowed(true);
    // The press at the centre of row 0, column 1 selects Hair, the cell whose outline is sampled
    // below.
    KRVMouseEvent down(KRVMouseEvent::MouseDown, canvas.inq_cell_rect(0, 1).inq_centre());
    canvas.mouse_down(&down);
    harness.process_events();

    // The viewport is grabbed rather than the whole view, so that a frame or scroll bar does not
    // shift the pixels against the points from canvas2widget.
    QImage image = view->viewport()->grab().toImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(swatch_pixel(image, view.get(), canvas, 0, 0), QColor(255, 0, 0));
    EXPECT_EQ(swatch_pixel(image, view.get(), canvas, 0, 2), QColor(0, 0, 255));
    EXPECT_EQ(swatch_pixel(image, view.get(), canvas, 1, 0), QColor(255, 0, 255));
    // The empty cell beyond the seventh colour shows the clear colour.
    EXPECT_EQ(swatch_pixel(image, view.get(), canvas, 1, 3), QColor(255, 255, 255));
    // The selected cell is outlined in the selection blue, the others not.
    const KRVRectangle cell = canvas.inq_cell_rect(0, 1);
    // Samples 1.5 units above the bottom edge, halfway across the cell. That strip holds the
    // outline when the cell is selected and the clear colour when it is not.
    auto edge = [&](const KRVRectangle& c) {
        QPointF p = view->canvas2widget(Vector2(c.inq_centre().x, c.inq_bottom() + 1.5));
        return image.pixelColor(p.toPoint());
    };
    const QColor outline = edge(cell);
    // Two bounds instead of an exact shade. White would pass the blue bound with 255, so the bound
    // on red is what tells the outline from an unselected cell.
    EXPECT_GT(outline.blue(), 150);
    EXPECT_LT(outline.red(), 100);
    EXPECT_EQ(edge(canvas.inq_cell_rect(0, 3)), QColor(255, 255, 255));

    // A picture of its own per display: this test runs offscreen and on
    // screen, maybe at the same time, and one run must not read the file the
    // other is writing.
    const std::filesystem::path png = std::filesystem::path(
        celvan_test::build_path("test-output/swatchui/palette_canvas_" +
                                QGuiApplication::platformName().toStdString() + ".png"));
    std::filesystem::create_directories(png.parent_path());
    EXPECT_TRUE(KRVAppTestHarness::save_screenshot(view.get(), png.string()));
    EXPECT_GT(std::filesystem::file_size(png), 0u);
}

// A scripted answer stands in for the user: it is queued first, and mouse_down then opens the
// editor, runs the answer and returns once the dialog is done. The palette can therefore be
// checked straight after the press.
TEST(PalCanvasView, ADoubleClickEditsTheColourThroughTheScriptedEditor) {
    KRVAppTestHarness harness;
    ChangeMngr undo(10);
    CurrLColManager manager;
    MemoryModel m = seven_pal_canvas_qt(&undo);
    PalCanvas canvas(&manager);
    canvas.init();
    canvas.set_palette(m.palette.get());
    canvas.set_editable_flags(true, false, false);
    std::unique_ptr<GraphicCanvasView> view(canvas.create_view());
    view->resize(680, 140);
    canvas.reset_frame();
    const Vector2 at = canvas.inq_cell_rect(0, 0).inq_centre();

    struct Case {
        bool ok;
        int kind;
        VisualAttribute expected;
    };
    // The refused answer has to come first, because both cases work on the same palette: it
    // expects the original red, which the accepted answer then replaces with green.
    const Case cases[] = {
        {false, 1, VisualAttribute(VisualAttribute::constant, kRed)},
        {true, VisualAttribute::reg_over, VisualAttribute(VisualAttribute::reg_over, kGreen)},
    };
    for (const Case& k : cases) {
        // The answer fills in the kind and the colour in both cases, so the cancelled one proves
        // that values left in the form are dropped. Returning false cancels the dialog.
        harness.queue_dialog_answer([&](KRVForm& form) {
            form.set_index(PalCanvas::kind_id, k.kind);
            form.control<KRVColourWell>(PalCanvas::colour_id)->set_colour(kGreen);
            QWidget* dialog = form.window();
            dialog->show();
            harness.process_events();
            const std::filesystem::path png(
                celvan_test::build_path("test-output/swatchui/edit_colour.png"));
            // The picture is there to be looked at; whether it could be saved is not checked.
            KRVAppTestHarness::save_screenshot(dialog, png.string());
            dialog->hide();
            return k.ok;
        });
        // The last argument is the click count, and 2 makes this press a double click.
        KRVMouseEvent twice(KRVMouseEvent::MouseDown, at, 0, 2);
        canvas.mouse_down(&twice);
        EXPECT_EQ(harness.ui().inq_questions().back().title, KRVString("Edit Colour"));
        EXPECT_EQ(*m.palette->inq_mapping(0), k.expected);
    }
    // No end_update is called here, so the canvas itself must have closed the edit as a labelled
    // step.
    KRVString label;
    ASSERT_TRUE(undo.can_undo(&label));
    EXPECT_EQ(label, KRVString("Edit Colour"));
}

TEST(PalCanvasView, DroppedColoursPasteByNameAndOtherBytesAreRefused) {
    KRVAppTestHarness harness;
    CurrLColManager manager;
    MemoryModel from = seven_pal_canvas_qt();
    PalCanvas source(&manager);
    source.init();
    source.set_palette(from.palette.get());
    // Index 5 is Belt. The target below has Belt at index 9 and no index 5, so the colour can land
    // there by name alone.
    PalLColSet pick(from.tmpl.get());
    pick.add(5);
    source.select(pick);
    const std::vector<unsigned char> bytes = source.inq_selection_payload();
    ASSERT_FALSE(bytes.empty());

    MemoryModel into = make_model({{9, "Belt", true, false, kWhite}});
    PalCanvas target(&manager);
    target.init();
    target.set_palette(into.palette.get());
    std::unique_ptr<GraphicCanvasView> view(target.create_view());
    EXPECT_TRUE(target.init_dragdrop());
    EXPECT_FALSE(target.drop_payload(bytes));  // not editable yet
    target.set_editable_flags(true, false, false);
    // One extra byte after a valid payload is enough for the whole drop to be refused. The
    // unaltered bytes are accepted afterwards, which pins the refusal on that byte.
    std::vector<unsigned char> damaged = bytes;
    damaged.push_back(0);
    EXPECT_FALSE(target.drop_payload(damaged));
    EXPECT_EQ(into.palette->inq_mapping(9)->getOldColour(), kWhite);
    EXPECT_TRUE(target.drop_payload(bytes));
    EXPECT_EQ(into.palette->inq_mapping(9)->getOldColour(), kMagenta);
}

// Forty colours in five columns make eight rows, too many for a view 100 pixels high, so there is
// something to scroll.
TEST(PalCanvasView, TheScrollBarMovesByWholeRows) {
    KRVAppTestHarness harness;
    CurrLColManager manager;
    PalTemplate t(nullptr, nullptr);
    PalArrangeMap grid(5, nullptr);
    PalPalette palette(&grid, &t, nullptr, nullptr);
    for (int i = 0; i < 40; ++i) {
        t.add_lcol_info_no_undo(
            PalLColInfo(static_cast<uint8_t>(i), "C", VisAttAbility(true, false)));
        // Index 7, for example, goes to row 7 / 5 = 1, column 7 % 5 = 2.
        grid.place_no_undo(i, i / 5, i % 5);
        palette.set_mapping_no_undo(i, VisualAttribute(0, kRed));
    }
    PalCanvas canvas(&manager);
    canvas.init();
    canvas.set_palette(&palette);
    std::unique_ptr<GraphicCanvasView> view(canvas.create_view());
    view->resize(680, 100);
    view->show();
    harness.process_events();
    canvas.reset_frame();
    const double row = canvas.inq_height_for_one_row();
    EXPECT_NEAR(canvas.inq_area().inq_top(), 0, 1e-9);
    ScrollHandler* bars = canvas.inq_scroll_handler();
    ASSERT_NE(bars, nullptr);
    // The fractions include both ends and values that need not match a row boundary, so the canvas
    // has to snap them.
    for (double v : {0.37, 0.5, 0.91, 0.0, 1.0}) {
        bars->did_scroll(-1, v);
        const double top = canvas.inq_area().inq_top();
        // Dividing by the row height must give a whole number. Scrolled down by two rows, the top
        // is at -2 * row and the quotient is -2; it is never above 0, where the first row starts.
        EXPECT_NEAR(top / row, std::round(top / row), 1e-6) << v;
        EXPECT_LE(top, 1e-6) << v;
    }
}
