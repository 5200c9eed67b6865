// What the painting window tells the painter after Autofill and Gap Fix,
// worked as a painter works them (menu, keys, drags on the painting
// canvas), and that neither records a step when it changed nothing.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "pigmora/app/PigmoraApp_PBC.h"
#include "pigmora/app/PigmoraCommandTable.h"
#include "pigmora/app/tests/AppTestFixtures.h"
#include "platform/drawstore/pgstore/CurrDrawMngr.h"
#include "platform/drawstore/ztstore/CurrLColManager.h"
#include "platform/drawstore/ztstore/DrawPalListUtils.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/drawstore/ztstore/PalLColInfo.h"
#include "platform/drawstore/ztstore/PalTemplate.h"
#include "platform/drawstore/ztstore/RefDrawing.h"
#include "platform/drawstore/ztstore/RegionLyrROInterface.h"
#include "platform/drawstore/ztstore/SysTempCol.h"
#include "platform/drawstore/ztstore/VisAttAbility.h"
#include "platform/drawstore/ztstore/tests/DrawingFixtures.h"
#include "platform/krvlib/ChangeMngr.h"
#include "platform/krvlib/KRVFile.h"
#include "platform/krvlib/KRVFileReference.h"
#include "platform/krvlib/KRVFileReferenceList.h"
#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/pgfvui/DisplayDraw.h"
#include "tests/fixtures/ScratchFolder.h"
#include "zteditdrawui/tools/ZtDrawCanvas.h"
#include "zteditdrawui/tools/ZtDrawToolkit.h"
#include "zteditdrawui/tools/ZtDrawWindow_qt.h"

namespace fs = std::filesystem;

namespace {

using C = PigmoraCommandTable;
using Kit = ZtDrawToolkit;
using Lines = std::function<bool(int, int)>;

// 80 x 60: a square outline from (10, 10) to (50, 50), and the row y = 55
// from x = 2 to 77 broken by two-pixel gaps at x = 20 and x = 50.
bool square_and_gapped_row(int x, int y) {
    // The box test comes first, since x == 10 on its own would match a whole column. (10, 30) is
    // on the outline, while (30, 30) passes the box test but lies on no edge, so it stays paper.
    const bool square =
        x >= 10 && x <= 50 && y >= 10 && y <= 50 && (x == 10 || x == 50 || y == 10 || y == 50);
    // Columns 2 to 77 are 76 pixels; leaving out 20, 21, 50 and 51 gives 72. At y = 55 the row is
    // clear of the square, whose lowest line is y = 50, so fixing the row leaves the square alone.
    const bool row = y == 55 && x >= 2 && x <= 77 && x != 20 && x != 21 && x != 50 && x != 51;
    return square || row;
}

// A level "<name>.lvl" of processed 80 x 60 drawings "<name> 1", ... drawn
// by lines.
fs::path write_level_painter_messages(const fs::path& folder, const char* name, int count,
                                      const Lines& lines) {
    const fs::path level = folder / (std::string(name) + ".lvl");
    KRVFile file(KRVString(level.c_str()));
    file.set_string_value("Name", name);
    KRVFileReferenceList refs;
    for (int i = 1; i <= count; ++i) {
        const fs::path path = level / (std::to_string(i) + ".drw");
        auto* image = new AlignedImage(make_grey_pixmap(80, 60, lines), true, test_alignment());
        RefDrawing drawing(&image, new KRVFile(KRVString(path.c_str()), false, false), nullptr,
                           nullptr);
        drawing.set_name(KRVString((std::string(name) + " " + std::to_string(i)).c_str()));
        drawing.set_dirty(true);
        // A failed save is reported but does not stop the loop, and the path is returned
        // regardless.
        EXPECT_TRUE(drawing.save());
        refs.add(KRVFileReference(file, KRVFile(KRVString(path.c_str())), "Drawings"));
    }
    // The list is stored only after the loop, so the saved level names its drawings in the order 1
    // to count.
    file.set_reference_list_value("Drawings", refs);
    EXPECT_TRUE(file.save_kvd());
    return level;
}

// Fixture that starts the program on a fresh two-drawing level for each test. Both drawings have
// the same lines, so paint put in the square of one has a matching square in the other. The
// helpers settle the program before they read a message or a menu, because a test would otherwise
// see the state from before its last action.
class PainterMessages : public ::testing::Test {
  protected:
    void SetUp() override {
        app_fixtures::ensure_qt();
        ASSERT_TRUE(harness.start(app));
        const fs::path level =
            write_level_painter_messages(scratch.path(), "ball", 2, square_and_gapped_row);
        ASSERT_TRUE(app.open_level(KRVString(level.c_str())));
        settle();
        // at() uses this pointer unchecked. A fatal failure in SetUp skips the test body, though
        // TearDown still runs.
        ASSERT_NE(canvas()->inq_displaydraw(), nullptr);
    }
    void TearDown() override {
        EXPECT_TRUE(app.about_to_terminate());
        app.terminated();
    }
    void settle() {
        harness.process_events();
        harness.run_idle_pass();
        harness.run_idle_pass();
    }
    // Looked up on every call and not kept, so the helpers follow whichever window is current.
    static ZtDrawWindow* window() { return ZtDrawWindow::inq_curr_window(); }
    static ZtDrawCanvas* canvas() { return window()->inq_drawcanvas(); }
    static GraphicCanvasView* view() {
        return dynamic_cast<GraphicCanvasView*>(canvas()->inq_partner());
    }
    static Kit* toolkit() { return dynamic_cast<Kit*>(window()->inq_zt_toolkit()); }
    // A menu item chosen once the menus are up to date, as a person sees
    // them.
    bool choose(int id) {
        settle();
        return harness.choose_menu_item(id);
    }
    std::string message() {
        settle();
        return window()->inq_status_message().toStdString();
    }
    std::string undo_text() {
        settle();
        // A disabled Undo reads as an empty string, so comparing two results also works when there
        // is nothing to undo.
        return app.inq_menu_item_enabled(C::id_undo) ? app.inq_menu_item_text(C::id_undo).c_str()
                                                     : "";
    }
    Vector2 at(int x, int y) const {
        // The midpoint of the pixel's two opposite corners, for (30, 30) the places of (30, 30)
        // and (31, 31), keeps the pointer off the border with a neighbouring pixel. Going through
        // draw2canvas makes it follow the present view.
        DisplayDraw* dd = canvas()->inq_displaydraw();
        return (dd->draw2canvas(IntVector2(x, y)) + dd->draw2canvas(IntVector2(x + 1, y + 1))) /
               2.0;
    }
    void drag(int tool, int x1, int y1, int x2, int y2) {
        // A fatal assertion here leaves only this helper: the drag is skipped, but the calling
        // test goes on.
        ASSERT_TRUE(toolkit()->activate_tool(tool));
        harness.drag(view(), at(x1, y1), at(x2, y2), 0, 8);
        settle();
    }
    int line_pixels_on_gapped_row() {
        const int id = canvas()->inq_shown_id();
        Drawing* d = DrawingProvider::lock(id);
        // Layer 1 holds the drawing's lines. Any region there counts as a line pixel, so a closed
        // two-pixel gap raises the count by two.
        auto lines = d->new_region_lyr_interface4read(1);
        int n = 0;
        for (int x = 0; x < 80; ++x) {
            n += lines->region_at(IntVector2(x, 55)) != ZT_NO_REGION;
        }
        // The reader works on the locked drawing, so it is let go before the unlock.
        lines.reset();
        DrawingProvider::unlock(id);
        return n;
    }

