// The main palette window, the extra palette windows fixed to one palette
// and the event sink that routes stray keys and clipboard commands.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QRect>
#include <QWidget>

#include <filesystem>
#include <memory>
#include <vector>

#include "pigmora/app/FixedPalWin_qt.h"
#include "pigmora/app/MFCPalWin_qt.h"
#include "pigmora/app/MFCVPalWinForm_qt.h"
#include "pigmora/app/PGBrowserWindow_PBC.h"
#include "pigmora/app/PalWinEventSink.h"
#include "pigmora/app/PalWin_qt.h"
#include "pigmora/app/PaletteFns.h"
#include "platform/drawstore/ztstore/CurrLColManager.h"
#include "platform/drawstore/ztstore/LCol2VisAtt.h"
#include "platform/drawstore/ztstore/PalLColSet.h"
#include "platform/drawstore/ztstore/tests/PaletteFixtures.h"
#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/panelkit/KRVAutoUpdate.h"
#include "platform/panelkit/KRVColourWell_qt.h"
#include "platform/panelkit/KRVKeyEvent.h"
#include "platform/panelkit/KRVMouseEvent.h"
#include "platform/panelkit/KRVWindowManager.h"
#include "platform/swatchui/AttributeEditor_PBC.h"
#include "platform/swatchui/AttributeEditor_qt.h"
#include "platform/swatchui/CurrAttrEditor.h"
#include "platform/swatchui/PalCanvas_qt.h"
#include "tests/fixtures/BuildPaths.h"

namespace {

// Seven colours in palette order, which the tests lean on: select-all must give 7, and the
// screenshot test reads the swatches back in this order. The model keeps the palette; windows are
// handed only its raw pointer, so it has to outlive them.
MemoryModel seven() {
    MemoryModel m = make_model({{1, "Skin", true, true, kRed},
                                {2, "Hair", true, true, kGreen},
                                {3, "Eyes", true, true, kBlue},
                                {4, "Shoe", true, false, KRVColour(1, 1, 0)},
                                {5, "Belt", true, false, kMagenta},
                                {6, "Line", false, true, kBlack},
                                {7, "Tint", true, false, KRVColour(0, 1, 1)}},
                               5);
    // The title of an extra window starts with this name: "Skin" gives "Skin - Palette Window".
    m.palette->set_name_no_undo_redo("Skin");
    return m;
}

// A main palette window without a screen part.
class BarePalWin : public PalWin_PBC {
  public:
    // Drops its argument, as there is no widget here to scroll.
    void set_scroller(int) override {}
};

}  // namespace

// The sink finds the main window through the static accessors, so the test first deletes any that
// exists. That way the first key has to make one, and the later calls on the sink act on that same
// window.
TEST(PaletteWindows, EventSinkMakesTheWindowAndAnswersForIt) {
    KRVAppTestHarness harness;
    PalWin::delete_window();
    ASSERT_EQ(PalWin::inq_curr_window(), nullptr);
    PalWinEventSink sink;
    // A key released with a modifier is not the window's; it is made all
    // the same, so later keys find it.
    KRVKeyEvent with_modifier(60, KRVEvent::ControlMask);
    // False means the key was not taken. Making the window is a side effect of asking, which the
    // next lines check.
    EXPECT_FALSE(sink.key_up(&with_modifier));
    PalWin* window = PalWin::inq_curr_window();
    ASSERT_NE(window, nullptr);
    // Asking for the window once it exists returns the same one and does not make a second.
    EXPECT_EQ(PalWin::inq_window(), window);

    MemoryModel m = seven();
    window->set(m.palette.get());
    window->set_editable_flags(true, true, true);
    KRVEvent event(0, nullptr);
    // Nothing selected: nothing to cut or copy.
    EXPECT_FALSE(sink.copy(&event));
    EXPECT_FALSE(sink.cut(&event));
    // With nothing selected, a null event gets the same answer as a real one.
    EXPECT_FALSE(sink.cut(nullptr));
    window->select_all_colours();
    ASSERT_EQ(window->inq_selected_colours()->size(), 7);
    EXPECT_TRUE(sink.copy(&event));
    // Read before the delete key goes in. The check below only asks that the count has moved, not
    // by how much, so it does not depend on how many steps a deletion takes.
    const int changes = window->inq_selected_colours_change_count();
    KRVKeyEvent del(KRVKeyEvent::KeyDelete);
    EXPECT_TRUE(sink.key_up(&del));
    EXPECT_NE(window->inq_selected_colours_change_count(), changes);
    // The window was given a raw pointer into m, which dies at the end of this test, so the window
    // lets go of the palette first.
    window->set(nullptr, nullptr, nullptr);
    PalWin::delete_window();
}

