// Printing a scene graph: the page grid laid over the graph, the page
// headers and their column letters, the blue page borders on screen, and
// whole print jobs to PDF files (counted with pdfinfo, the example graph's
// wires seen in pdftoppm's pictures), cancelled or failing.

#include <gtest/gtest.h>

#include <unistd.h>

#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>

#include "app/OrvaneApp_qt.h"
#include "app/UIKRVScene.h"
#include "compositor/ui/DisplayConnection.h"
#include "compositor/ui/GraphPrintLayout.h"
#include "compositor/ui/PrintBordersGraphic.h"
#include "compositor/ui/SceneGraphPrinter.h"
#include "compositor/ui/SceneGraphWindow.h"
#include "compositor/ui/tests/SceneGraphTestSupport.h"
#include "platform/krvlib/KRVDate.h"
#include "platform/krvlib/KRVDefaults.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/krvlib/KRVTime.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/panelkit/KRVPrintHelper_PBC.h"
#include "platform/panelkit/KRVPrintHelper_qt.h"
#include "platform/panelkit/RecordingPainter.h"
#include "tests/fixtures/BuildPaths.h"

namespace {

// The program-wide page size, put back to A4 after each test.
struct A4Pages {
    // Sets the size on entry as well as on exit, so a test starts from A4 whatever size was left
    // behind by code without this guard.
    A4Pages() { set(); }
    ~A4Pages() { set(); }
    static void set() {
        GraphPrintLayout::set_page_width(595.000008);
        GraphPrintLayout::set_page_height(842.00004);
    }
};

// Returns what the command writes to standard output. The exit status is dropped, and a pipe that
// can't be opened gives an empty string, so callers judge success by the text they get.
std::string run(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return out;
    }
    char buffer[4096];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        // The buffer has no terminating zero, so the length read must be passed along.
        out.append(buffer, n);
    }
    pclose(pipe);
    return out;
}

// Gives -1 when pdfinfo is absent or prints no page line. No real page count equals that, so the
// comparison fails instead of passing by chance.
int pdf_pages(const std::string& pdf) {
    std::smatch m;
    const std::string info = run("pdfinfo '" + pdf + "' 2>/dev/null");
    return std::regex_search(info, m, std::regex("Pages:\\s+(\\d+)")) ? std::stoi(m[1]) : -1;
}

// The folder carries the process id, so test programs running side by side don't share files. The
// folder is created, but the named entry inside it is not.
std::string scratch_scene_graph_printing(const char* name) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("scene_graph_print_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

// Takes the sides in the order left, bottom, right, top, with y growing upwards.
BoundingBox box(double left, double bottom, double right, double top) {
    return BoundingBox(Vector2(left, bottom), Vector2(right, top));
}

}  // namespace

TEST(GraphPrintLayout, PageSizesAreThePaperLessMarginsAndHeaderAndBadSizesAreIgnored) {
    A4Pages a4;
    // The width loses 80 and the height 120: 595.000008 becomes 515.000008 and 842.00004 becomes
    // 722.00004.
    EXPECT_DOUBLE_EQ(GraphPrintLayout::inq_page_width(), 515.000008);
    EXPECT_DOUBLE_EQ(GraphPrintLayout::inq_page_height(), 722.00004);
    EXPECT_TRUE(GraphPrintLayout::set_page_height(1000));
    EXPECT_DOUBLE_EQ(GraphPrintLayout::inq_page_height(), 880);
    EXPECT_TRUE(GraphPrintLayout::set_page_width(612));
    EXPECT_DOUBLE_EQ(GraphPrintLayout::inq_page_width(), 532);
    // Nothing printable is left: the last good size stays.
    for (double bad : {0.0, -10.0, 120.0, 80.0}) {
        EXPECT_FALSE(GraphPrintLayout::set_page_height(bad)) << bad;
        EXPECT_FALSE(GraphPrintLayout::set_page_width(bad > 100 ? 80 : bad)) << bad;
    }
    EXPECT_DOUBLE_EQ(GraphPrintLayout::inq_page_height(), 880);
    EXPECT_DOUBLE_EQ(GraphPrintLayout::inq_page_width(), 532);
    // The window's page-size service goes the same way.
    SceneGraphWindow::set_graph_print_page_height(0);
    EXPECT_DOUBLE_EQ(GraphPrintLayout::inq_page_height(), 880);
}

