// The shot's second stage, in Pigmora: the colour model given its colours,
// the level opened and given the model, every drawing painted and inked
// (the open one closed with Gap Fix first), saved and exported as TIFFs.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <cstdlib>
#include <string>

#include "pigmora/app/PGActionTable.h"
#include "pigmora/app/PGBrowserWindow_PBC.h"
#include "pigmora/app/PGBrowserWindow_qt.h"
#include "pigmora/app/PGDoc.h"
#include "pigmora/app/PalWin_qt.h"
#include "pigmora/app/PigmoraApp_qt.h"
#include "pigmora/app/PigmoraCommandTable.h"
#include "pipeline/tests/ShotStages.h"
#include "platform/drawstore/ztstore/CurrLColManager.h"
#include "platform/drawstore/ztstore/DrawingList.h"
#include "platform/drawstore/ztstore/PalPalette.h"
#include "platform/drawstore/ztstore/PalTemplate.h"
#include "platform/drawstore/ztstore/TemplateColour.h"
#include "platform/drawstore/ztstore/VisualAttribute.h"
#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/panelkit/KRVColourWell_qt.h"
#include "platform/panelkit/KRVFormDialog_qt.h"
#include "platform/panelkit/KRVForm_qt.h"
#include "platform/pgfvui/DisplayDraw.h"
#include "platform/swatchui/PalCanvas_PBC.h"
#include "platform/swatchui/PalCanvas_qt.h"
#include "zteditdrawui/tools/ZtDrawCanvas.h"
#include "zteditdrawui/tools/ZtDrawToolkit.h"
#include "zteditdrawui/tools/ZtDrawWindow_qt.h"

namespace fs = std::filesystem;

namespace {

using C = PigmoraCommandTable;
using Kit = ZtDrawToolkit;

// Makes the process's QApplication if there is none yet. QApplication keeps references to argc and
// argv for its whole life, so both are static rather than locals that would die on return. A
// second call finds the instance and does nothing.
void ensure_qt() {
    if (QCoreApplication::instance() == nullptr) {
        static int argc = 1;
        static char name[] = "pipeline_tests";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
}

// Drives the painting and palette windows through simulated input. It holds references, so the
// harness and the app must outlive it. The windows and canvases are looked up afresh on each call
// rather than stored, so the helpers follow whichever window is current once a document is closed
// and another opened.
struct Painter {
    KRVAppTestHarness& harness;
    PigmoraApp_PBC& app;

    // Called after each input, so that pending events and idle work are dealt with before the test
    // reads any state that depends on them.
    void settle() {
        harness.process_events();
        harness.run_idle_pass();
        harness.run_idle_pass();
    }
    static ZtDrawWindow* window() { return ZtDrawWindow::inq_curr_window(); }
    static ZtDrawCanvas* canvas() { return window()->inq_drawcanvas(); }
    static GraphicCanvasView* view() {
        return dynamic_cast<GraphicCanvasView*>(canvas()->inq_partner());
    }
    static Kit* toolkit() { return dynamic_cast<Kit*>(window()->inq_zt_toolkit()); }
    // The middle of a page pixel, on the painting canvas. Pages count rows
    // from the top, drawings from the bottom.
    static Vector2 at(shot::Spot s) {
        // The row is flipped first: page row 0 becomes drawing row height - 1, and the last page
        // row becomes 0. Two opposite corners of the pixel are then mapped to the canvas and
        // averaged, which hits its middle at the display's current scale. For x = 62 the corners
        // are 62 and 63.
        DisplayDraw* dd = canvas()->inq_displaydraw();
        const int y = shot::height - 1 - s.y;
        return (dd->draw2canvas(IntVector2(s.x, y)) + dd->draw2canvas(IntVector2(s.x + 1, y + 1))) /
               2.0;
    }
    static PalCanvas_PBC* palette_canvas() { return PalWin::inq_window()->inq_pal_canvas(); }
    static GraphicCanvasView* palette_view() {
        return dynamic_cast<GraphicCanvasView*>(palette_canvas()->inq_partner());
    }
    // A click on the palette window's cell: its colour becomes the current
    // one.
    void pick_colour(int column) {
        // Cells are taken from row 0 of the palette. The test fills columns 1 to 4 and leaves
        // column 0 alone.
        harness.click(palette_view(), palette_canvas()->inq_cell_rect(0, column).inq_centre());
        settle();
    }
    // Returns void because ASSERT_TRUE can only be used in a void function. The tool is activated
    // before the click, since the click acts with the tool that is current.
    void click_with(int tool, shot::Spot s) {
        ASSERT_TRUE(toolkit()->activate_tool(tool));
        harness.click(view(), at(s));
        settle();
    }
    // Settles first so that the menu item's text reflects the last stroke. The caller reads it to
    // learn which kind of edit was recorded.
    std::string undo_text() {
        settle();
        return app.inq_menu_item_text(C::id_undo).c_str();
    }
};

}  // namespace

TEST(ShotStage, Pigmora) {
    // PaperToFrames sets this variable for the child process it starts. A skip exits with status 0
    // too, so the parent also looks for the test's OK line in the output.
    const char* root_env = std::getenv("CELVAN_SHOT");
    if (root_env == nullptr) {
        GTEST_SKIP() << "a stage of PaperToFrames; it runs inside that test";
    }
    const fs::path root(root_env);
    ensure_qt();
    KRVAppTestHarness harness;
    PigmoraApp app;
    ASSERT_TRUE(harness.start(app));
    shot::ShotHand hand;
    // The previous services are kept so that they can be put back before hand, a local, goes out
    // of scope.
    KRVUIServices* before = KRVUIServices::set_ui_services(&hand);
    Painter p{harness, app};

    // File > Open the colour model, chosen in the panel.
    hand.queue_hand(shot::typed_path(shot::model(root)));
    ASSERT_TRUE(harness.choose_menu_item(C::id_open));
    p.settle();
    PGBrowserWindow_PBC* browser = PGBrowserWindow_PBC::inq_curr_window();
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->inq_doc()->inq_file()->inq_string_value("Name"), KRVString("Bounce"));