// A null canvas must not cut the set-up short: the attribute editor still gets its source. The
// asserts stop the test before a missing editor or source would be dereferenced.
TEST(PaletteWindows, SystemPaletteWithoutCanvasStillAttachesTheEditor) {
    KRVAppTestHarness harness;
    BarePalWin window;
    window.init_syspal(nullptr);
    ASSERT_NE(window.inq_curr_attr_editor(), nullptr);
    const CurrLColSource* source = window.inq_curr_attr_editor()->inq_source();
    ASSERT_NE(source, nullptr);
    // It follows whatever group is active and answers no palette here.
    CurrLColManager::inq_sysmanager()->set_active_group(4);
    // The source was fetched before the group changed, so it can answer 4 only by looking the
    // active group up when asked, not by keeping the one it started with.
    EXPECT_EQ(source->inq_selection_group(), 4);
    EXPECT_EQ(source->inq_palette4readwrite(), nullptr);
    // The manager is reached through a static call, so group 4 could otherwise carry over into
    // later tests.
    CurrLColManager::inq_sysmanager()->set_active_group(0);
}

TEST(PaletteWindows, ClosingTheMainWindowOnlyHidesIt) {
    KRVAppTestHarness harness;
    PalWin* window = PalWin::inq_window();
    window->order_to_front();
    // Showing and closing go through Qt's event queue, so pending events are run before visibility
    // is read.
    harness.process_events();
    ASSERT_TRUE(window->inq_is_visible());
    window->inq_pal_frame()->close();
    harness.process_events();
    EXPECT_FALSE(window->inq_is_visible());
    // The same pointer comes back, so the close neither destroyed the window nor had it replaced.
    // Only delete_window ends it.
    EXPECT_EQ(PalWin::inq_window(), window);
    PalWin::delete_window();
}

TEST(PaletteWindows, TheMainWindowJoinsTheIdlePassAndTheLayoutsAndLeavesBoth) {
    KRVAppTestHarness harness;
    PalWin* window = PalWin::inq_window();
    EXPECT_EQ(window->inq_layout_name(), KRVString("PalWin"));
    EXPECT_TRUE(KRVAutoUpdate::inq_system_auto_update()->inq_is_registered(window));
    EXPECT_TRUE(KRVWindowManager::inq_sys_manager()->inq_is_registered(window));
    PalWin::delete_window();
    EXPECT_EQ(PalWin::inq_curr_window(), nullptr);
    // The deleted window's pointer is no longer good to ask about, so the count is read instead.
    // It is 0 only if nothing else has joined the idle pass during this test.
    EXPECT_EQ(KRVAutoUpdate::inq_system_auto_update()->inq_count(), 0u);
}