TEST(GraphPrintLayout, PageColumnsAreCentredOnMultiplesOfThePageWidth) {
    A4Pages a4;
    const double w = 515.000008;
    const double h = 722.00004;
    GraphPrintLayout layout;
    // The middle column reaches about 257.5 to each side of 0, so -300 and 300 each need one more
    // column. From top to bottom, 40 to -100 fits within the first row, which runs from 60 down to
    // about -662.
    layout.compute(box(-300, -100, 300, 40));
    EXPECT_EQ(layout.inq_columns(), 3);
    // The count to the left includes the middle column, hence 2 with just one column beyond it.
    EXPECT_EQ(layout.inq_columns_left(), 2);
    EXPECT_EQ(layout.inq_rows(), 1);
    EXPECT_EQ(layout.page_count(), 3);
    EXPECT_DOUBLE_EQ(layout.page_centre(1).x, -w);
    EXPECT_DOUBLE_EQ(layout.page_centre(2).x, 0);
    EXPECT_DOUBLE_EQ(layout.page_centre(3).x, w);
    // The first row spans from 60 - H up to 60.
    EXPECT_DOUBLE_EQ(layout.inq_y_centre(), 60 - h / 2);
    EXPECT_DOUBLE_EQ(layout.page_rect(2).inq_top(), 60);
    EXPECT_DOUBLE_EQ(layout.page_rect(2).inq_bottom(), 60 - h);
    // What is printed reaches 40 below the page's share of the graph, and the header point lies
    // halfway into that strip, 20 down.
    EXPECT_DOUBLE_EQ(layout.printed_rect(2).inq_bottom(), 60 - h - 40);
    EXPECT_DOUBLE_EQ(layout.printed_rect(2).inq_top(), 60);
    EXPECT_DOUBLE_EQ(layout.header_point(2).y, 60 - h - 20);
    const KRVRectangle area = layout.print_area();
    EXPECT_DOUBLE_EQ(area.inq_left(), -1.5 * w);
    EXPECT_DOUBLE_EQ(area.inq_right(), 1.5 * w);
    EXPECT_DOUBLE_EQ(area.inq_top(), 60);
    EXPECT_DOUBLE_EQ(area.inq_bottom(), 60 - h - 40);
    // Pages are numbered from 1, which leaves 0 free to mean that the rectangle is on no page.
    EXPECT_EQ(layout.page_at(layout.page_rect(3)), 3);
    EXPECT_EQ(layout.page_at(KRVRectangle(Vector2(5000, 5000), Vector2(5001, 5001))), 0);

    // A graph reaching above 60 and far below adds rows; pages go row by
    // row from the top.
    layout.compute(box(-10, -1000, 10, 100));
    EXPECT_EQ(layout.inq_columns(), 1);
    EXPECT_EQ(layout.inq_rows_up(), 2);
    EXPECT_EQ(layout.inq_rows(), 3);
    // With one column, page 1 is the row above the first, centred at about 421, and page 3 is the
    // lowest, centred at about -1023.
    EXPECT_DOUBLE_EQ(layout.page_centre(1).y, 60 + h / 2);
    EXPECT_DOUBLE_EQ(layout.page_centre(3).y, 60 - h * 1.5);
    // An empty graph keeps the grid.
    layout.compute(BoundingBox());
    EXPECT_EQ(layout.page_count(), 3);
}

TEST(GraphPrintLayout, ColumnLettersGoOnPastZLikeSpreadsheetColumns) {
    struct Case {
        int n;
        const char* letters;
    };
    // There is no letter for zero, so the step comes after 26 and not at it: 52 is 1 * 26 + 26,
    // AZ, and 702 is 26 * 26 + 26, ZZ, after which a third letter starts. Numbers below 1 give an
    // empty string.
    for (const Case& c :
         {Case{1, "A"}, Case{2, "B"}, Case{26, "Z"}, Case{27, "AA"}, Case{28, "AB"}, Case{52, "AZ"},
          Case{53, "BA"}, Case{702, "ZZ"}, Case{703, "AAA"}, Case{0, ""}, Case{-3, ""}}) {
        EXPECT_EQ(GraphPrintLayout::column_letter(c.n), KRVString(c.letters)) << c.n;
    }
}