    // In the palette window, a double-click on an empty cell makes a new
    // colour there; a double-click on the colour opens "Edit Colour", where
    // the colour well takes its colour and OK applies it.
    const shot::Rgb colours[] = {shot::left_colour, shot::right_colour, shot::square_colour,
                                 shot::ink_colour};
    PalPalette* palette = browser->inq_curr_palette();
    ASSERT_NE(palette, nullptr);
    ASSERT_NE(p.palette_view(), nullptr);
    // The palette index of each colour, in the order of the colours array; -1 until its cell is
    // filled. The painting loop later compares the current colour with these.
    int made[4] = {-1, -1, -1, -1};
    // Colour i goes into column i + 1: the square's colour is entry 2 and lands in column 3. The
    // strokes further down rely on the same offset.
    for (int i = 0; i < 4; ++i) {
        const Vector2 cell = p.palette_canvas()->inq_cell_rect(0, i + 1).inq_centre();
        harness.double_click(p.palette_view(), cell);
        p.settle();
        made[i] = p.palette_canvas()->inq_index_at(0, i + 1);
        ASSERT_GE(made[i], 0) << "a new colour in cell " << i + 1;
        const shot::Rgb c = colours[i];
        // Set only if the queued answer ran and found the form, so a dialog that never opened
        // fails the assertion below. The lambda holds a reference to this local, so it has to run
        // within this pass of the loop.
        bool edited = false;
        hand.queue_dialog_answer([c, &edited](KRVModalDialog& dialog) {
            KRVForm* form = KRVFormDialog::form_of(dialog);
            if (form == nullptr) {
                return false;
            }
            form->control<KRVColourWell>(PalCanvas::colour_id)
                ->set_colour(KRVColour(c.r / 255.0, c.g / 255.0, c.b / 255.0));
            edited = true;
            return true;
        });
        harness.double_click(p.palette_view(), cell);
        p.settle();
        ASSERT_TRUE(edited) << "Edit Colour for cell " << i + 1;
        const VisualAttribute* shown = palette->inq_mapping(made[i]);
        ASSERT_NE(shown, nullptr);
        // Exact equality works because both sides come from the same division by 255, where a
        // component of 255 gives 1.0.
        EXPECT_EQ(shown->getOldColour(), KRVColour(c.r / 255.0, c.g / 255.0, c.b / 255.0));
    }
    // File > Save (Ctrl+S), File > Close.
    ASSERT_TRUE(harness.press_key("Ctrl+S"));
    p.settle();
    ASSERT_TRUE(harness.choose_menu_item(C::id_close));
    p.settle();