TEST(PaletteWindows, ExtraWindowsKeepTheirPaletteAndSelection) {
    KRVAppTestHarness harness;
    MemoryModel m = seven();
    MemoryModel other = make_model({{1, "Cap", true, true, kBlue}});
    // The windows put themselves on this list when built and take themselves off when destroyed.
    // It is declared before them, so it is destroyed after them, and they never reach into a dead
    // list.
    std::vector<KRVWindow*> owners;
    auto first = std::make_unique<FixedPalWin>(&owners, m.palette.get());
    auto second = std::make_unique<FixedPalWin>(&owners, m.palette.get());
    EXPECT_EQ(owners, (std::vector<KRVWindow*>{first.get(), second.get()}));
    EXPECT_EQ(first->inq_title(), KRVString("Skin - Palette Window"));
    // No show call comes before this: building the window is enough to put it on screen.
    EXPECT_TRUE(first->inq_is_visible());

    // Each has a group of its own, its own map over the one palette.
    EXPECT_NE(first->inq_selection_group(), second->inq_selection_group());
    EXPECT_GT(first->inq_selection_group(), 0);
    EXPECT_EQ(first->inq_selection_group(), first->inq_own_selection_group());
    ASSERT_NE(first->inq_lcol2visatt(), nullptr);
    // Two maps, yet both windows show the one palette. Sharing a map would tie their selections
    // together, which the select-all below would reveal as 7 in both instead of 7 and 0.
    EXPECT_NE(first->inq_lcol2visatt(), second->inq_lcol2visatt());
    EXPECT_EQ(first->inq_lcol2visatt()->inq_palette_for(m.tmpl.get()), m.palette.get());

    first->select_all_colours();
    EXPECT_EQ(first->inq_selected_colours()->size(), 7);
    EXPECT_EQ(second->inq_selected_colours()->size(), 0);

    // A click in a window makes its group the active one.
    for (FixedPalWin* window : {second.get(), first.get()}) {
        // The second window goes first and the first one last, so the active group has to change
        // on both passes. A group left over from the other window would fail the check.
        PalCanvas_PBC* canvas = window->inq_pal_canvas();
        KRVMouseEvent down(KRVMouseEvent::MouseDown, canvas->inq_cell_rect(0, 1).inq_centre());
        canvas->mouse_down(&down);
        KRVMouseEvent up(KRVMouseEvent::MouseUp, canvas->inq_cell_rect(0, 1).inq_centre());
        canvas->mouse_up(&up);
        EXPECT_EQ(CurrLColManager::inq_sysmanager()->inq_active_group(),
                  window->inq_own_selection_group());
    }
    // It had no selection before the loop. The click on row 0, column 1 selected one colour, and
    // the later click in the first window did not disturb it.
    EXPECT_EQ(second->inq_selected_colours()->size(), 1);

    // The main window showing another palette changes nothing here.
    PalWin::inq_window()->set(other.palette.get());
    EXPECT_EQ(first->inq_palette(), m.palette.get());

    // Deleting one takes it off its owner's list; the other stays.
    first.reset();
    EXPECT_EQ(owners, std::vector<KRVWindow*>{second.get()});
    EXPECT_EQ(second->inq_selected_colours()->size(), 1);
    second.reset();
    EXPECT_TRUE(owners.empty());

    // Without a palette the window is empty and titled plainly.
    FixedPalWin empty(nullptr, nullptr);
    EXPECT_EQ(empty.inq_palette(), nullptr);
    EXPECT_EQ(empty.inq_title(), KRVString("Palette Window"));
    // The main window still points at the other model's palette, which is destroyed when this test
    // ends, so it is emptied before it is deleted.
    PalWin::inq_window()->set(nullptr, nullptr, nullptr);
    PalWin::delete_window();
}

TEST(PaletteWindows, BrowsersPassDisplaySettingsToTheirWindowsAndDeleteThem) {
    KRVAppTestHarness harness;
    MemoryModel m = seven();
    PGBrowserWindow_PBC* browsers[2] = {
        PaletteFns::get_window(nullptr, nullptr, nullptr, 1, 1, false, false, false),
        PaletteFns::get_window(nullptr, nullptr, nullptr, 1, 1, false, false, false)};
    std::vector<FixedPalWin*> extras;
    for (PGBrowserWindow_PBC* browser : browsers) {
        for (int i = 0; i < 2; ++i) {
            // Not deleted here: the browser whose list the window joins becomes its owner. Entries
            // 0 and 1 of extras belong to the first browser, 2 and 3 to the second.
            extras.push_back(new FixedPalWin(&browser->inq_owned_windows(), m.palette.get()));
        }
    }
    for (PGBrowserWindow_PBC* browser : browsers) {
        browser->set_rows_text(3);
        browser->set_display_option(2);
    }
    for (FixedPalWin* extra : extras) {
        // The values were set on the browsers only, so finding 3 and 2 here shows that they were
        // passed on to the windows on their lists.
        EXPECT_EQ(extra->inq_rows_text(), 3);
        EXPECT_EQ(extra->inq_va_display_options(), 2);
    }
    // The browser takes its windows with it; the others' stay.
    delete extras[0];
    // The window took itself off the list, leaving one. Without that, the browser's own deletion
    // just below would delete it a second time.
    EXPECT_EQ(browsers[0]->inq_owned_windows().size(), 1u);
    delete browsers[0];
    // From here the first two pointers in extras are dangling; only the second browser's two
    // windows are still alive.
    EXPECT_EQ(browsers[1]->inq_owned_windows().size(), 2u);
    delete browsers[1];
}