TEST(GraphPrintLayout, HeadersNameTheSheetTheUnsavedSceneTheDateAndTime) {
    A4Pages a4;
    GraphPrintLayout layout;
    // Three columns as before, and -1000 is below the first row's end at about -662, so there are
    // two rows and six pages.
    layout.compute(box(-300, -1000, 300, 40));
    ASSERT_EQ(layout.inq_columns(), 3);
    ASSERT_EQ(layout.inq_rows(), 2);
    const KRVString date("15 Dec 2026");
    const KRVString time("01:02");
    EXPECT_EQ(layout.page_header(1, date, time),
              KRVString("Sheet 1A : Untitled : 15 Dec 2026 : 01:02"));
    EXPECT_EQ(layout.page_header(3, date, time),
              KRVString("Sheet 1C : Untitled : 15 Dec 2026 : 01:02"));
    // Page 5 is the second on the second row: the row gives the number 2 and the column the letter
    // B.
    EXPECT_EQ(layout.page_header(5, date, time),
              KRVString("Sheet 2B : Untitled : 15 Dec 2026 : 01:02"));
    // Now's date and time in their printed forms.
    const KRVString now = layout.page_header(1);
    // rfind() with position 0 matches only at the start of the string. The check stops after the
    // date, since the minute may change while the test runs.
    EXPECT_EQ(
        now.str().rfind("Sheet 1A : Untitled : " + KRVDate().inq_date_string(2).str() + " : ", 0),
        0u)
        << now.str();
}

TEST(GraphPrintLayout, WithPrintFullPathTheHeaderIsIndentedAndUnspaced) {
    A4Pages a4;
    GraphPrintLayout layout;
    layout.compute(box(-300, -100, 300, 40));
    ASSERT_TRUE(KRVDefaults::set_default("PrintFullPath", 1));
    // The header is read while the default is on, and the default goes back to 0 before the check,
    // because it is shared by the whole program.
    const KRVString header = layout.page_header(2, KRVString("1 Jan 2027"), KRVString("10:00"));
    KRVDefaults::set_default("PrintFullPath", 0);
    EXPECT_EQ(header, KRVString("             1B:Untitled:1 Jan 2027:10:00"));
}

TEST(PrintBordersGraphic, OnScreenBordersAreBlueAtThePageEdgesInView) {
    A4Pages a4;
    const double w = 515.000008;
    ShownGraph g;
    GraphPrintLayout layout;
    PrintBordersGraphic borders(&layout, g.context.get());
    // The view shows x from -400 to 400 and y from -400 to 200.
    RecordingPainter painter;
    // The layout was not computed for any graph: the lines follow from the page size and the
    // visible part of the view alone.
    borders.draw_graphic(&painter);
    std::vector<double> xs;
    std::vector<double> ys;
    for (const RecordingPainter::Item& item : painter.inq_items()) {
        ASSERT_EQ(item.kind, RecordingPainter::Stroke);
        EXPECT_EQ(item.colour, KRVColour(0, 0, 1));
        const KRVRectangle r = item.bounds.inq_rectangle();
        // A stroke without width is a vertical border and must span the full height of the view;
        // the others are horizontal and must span its full width.
        if (r.inq_width() < 1e-9) {
            xs.push_back(r.inq_left());
            EXPECT_DOUBLE_EQ(r.inq_bottom(), -400);
            EXPECT_DOUBLE_EQ(r.inq_top(), 200);
        } else {
            ys.push_back(r.inq_bottom());
            EXPECT_DOUBLE_EQ(r.inq_left(), -400);
            EXPECT_DOUBLE_EQ(r.inq_right(), 400);
        }
    }
    // The borders fall at about -257.5 and 257.5. The next ones, at about -772.5 and 772.5, lie
    // outside the view.
    ASSERT_EQ(xs.size(), 2u);
    EXPECT_DOUBLE_EQ(xs[0], w / 2 - w);
    EXPECT_DOUBLE_EQ(xs[1], w / 2);
    // Only 60 is in view: the next row edges are at about -662 and 782, while the view runs from
    // -400 to 200.
    ASSERT_EQ(ys.size(), 1u);
    EXPECT_DOUBLE_EQ(ys[0], 60);
    // Never picked nor selected.
    EXPECT_EQ(borders.inq_pick_priority(Vector2(w / 2, 0)), 0);
    borders.set_selected(true);
    EXPECT_FALSE(borders.is_selected());
}

namespace {

// Starts an application with a new scene for the printing tests. The page-size guard is declared
// first and so destroyed last, which puts A4 back after the application is gone.
struct PrintingScene {
    PrintingScene() {
        EXPECT_TRUE(harness.start(app));
        app.new_scene();
        window = app.inq_current_ui_scene()->inq_graph_window();
    }
    ~PrintingScene() { app.terminated(); }