    KRVAppTestHarness harness;
    app_fixtures::PlainApp app;
    ScratchFolder scratch;
};

}  // namespace

TEST_F(PainterMessages, GapFixSaysWhatItClosedAndRecordsOnlyARealFix) {
    const int before = line_pixels_on_gapped_row();
    // The stroke starts and ends on the row, inside its ends at 2 and 77, and crosses both gaps; 2
    // gaps of 2 pixels explain the 4 added below.
    drag(Kit::gap_fix, 4, 55, 75, 55);
    EXPECT_EQ(message(), "Gap Fix closed 2 gaps");
    EXPECT_EQ(line_pixels_on_gapped_row(), before + 4);
    EXPECT_EQ(undo_text(), "Undo Gap Fix");

    struct Case {
        const char* name;
        int x1, y1, x2, y2;
    };
    // The blank-paper stroke stays right of the square (x above 50) and above the row (y below
    // 55); the last one stays between the square's edges. Neither meets a line.
    const Case nothing_to_close[] = {
        {"the same row again", 4, 55, 75, 55},
        {"across blank paper", 60, 5, 75, 40},
        {"inside the closed square", 20, 20, 40, 40},
    };
    for (const Case& c : nothing_to_close) {
        SCOPED_TRACE(c.name);
        // Cleared so that the text expected below must come from this drag and not from the case
        // before.
        window()->set_ui_message(KRVString());
        const int pixels = line_pixels_on_gapped_row();
        const std::string newest = undo_text();
        drag(Kit::gap_fix, c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(message(), "Gap Fix closed no gap");
        EXPECT_EQ(line_pixels_on_gapped_row(), pixels);
        EXPECT_EQ(undo_text(), newest) << "no step recorded";
        // The menu text alone cannot show that nothing was recorded, since a second Gap Fix step
        // would read the same. Had this drag added one, this Undo would remove it and leave the
        // count at before + 4.
        ASSERT_TRUE(choose(C::id_undo));
        EXPECT_EQ(line_pixels_on_gapped_row(), before) << "the one Undo takes back the fix";
        // Puts the fix back, so the next case starts with the row closed and one step to undo.
        ASSERT_TRUE(choose(C::id_redo));
    }
}

TEST_F(PainterMessages, AutofillSaysHowManyRegionsItFilledNoneIncluded) {
    // The painter fills the square of the first drawing, goes to the next
    // and presses Ctrl+D twice.
    CurrLColManager::inq_sysmanager()->set_currlcol(SysTempCol::inq_system_colour(2));
    ASSERT_TRUE(toolkit()->activate_tool(Kit::fill_paint));
    // (30, 30) is inside the square, so the click paints its interior and not a line.
    harness.click(view(), at(30, 30));
    settle();
    ASSERT_EQ(undo_text(), "Undo Paint");
    ASSERT_TRUE(choose(C::id_next));
    settle();
    // Empty before the key is pressed, so the message that follows is Autofill's own.
    ASSERT_EQ(window()->inq_status_message().toStdString(), "");

    ASSERT_TRUE(harness.press_key("Ctrl+D"));
    EXPECT_EQ(message(), "Autofill filled 1 region");
    EXPECT_EQ(undo_text(), "Undo Autofill");
    // Undo and Redo leave the square filled again, which the second Ctrl+D needs in order to find
    // nothing to do.
    ASSERT_TRUE(choose(C::id_undo));
    ASSERT_TRUE(choose(C::id_redo));

    ASSERT_TRUE(harness.press_key("Ctrl+D"));
    EXPECT_EQ(message(), "Autofill filled no regions");
    EXPECT_EQ(undo_text(), "Undo Autofill") << "nothing new recorded";
    // Both presses would leave the same menu text, so one Undo has to reach the Paint step to
    // prove that the second added nothing.
    ASSERT_TRUE(choose(C::id_undo));
    EXPECT_EQ(undo_text(), "Undo Paint") << "the one Autofill step was the first";

    // Another drawing shown: the message spoke of the one before.
    ASSERT_TRUE(choose(C::id_previous));
    EXPECT_EQ(message(), "");
}

// A Fill Paint click with a colour of a model the drawing does not use
// changes nothing and says why in the status line.
TEST_F(PainterMessages, AFillRefusedForTheColoursModelSaysSo) {
    const fs::path model = fs::path(scratch.path()) / "coat.crm";
    KRVFile model_file(KRVString(model.c_str()));
    model_file.set_string_value("Name", "coat");
    KRVString why;
    ASSERT_TRUE(DrawPalListUtils::create_default_model_files(&model_file, nullptr, &why))
        << why.str();
    PalTemplate* t = PalTemplate::get_template(KRVFile(KRVString(model.c_str())), nullptr, nullptr,
                                               nullptr, &why);
    ASSERT_NE(t, nullptr) << why.str();
    // A paint colour of the model.
    t->add_lcol_info_no_undo(PalLColInfo(2, "Colour 2", VisAttAbility(true, false)));
    // The level was written without any model, so this colour belongs to one that "ball 1" does
    // not list.
    CurrLColManager::inq_sysmanager()->set_currlcol(TemplateColour(t, 2));
    ASSERT_TRUE(toolkit()->activate_tool(Kit::fill_paint));
    const std::string newest = undo_text();
    harness.click(view(), at(30, 30));
    EXPECT_EQ(message(), "Not filled: drawing ball 1 does not use the colour's model");
    EXPECT_EQ(undo_text(), newest) << "nothing recorded";

    // A colour the drawing can hold fills, and the message is not repeated.
    window()->set_ui_message(KRVString());
    // The same number 2 as the refused colour, but from the system's colours: what differs is the
    // model. It also replaces the coat colour as the current one before the template is released
    // below.
    CurrLColManager::inq_sysmanager()->set_currlcol(SysTempCol::inq_system_colour(2));
    harness.click(view(), at(30, 30));
    EXPECT_EQ(message(), "");
    EXPECT_EQ(undo_text(), "Undo Paint");
    // Pairs with get_template above, after the last use of t.
    PalTemplate::release_template(t);
}

TEST_F(PainterMessages, ASmartFillBoxWithNothingToFillSaysSo) {
    CurrLColManager::inq_sysmanager()->set_currlcol(SysTempCol::inq_system_colour(2));
    const std::string newest = undo_text();
    // The box covers x 60 to 78 and y 2 to 40, right of the square and above the row, so it
    // encloses no outlined area.
    drag(Kit::smart_fill, 60, 2, 78, 40);
    EXPECT_EQ(message(), "Smart Fill found nothing to fill");
    EXPECT_EQ(undo_text(), newest) << "nothing recorded";
}