TEST(PaletteWindows, OffscreenGrabShowsTwoRowsOfSwatches) {
    KRVAppTestHarness harness;
    MemoryModel m = seven();
    FixedPalWin window(nullptr, m.palette.get());
    // Fixes the layout the checks below count on: seven colours in five columns fill one row of 5
    // and leave 2 in the next, so two rows.
    window.set_number_columns(5);
    QWidget* frame = window.inq_frame_widget();
    ASSERT_NE(frame, nullptr);
    frame->resize(1000, 300);
    harness.process_events();
    auto* canvas = dynamic_cast<PalCanvas*>(window.inq_pal_canvas());
    ASSERT_NE(canvas, nullptr);
    GraphicCanvasView* view = canvas->inq_view();
    ASSERT_NE(view, nullptr);
    // The canvas is laid out again after the resize, and the events that follow let the view
    // repaint before any pixel is read.
    canvas->reset_frame();
    harness.process_events();
    EXPECT_EQ(canvas->inq_num_rows(), 2);

    const std::filesystem::path png(
        celvan_test::build_path("test-output/pigmora/palette_window.png"));
    std::filesystem::create_directories(png.parent_path());
    ASSERT_TRUE(KRVAppTestHarness::save_screenshot(view, png.string().c_str()));
    // The saved file is read back only to show that it is a readable image. The colours below come
    // from a separate grab of the viewport, whose pixels match the widget coordinates that
    // canvas2widget gives.
    QImage image(QString::fromStdString(png.string()));
    ASSERT_FALSE(image.isNull());
    const QImage viewport = view->viewport()->grab().toImage();
    // Samples a point 15 units in from the cell's left and top edges, clear of its border. Canvas
    // y grows upwards, so going down into the cell means subtracting: a cell with left 100 and top
    // 50 is read at (115, 35).
    auto swatch = [&](int row, int column) {
        const KRVRectangle cell = canvas->inq_cell_rect(row, column);
        const QPointF p = view->canvas2widget(Vector2(cell.inq_left() + 15, cell.inq_top() - 15));
        return viewport.pixelColor(p.toPoint());
    };
    // Cells run along a row first, so a colour's index is row * 5 + column. Row 1, column 1 is
    // index 6, the seventh colour "Tint", whose (0, 1, 1) shows as (0, 255, 255). Index 7 is past
    // the last colour, so that cell must be plain white.
    const struct {
        int row, column;
        QColor colour;
    } cells[] = {{0, 0, QColor(255, 0, 0)},   {0, 1, QColor(0, 255, 0)},
                 {0, 2, QColor(0, 0, 255)},   {0, 3, QColor(255, 255, 0)},
                 {0, 4, QColor(255, 0, 255)}, {1, 0, QColor(0, 0, 0)},
                 {1, 1, QColor(0, 255, 255)}, {1, 2, QColor(255, 255, 255)}};
    for (const auto& c : cells) {
        EXPECT_EQ(swatch(c.row, c.column), c.colour) << c.row << "," << c.column;
    }
}

TEST(PaletteWindows, FormKeepsStripHeightAndBoxWidthWhenResized) {
    KRVAppTestHarness harness;
    MemoryModel m = seven();
    PalWin* main_window = PalWin::inq_window();
    FixedPalWin extra(nullptr, m.palette.get());
    // The two kinds of window share one form but show different parts of it: the main window has
    // the system palette strip, an extra one has the as-document control instead.
    const struct {
        const char* name;
        MFCPalWin* frame;
        bool system_strip;
        bool as_document;
    } cases[] = {{"main", main_window->inq_pal_frame(), true, false},
                 {"extra", extra.inq_pal_frame(), false, true}};
    for (const auto& c : cases) {
        ASSERT_NE(c.frame, nullptr) << c.name;
        MFCVPalWinForm* form = c.frame->inq_form();
        ASSERT_NE(form, nullptr) << c.name;
        c.frame->show();
        QWidget* strip = form->inq_control(MFCVPalWinForm::system_palette_id);
        QWidget* canvas = form->inq_control(MFCVPalWinForm::palette_canvas_id);
        QWidget* box = form->inq_control(MFCVPalWinForm::attribute_box_id);
        // isVisibleTo asks whether the control would show if the form did, so the answer does not
        // depend on the window being on screen yet.
        EXPECT_EQ(form->inq_control(MFCVPalWinForm::as_document_id)->isVisibleTo(form),
                  c.as_document)
            << c.name;
        EXPECT_EQ(strip->isVisibleTo(form), c.system_strip) << c.name;
        EXPECT_EQ(canvas->objectName(), QString("Palette Canvas")) << c.name;
        // Starting from 0, the first size only needs a canvas with some height; the second, 200
        // taller, has to give it more than the first did.
        int last_canvas_height = 0;
        for (const QSize size : {QSize(600, 300), QSize(900, 500)}) {
            c.frame->resize(size);
            harness.process_events();
            // Where the strip is hidden its height says nothing about the layout, so it is checked
            // only where it shows.
            if (c.system_strip) {
                EXPECT_EQ(strip->height(), MFCVPalWinForm::system_strip_height) << c.name;
            }
            EXPECT_EQ(box->width(), MFCVPalWinForm::attribute_box_width) << c.name;
            // The box follows the right edge; the canvas takes the rest.
            EXPECT_GE(box->geometry().right(), form->width() - 10) << c.name;
            EXPECT_GT(canvas->height(), last_canvas_height) << c.name;
            // Strictly less: the canvas has to end before the box begins, without sharing even one
            // column of pixels.
            EXPECT_LT(canvas->geometry().right(), box->geometry().left()) << c.name;
            last_canvas_height = canvas->height();
        }
    }
    PalWin::delete_window();
}