    A4Pages a4;
    KRVAppTestHarness harness;
    OrvaneApp app;
    SceneGraphWindow* window = nullptr;
};

}  // namespace

TEST(SceneGraphPrinting, EveryPageOfTheGridIsPrintedToThePdf) {
    PrintingScene s;
    // Spread the graph over two page columns and two rows.
    auto* far = make_node<CNodeScreen>(s.window->inq_graph(), Vector2(400, -900));
    auto* display = new DisplayCNode(far, s.window->inq_context());
    s.window->get_canvas()->add_graphic(display);
    display->set_bounds();
    // Kept to compare afterwards, since printing must not leave the window scrolled or zoomed.
    const Vector2 view = s.window->get_canvas()->inq_zoom_xy();
    const double zoom = s.window->get_canvas()->inq_zoom();

    const std::string pdf = scratch_scene_graph_printing("graph.pdf");
    // A file left from an earlier run would otherwise pass for this job's output.
    std::filesystem::remove(pdf);
    ASSERT_TRUE(SceneGraphPrinter::print_graph(s.window, KRVString(pdf.c_str())));
    const int pages = s.window->inq_print_layout()->page_count();
    EXPECT_GE(pages, 4);
    EXPECT_EQ(KRVPrintHelper_PBC::inq_print_helper()->inq_pages_printed(), pages);
    // Skipping leaves the test here. The checks above need no outside tool and have already run.
    if (run("command -v pdfinfo").empty()) {
        GTEST_SKIP() << "pdfinfo is not installed";
    }
    EXPECT_EQ(pdf_pages(pdf), pages);
    // Each page carries its header whole, time included.
    for (int page = 1; page <= pages; ++page) {
        // Equal first and last page numbers limit the text to one page, so a header on the wrong
        // page is noticed. The dash sends the text to standard output, where run() reads it.
        const std::string text = run("pdftotext -f " + std::to_string(page) + " -l " +
                                     std::to_string(page) + " '" + pdf + "' - 2>/dev/null");
        const GraphPrintLayout* layout = s.window->inq_print_layout();
        // Rows and columns count from 0 in the layout but from 1 in the header, so page 1 gives
        // "1A".
        const std::string sheet =
            std::to_string(layout->page_row(page) + 1) +
            GraphPrintLayout::column_letter(layout->page_column(page) + 1).str();
        // The time is matched as digits only, as the minute in which the job ran is not known
        // here.
        const std::regex header("Sheet " + sheet + " : Untitled : " +
                                KRVDate().inq_date_string(2).str() + " : [0-9]+:[0-9]+");
        EXPECT_TRUE(std::regex_search(text, header)) << page << ": " << text;
    }
    // The view is as it was and the printing flag is down.
    EXPECT_EQ(s.window->get_canvas()->inq_zoom_xy(), view);
    EXPECT_EQ(s.window->get_canvas()->inq_zoom(), zoom);
    EXPECT_FALSE(s.window->inq_context()->inq_printing());
    std::filesystem::remove(pdf);
    // remove() takes a folder only when it is empty, so the PDF has to go first.
    std::filesystem::remove(std::filesystem::path(pdf).parent_path());
}

TEST(SceneGraphPrinting, ACancelledDialogPrintsNothingAndAnUnwritableFileSaysSoOnce) {
    PrintingScene s;
    // The answer is queued before print() is called, since the dialog is answered during that
    // call.
    s.harness.ui().queue_print_answer(false);
    KRVPrintHelper_PBC* helper = KRVPrintHelper_PBC::inq_print_helper();
    const int before = helper->inq_pages_printed();
    EXPECT_FALSE(s.window->print());
    EXPECT_EQ(helper->inq_pages_printed(), before);
    EXPECT_FALSE(helper->inq_printing());

    // The cancelled dialog may already be among the questions, so the alert is counted from here:
    // exactly one more.
    const size_t asked = s.harness.ui().inq_questions().size();
    // The parent folder does not exist, so the file can't be created.
    const std::string bad = "/nonexistent-folder-for-printing/graph.pdf";
    EXPECT_FALSE(SceneGraphPrinter::print_graph(s.window, KRVString(bad.c_str())));
    ASSERT_EQ(s.harness.ui().inq_questions().size(), asked + 1);
    // The alert says which file could not be written.
    EXPECT_EQ(s.harness.ui().inq_questions().back().message.str(),
              "The scene graph could not be printed.\nThe file " + bad + " could not be written.");
    EXPECT_FALSE(std::filesystem::exists(bad));
    // The printing flag must come down after a failed job too, not just after a finished one.
    EXPECT_FALSE(s.window->inq_context()->inq_printing());
}