    // File > Open the level; in its browser, the Models button's menu >
    // Add Model... the model.
    hand.queue_hand(shot::typed_path(shot::level(root)));
    ASSERT_TRUE(harness.choose_menu_item(C::id_open));
    p.settle();
    // Fetched again because the earlier pointer was to the browser of the model, which has since
    // been closed.
    browser = PGBrowserWindow_PBC::inq_curr_window();
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->inq_doc()->inq_file()->inq_string_value("Name"), KRVString("B"));
    hand.queue_hand(shot::typed_path(shot::model(root)));
    auto* level_browser = dynamic_cast<PGBrowserWindow*>(browser);
    ASSERT_NE(level_browser, nullptr);
    QPushButton* models = level_browser->inq_actions_button();
    ASSERT_EQ(models->text().toStdString(), "Models");
    models->click();
    QMenu* menu = level_browser->inq_action_menu(false);
    ASSERT_TRUE(menu->isVisible()) << "the Models menu pops up";
    // Found by its visible text, so renaming the menu entry breaks this step; with no match the
    // pointer stays null and the assertion stops the test.
    QAction* add_model = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->text() == "Add Model...") {
            add_model = action;
        }
    }
    ASSERT_NE(add_model, nullptr);
    ASSERT_TRUE(add_model->isEnabled());
    // The popup has shown that it opens; it is hidden and the action triggered directly, which
    // brings up the panel answered by the path queued above.
    menu->hide();
    add_model->trigger();
    p.settle();
    // The whole list is compared, in order: the model opened, the level opened, the model added.
    // An extra recorded panel would fail it as well.
    EXPECT_EQ(hand.inq_shown(), (std::vector<std::string>{"Open", "Open", "Add Model"}));
    const DrawingList* list = browser->inq_doc()->inq_drawing_list();
    ASSERT_EQ(list->size(), shot::drawings);

    // Each drawing in turn: the areas filled, the outline inked, then
    // Drawing > Next.
    CurrLColManager* current = CurrLColManager::inq_sysmanager();
    for (int n = 1; n <= shot::drawings; ++n) {
        SCOPED_TRACE("drawing " + std::to_string(n));
        // Drawings are numbered from 1 and the list from 0, so drawing 1 is entry 0. This also
        // confirms that the last Drawing > Next moved on by exactly one.
        ASSERT_EQ(p.canvas()->inq_shown_id(), list->inq_id(n - 1));
        ASSERT_NE(p.canvas()->inq_displaydraw(), nullptr);
        // The gap has to be closed before the fills, or the right part's paint would run out
        // through the open outline. The drag follows page row 8 from x = 62 to x = 80, across the
        // opening.
        if (n == shot::gapped) {
            ASSERT_TRUE(p.toolkit()->activate_tool(Kit::gap_fix));
            harness.drag(p.view(), p.at({62, 8}), p.at({80, 8}), 0, 8);
            p.settle();
            EXPECT_EQ(p.window()->inq_status_message().toStdString(), "Gap Fix closed 1 gap");
        }
        // The colour field indexes colours and made, while the palette column is one more: {2,
        // fill_paint, ...} clicks column 3 and expects made[2] to be current.
        const struct {
            int colour;
            int tool;
            shot::Spot spot;
        } strokes[] = {
            {0, Kit::fill_paint, shot::left_area(n)},
            {1, Kit::fill_paint, shot::right_area(n)},
            {2, Kit::fill_paint, shot::square_area(n)},
            {3, Kit::ink, shot::outline(n)},
        };
        for (const auto& s : strokes) {
            p.pick_colour(s.colour + 1);
            // Checked before the click, so a missed palette cell is reported here and not as a
            // wrong colour in the rendered frames.
            ASSERT_EQ(current->inq_currlcol().inq_index(), made[s.colour]);
            p.click_with(s.tool, s.spot);
            EXPECT_EQ(p.undo_text(), s.tool == Kit::ink ? "Undo Ink" : "Undo Paint");
        }
        // The last drawing has no next one, so six drawings take five steps.
        if (n < shot::drawings) {
            ASSERT_TRUE(harness.choose_menu_item(C::id_next));
            p.settle();
        }
    }

    // File > Save (Ctrl+S), then File > Save Document as TIFFs.
    ASSERT_TRUE(harness.press_key("Ctrl+S"));
    p.settle();
    hand.queue_save_answer(KRVString(shot::exported(root).string()));
    ASSERT_TRUE(harness.choose_menu_item(C::id_save_document_tiffs));
    p.settle();
    EXPECT_EQ(p.window()->inq_status_message().toStdString(), "Saved 6 drawings in B.seq");
    // Each exported file is named after the level, "B", and the drawing's number, with no
    // extension: B_1 to B_6. The Orvane stage imports its images from this folder.
    for (int n = 1; n <= shot::drawings; ++n) {
        EXPECT_TRUE(fs::exists(shot::exported(root) / ("B_" + std::to_string(n)))) << n;
    }
    // Put back before the app shuts down, so that nothing in the shutdown goes through hand.
    KRVUIServices::set_ui_services(before);
    EXPECT_TRUE(app.about_to_terminate());
    app.terminated();
}