// At the size a palette window opens with, the palette's first two columns
// are whole (a colour selected in the right one shows its whole outline),
// and the selected attribute's name, kind and colour are not cut by the
// box's edge.
TEST(PaletteWindows, TheDefaultSizeShowsTwoWholeColumnsAndTheWholeAttributeEditor) {
    KRVAppTestHarness harness;
    MemoryModel m = seven();
    PalWin* main_window = PalWin::inq_window();
    // The main window has to be given the palette, while an extra window takes it when built.
    main_window->set(m.palette.get());
    FixedPalWin extra(nullptr, m.palette.get());
    const struct {
        const char* name;
        VPalWin_PBC* window;
        MFCPalWin* frame;
    } cases[] = {{"main", main_window, main_window->inq_pal_frame()},
                 {"extra", &extra, extra.inq_pal_frame()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.frame, nullptr);
        // Shown without a resize, so what is measured below is the size the window opens with.
        c.frame->show();
        harness.process_events();
        auto* canvas = dynamic_cast<PalCanvas*>(c.window->inq_pal_canvas());
        ASSERT_NE(canvas, nullptr);
        GraphicCanvasView* view = canvas->inq_view();
        // Row 0, column 1 (the right one) selected: its outline's right edge.
        const KRVRectangle right_cell = canvas->inq_cell_rect(0, 1);
        // The point lies 1.5 units inside the right edge, where the selection outline runs, and is
        // turned into widget pixels. In a viewport 200 wide the pixels run from 0 to 199, so an x
        // of 200 would already be cut off.
        const QPointF right_edge =
            view->canvas2widget(Vector2(right_cell.inq_right() - 1.5, right_cell.inq_top() - 15));
        EXPECT_LT(right_edge.x(), view->viewport()->width()) << "the right column is whole";
        if (c.window == main_window) {
            PalCanvas_PBC* strip = main_window->inq_syspal_canvas();
            auto* strip_view = dynamic_cast<GraphicCanvasView*>(strip->inq_partner());
            ASSERT_NE(strip_view, nullptr);
            // Compared as a width rather than through a cell's position: the strip needs room for
            // two columns of its own size, which need not match the palette canvas.
            EXPECT_GE(strip_view->viewport()->width(), 2 * strip->inq_width_for_one_column())
                << "the system palette's two colours are whole";
        }
        auto* editor = dynamic_cast<AttributeEditor*>(c.window->inq_attr_editor());
        ASSERT_NE(editor, nullptr);
        QWidget* box = c.frame->inq_form()->inq_control(MFCVPalWinForm::attribute_box_id);
        // Leaves out the box's frame, so a control lying under the border counts as cut.
        const QRect inside = box->contentsRect();
        const QWidget* controls[] = {editor->inq_kind_control(), editor->inq_colour_control()};
        for (const QWidget* control : controls) {
            // A widget's own position is relative to its direct parent, and the control may sit
            // several levels below the box, so its corner is mapped into the box's coordinates
            // before the two are compared.
            const QRect at(control->mapTo(box, QPoint(0, 0)), control->size());
            EXPECT_TRUE(inside.contains(at))
                << control->metaObject()->className() << " at " << at.x() << "," << at.y() << " "
                << at.width() << "x" << at.height() << " in a box of " << inside.width();
            // Lying inside the box is not enough: a layout short of room can squeeze a control
            // until its text is clipped, so it must also have the width it asks for.
            EXPECT_GE(control->width(), control->sizeHint().width())
                << control->metaObject()->className() << " is cut";
        }
    }
    PalWin::delete_window();
}