// File > Print with the example scene's graph in front, into the PDF file
// the dialog names: the wires print red between the nodes as on screen,
// also where the pages reach beyond the window's own size.
TEST(SceneGraphPrinting, FilePrintPrintsTheExampleGraphsWiresAsOnScreen) {
    if (run("command -v pdftoppm").find("pdftoppm") == std::string::npos) {
        GTEST_SKIP() << "pdftoppm is needed";
    }
    // Set up by hand instead of with PrintingScene, because this test opens a scene file rather
    // than a new scene.
    A4Pages a4;
    KRVAppTestHarness harness;
    OrvaneApp app;
    ASSERT_TRUE(harness.start(app));
    const std::string folder = scratch_scene_graph_printing("example");
    // Runs the program that writes the example scene into the folder. The paths are quoted for the
    // shell, and a status other than 0 ends the test.
    const std::string command = "'" + celvan_test::build_path("bin/make_example_scene") + "' '" +
                                folder + "' 64 48 > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    ASSERT_TRUE(app.open_file_from_workspace((folder + "/ball.scene").c_str(), nullptr));
    SceneGraphWindow* window = app.inq_current_ui_scene()->inq_graph_window();
    ASSERT_NE(window, nullptr);
    int wires = 0;
    for (DisplayGraphic* g = window->get_canvas()->inq_first_graphic(); g != nullptr;
         g = g->inq_next()) {
        auto* wire = dynamic_cast<DisplayConnection*>(g);
        // Counts connections of style 0 only; the red-pixel limit at the end is scaled by this
        // number.
        wires += wire != nullptr && wire->inq_style() == 0 ? 1 : 0;
    }
    ASSERT_GE(wires, 2);

    const std::string pdf = folder + "/graph.pdf";
    // The menu command is meant for the graph window, so the window is brought to the front and
    // the pending events are handled before the item is chosen.
    window->make_key_and_order_to_front();
    harness.process_events();
    harness.ui().queue_print_answer(true);
    // Names the file the dialog would have returned. It is cleared right after the command, so
    // that no later job writes to it.
    KRVPrintHelper::inq_qt_print_helper()->set_dialog_file(KRVString(pdf.c_str()));
    ASSERT_TRUE(harness.choose_menu_item(57607));
    KRVPrintHelper::inq_qt_print_helper()->set_dialog_file(KRVString());
    // The last question being the print dialog also shows that no alert followed it.
    ASSERT_EQ(harness.ui().inq_questions().back().kind, KRVScriptedUIServices::Kind::print);
    ASSERT_TRUE(std::filesystem::exists(pdf));

    const std::string prefix = folder + "/page";
    // Writes one PNG for each page, with the prefix at the start of its name, at 100 pixels to the
    // inch.
    run("pdftoppm -r 100 -png '" + pdf + "' '" + prefix + "' 2>/dev/null");
    int red = 0;
    int pages = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // The folder also holds the scene and the PDF, so only the page pictures are let through.
        if (name.rfind("page", 0) != 0 || entry.path().extension() != ".png") {
            continue;
        }
        ++pages;
        const QImage page(QString::fromStdString(entry.path().string()));
        ASSERT_FALSE(page.isNull()) << name;
        for (int y = 0; y < page.height(); ++y) {
            for (int x = 0; x < page.width(); ++x) {
                const QRgb p = page.pixel(x, y);
                // The limits are loose, so that pixels blended at a stroke's edge count as red
                // too, while white, grey and black do not.
                red += qRed(p) > 200 && qGreen(p) < 120 && qBlue(p) < 120 ? 1 : 0;
            }
        }
    }
    // One picture for each page of the grid, so no page was dropped or added on the way through
    // the dialog.
    EXPECT_EQ(pages, window->inq_print_layout()->page_count());
    // Each wire is some tens of points long: a stroke of red pixels.
    EXPECT_GT(red, wires * 20) << wires << " wires";
    // No struct ends the application here, so the test does it before removing the folder the
    // scene was opened from.
    app.terminated();
    std::filesystem::remove_all(folder);
}
