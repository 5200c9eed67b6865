// Printing the exposure sheet: the page layout (column and row bands), page
// letters, the label line, and whole sheets printed to PDF files checked
// with pdfinfo and pdftotext.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "XSheetUITestSupport.h"
#include "app/OrvaneApp_qt.h"
#include "app/UIKRVScene.h"
#include "platform/krvlib/KRVDate.h"
#include "platform/krvlib/KRVDefaults.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/krvlib/KRVTime.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/panelkit/KRVPrintHelper_qt.h"
#include "tests/fixtures/BuildPaths.h"
#include "xsheet/ui/DisplayColumn.h"
#include "xsheet/ui/XSheetPrintInfo.h"
#include "xsheet/ui/XSheetPrinter.h"
#include "xsheet/ui/XSheetWindow_qt.h"

namespace fs = std::filesystem;

namespace {

// Gives every column display of s the widths asked for (one track each).
void set_column_widths(ShownSheet& s, const std::vector<double>& widths) {
    // The sheet needs at least as many columns as there are widths. Positions are recalculated
    // once at the end, since each width shifts all the columns to its right.
    for (size_t i = 0; i < widths.size(); ++i) {
        s.track_display(static_cast<int>(i))->set_width(widths[i]);
    }
    s.display->recalc_column_positions_and_width();
}

// Returns what the command wrote to standard output, or an empty string if it could not be
// launched. The exit status is dropped, so callers notice a failed command only by the text that
// is missing.
std::string run(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return out;
    }
    char buffer[4096];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        // The buffer is not zero-terminated, so the count from fread decides how much is appended.
        out.append(buffer, n);
    }
    pclose(pipe);
    return out;
}

// Gives -1 when pdfinfo reports no page count, for instance for a missing file, so the result
// cannot pass for a real number of pages.
int pdf_pages(const std::string& pdf) {
    std::smatch m;
    // The match results point into info, so the text has to stay in a variable until m[1] has been
    // read.
    const std::string info = run("pdfinfo '" + pdf + "' 2>/dev/null");
    return std::regex_search(info, m, std::regex("Pages:\\s+(\\d+)")) ? std::stoi(m[1]) : -1;
}

// The first page rectangle as the print procedure hands it to the sheet:
// grown by the border and moved to the sheet's place on the canvas.
KRVRectangle drawn_rect(const XSheetPrintInfo& info, DisplayXSheet* sheet, int index) {
    const KRVRectangle page = info.inq_page(index);
    const KRVRectangle bounds = sheet->inq_bounds().inq_rectangle();
    // Page coordinates start at y = 0 and run down into negative values, which is why the top of
    // the sheet's bounds is added to both the top and the bottom of the page.
    const double b = XSheetPrintInfo::page_border;
    return KRVRectangle(
        Vector2(page.inq_left() - b + bounds.inq_left(), page.inq_bottom() - b + bounds.inq_top()),
        Vector2(page.inq_right() + b + bounds.inq_left(), page.inq_top() + b + bounds.inq_top()));
}

}  // namespace

TEST(XSheetPrintInfo, CutsColumnsIntoBandsOfWholeColumns) {
    struct Case {
        std::vector<double> widths;
        std::vector<int> bands;
    };
    // Page width is 500. In the first case 300 + 300 would pass 500, so each column gets a band of
    // its own; in the third, two columns of 200 fill a band of 400 and the last one moves on. A
    // band that is followed by another may be cut narrower, while the last one here has the full
    // 500.
    const Case cases[] = {
        {{300, 300, 300}, {300, 300, 500}},
        // A column wider than a page runs on; the rest starts the next band.
        {{1200}, {500, 500, 500}},
        {{200, 200, 200}, {400, 500}},
        {{500, 100}, {500, 500}},
        {{100, 1000, 100}, {500, 500, 500}},
    };
    for (const Case& c : cases) {
        ShownSheet s(20, static_cast<int>(c.widths.size()));
        set_column_widths(s, c.widths);
        // At a height of 2000 all rows of this short sheet fit on one page, so the page count
        // depends on the bands alone.
        XSheetPrintInfo info(s.display, 500, 2000, 0);
        EXPECT_EQ(info.inq_band_widths(), c.bands) << c.widths.size() << " " << c.widths[0];
        EXPECT_EQ(info.inq_pages_across(), static_cast<int>(c.bands.size()));
        EXPECT_EQ(info.inq_pages_down(), 1);
        EXPECT_EQ(info.inq_page_count(), info.inq_pages_across());
        // Bands sit side by side from x = -1.
        double left = -1;
        for (int i = 0; i < info.inq_pages_across(); ++i) {
            // Pages are numbered from 1 and bands from 0. Each page must begin where the last one
            // ended: bands of 400 and 500 run from -1 to 399 and from 399 to 899.
            const KRVRectangle page = info.inq_page(i + 1);
            EXPECT_DOUBLE_EQ(page.inq_left(), left);
            EXPECT_DOUBLE_EQ(page.inq_width(), c.bands[static_cast<size_t>(i)]);
            left = page.inq_right();
        }
    }
}

TEST(XSheetPrintInfo, CutsRowsIntoPagesKeepingTheLabelStrip) {
    ShownSheet s(100, 1);
    const int lines = s.display->inq_total_lines();
    const double rh = s.display->inq_row_height();
    // The sheet has more lines than the 100 frames asked for, so the expected page counts are
    // worked out from lines and not from 100.
    ASSERT_GT(lines, 100);
    struct Case {
        double page_height;
        int down;
    };
    // rows per page = floor((height - 20) / rh); at least one.
    const int per_page = static_cast<int>((300 - 20) / rh);
    // The case of height 300 writes a rounded-up division in whole numbers. With 110 lines and 16
    // rows a page it is (110 - 16 + 15) / 16 + 1 = 7, and seven pages do hold 112 rows.
    const Case cases[] = {
        {20 + rh * (lines + 5), 1},  // fits: ceil of a negative number, plus 1
        {20 + rh * lines, 1},
        {300, (lines - per_page + per_page - 1) / per_page + 1},
        // Too short for one row: one row a page, no division by zero.
        {25, lines},
        {0, lines},
    };
    for (const Case& c : cases) {
        XSheetPrintInfo info(s.display, 500, c.page_height, 0);
        EXPECT_EQ(info.inq_pages_down(), c.down) << c.page_height;
        EXPECT_EQ(info.inq_page_count(), info.inq_pages_across() * c.down);
    }
    XSheetPrintInfo info(s.display, 500, 300, 0);
    const KRVRectangle first = info.inq_page(1);
    // Pages are numbered across first and then down, so the first page of the second row follows a
    // whole row of bands.
    const KRVRectangle second = info.inq_page(1 + info.inq_pages_across());
    EXPECT_DOUBLE_EQ(first.inq_top(), 0.0);
    // Each rectangle includes the label strip, but the next page starts right after the rows, so
    // neighbours overlap by 20. With 16 rows of 17 the first page runs from 0 to -292 and the
    // second from -272 to -564.
    EXPECT_DOUBLE_EQ(first.inq_bottom(), -(per_page * rh + 20));
    EXPECT_DOUBLE_EQ(second.inq_top(), -per_page * rh);
    EXPECT_DOUBLE_EQ(second.inq_bottom(), -per_page * rh - (per_page * rh + 20));
    // Page numbers outside 1 to the page count give an empty rectangle, at both ends of the range.
    EXPECT_TRUE(info.inq_page(0).is_empty());
    EXPECT_TRUE(info.inq_page(info.inq_page_count() + 1).is_empty());
}

TEST(XSheetPrintInfo, ASheetWithoutColumnsHasNoPages) {
    ShownSheet s(20, 0);
    // The sheet still has rows here, but with no bands across the product of the two counts is 0.
    XSheetPrintInfo info(s.display, 500, 700, 0);
    EXPECT_EQ(info.inq_pages_across(), 0);
    EXPECT_EQ(info.inq_page_count(), 0);
}

// The letters have no zero digit, so Z is followed by AA. One and two letters together cover 26 +
// 676 = 702 bands, which makes index 701 ZZ and index 702 the first with three letters.
TEST(XSheetPrintInfo, BandLettersGoOnPastZ) {
    const std::pair<int, const char*> cases[] = {{0, "A"},   {1, "B"},    {25, "Z"},
                                                 {26, "AA"}, {27, "AB"},  {51, "AZ"},
                                                 {52, "BA"}, {701, "ZZ"}, {702, "AAA"}};
    for (const auto& [across, letters] : cases) {
        EXPECT_EQ(XSheetPrintInfo::band_letters(across).str(), letters) << across;
    }
}

TEST(XSheetPrintInfo, LabelsNameThePageTheSceneAndTheTime) {
    // The stored default switches the form of the label, so a value left by another test would
    // change the results below.
    KRVDefaults::remove_default("PrintFullPath");
    ShownSheet s(100, 30);
    // Thirty columns as wide as the page give thirty bands, enough to reach the two-letter names
    // checked further down.
    set_column_widths(s, std::vector<double>(30, 100));
    XSheetPrintInfo info(s.display, 100, 400, 0);
    ASSERT_EQ(info.inq_pages_across(), 30);
    ASSERT_GE(info.inq_pages_down(), 2);
    const std::string date = KRVDate().inq_date_string(2).str();
    const std::string time = KRVTime().inq_time_string(1).str();
    // A page wide enough for the whole label: the label text is measured
    // against the rectangle, so widen the first page's.
    KRVRectangle wide = drawn_rect(info, s.display, 1);
    // Keeps the rectangle as it was before the widening, for the checks on a page too narrow for
    // the full label.
    const KRVRectangle narrow = wide;
    // With a page width of 100 the two calls stretch the rectangle from 900 left of its old left
    // edge to 1000 right of it. Widening both ways keeps its middle 50 right of that edge instead
    // of moving it on to a later band.
    wide.set_right(wide.inq_left() + 1000);
    wide.set_left(wide.inq_left() - 1000 + info.inq_page(1).inq_width());
    const std::string label = info.page_label(wide).str();
    // The clock may tick between the two reads.
    EXPECT_TRUE(std::regex_match(
        label, std::regex("Sheet 1A : Untitled : " + date + " : \\d\\d:\\d\\d:\\d\\d")))
        << label;
    (void)time;
    // Too wide for a 100-unit page: the page name alone.
    EXPECT_EQ(info.page_label(narrow).str(), "1A");
    // Page 27 across on the second row of pages is 2AA.
    const int index = 27 + info.inq_pages_across();
    // With 30 pages across the index is 57: the 27th page of the second row, whose band index 26
    // reads AA.
    EXPECT_EQ(info.page_label(drawn_rect(info, s.display, index)).str(), "2AA");
    // A rectangle in no page.
    KRVRectangle nowhere(Vector2(-5000, -5000), Vector2(-4990, -4990));
    // Without a matching page the number falls back to 0 and the letter to A.
    EXPECT_EQ(info.page_label(nowhere).str(), "0A");

    KRVDefaults::set_default("PrintFullPath", 1);
    // The same narrow rectangle that gave only "1A" now gives the whole text, so this form is not
    // shortened to fit.
    const std::string full = info.page_label(narrow).str();
    KRVDefaults::remove_default("PrintFullPath");
    // Seventeen characters are the 13 leading blanks plus "1A:U".
    EXPECT_EQ(full.substr(0, 17), "             1A:U") << full;
    EXPECT_TRUE(std::regex_match(full, std::regex(" {13}1A:Untitled:" + date + ":[0-9:]{8}")))
        << full;

    // Centred on the bottom edge, 4 up.
    const Vector2 at = info.label_position(narrow);
    EXPECT_DOUBLE_EQ(at.y, narrow.inq_bottom() + 4.0);
    // The position is where the text starts, so a centred label begins left of the middle. By how
    // much depends on the width of the text in the font, so only the side is checked.
    EXPECT_LT(at.x, (narrow.inq_left() + narrow.inq_right()) / 2.0);

    KRVRectangle r(Vector2(0, 10), Vector2(50, 100));
    // Changes the rectangle in place: the bottom goes up by the 20 of the label strip, from 10 to
    // 30, and the top stays.
    XSheetPrintInfo::raise_bottom_for_label(r);
    EXPECT_DOUBLE_EQ(r.inq_bottom(), 30.0);
    EXPECT_DOUBLE_EQ(r.inq_top(), 100.0);
}

// Opens a freshly made example scene for each test and prints from its sheet. The pointers belong
// to the running program and are not deleted here.
class XSheetPrinting : public ::testing::Test {
  protected:
    void SetUp() override {
        // The second lookup runs only if the first succeeded, so finding pdftotext in the output
        // shows that both tools are there.
        if (run("command -v pdfinfo && command -v pdftotext").find("pdftotext") ==
            std::string::npos) {
            // Skipping leaves SetUp at once, but TearDown still runs. It therefore relies only on
            // app and folder, and an empty folder is left alone.
            GTEST_SKIP() << "pdfinfo and pdftotext are needed";
        }
        ASSERT_TRUE(harness.start(app));
        char pattern[] = "/tmp/xsheet-print-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        const std::string command = "'" + celvan_test::build_path("bin/make_example_scene") +
                                    "' '" + folder + "' 64 48 > /dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
        ASSERT_TRUE(app.open_file_from_workspace((folder + "/ball.scene").c_str(), nullptr));
        window = app.inq_current_ui_scene()->inq_xsheet_window();
        ASSERT_NE(window, nullptr);
        sheet = window->inq_display_xsheet();
        ASSERT_NE(sheet, nullptr);
        helper = KRVPrintHelper::inq_qt_print_helper();
        // The page size decides how many pages there are, so it is set for each test and not left
        // to what the helper held before.
        helper->set_page_size(KRVPrintHelper_PBC::page_size_a4);
        KRVDefaults::remove_default("PrintFullPath");
    }
    void TearDown() override {
        app.terminated();
        if (!folder.empty()) {
            // Leaves the folder in case it is the current directory, before it is deleted.
            EXPECT_EQ(chdir("/"), 0);
            fs::remove_all(folder);
        }
    }

    KRVAppTestHarness harness;
    OrvaneApp app;
    std::string folder;
    XSheetWindow* window = nullptr;
    DisplayXSheet* sheet = nullptr;
    KRVPrintHelper* helper = nullptr;
};

TEST_F(XSheetPrinting, PrintsAcrossTimesDownPagesAndPutsTheSheetBack) {
    const int first_row = 5;
    // Starting from row 5 makes the last checks count: a print that left the sheet scrolled to the
    // top would show.
    sheet->set_first_shown_row(first_row);
    const Vector2 origin = sheet->inq_canvas()->inq_zoom_xy();
    // The 50 taken off both sides must agree with the layout that the printer works out for
    // itself, since the page counts are compared below.
    XSheetPrintInfo layout(sheet, helper->inq_page_width() - 50, helper->inq_page_height() - 50, 0);
    ASSERT_GE(layout.inq_page_count(), 1);
    const std::string pdf = folder + "/sheet.pdf";
    ASSERT_TRUE(XSheetPrinter::print_xsheet_pages(sheet, KRVString(pdf)));
    EXPECT_EQ(pdf_pages(pdf), layout.inq_pages_across() * layout.inq_pages_down());
    // Every page carries its label, with the scene's file name.
    const std::string text = run("pdftotext -layout '" + pdf + "' - 2>/dev/null");
    EXPECT_NE(text.find("Sheet 1A : ball.scene : "), std::string::npos) << text;
    // Rows below the window's height print too.
    EXPECT_NE(text.find("ball_0048.tif"), std::string::npos) << text;
    // The sheet is as it was.
    EXPECT_EQ(sheet->inq_first_shown_row(), first_row);
    EXPECT_FALSE(sheet->inq_is_printing());
    EXPECT_EQ(sheet->inq_print_info(), nullptr);
    EXPECT_EQ(sheet->inq_canvas()->inq_zoom_xy(), origin);
}

TEST_F(XSheetPrinting, FullPathLabelsCarryThePath) {
    KRVDefaults::set_default("PrintFullPath", 1);
    const std::string pdf = folder + "/full.pdf";
    ASSERT_TRUE(XSheetPrinter::print_xsheet_pages(sheet, KRVString(pdf)));
    // Removed before the check below. SetUp removes it too, so a stop at the assertion above does
    // not reach the next test of this fixture.
    KRVDefaults::remove_default("PrintFullPath");
    const std::string text = run("pdftotext -raw '" + pdf + "' - 2>/dev/null");
    EXPECT_NE(text.find("1A:" + folder + "/ball.scene:"), std::string::npos) << text;
}

// File > Print on a machine without a printer: the dialog's print-to-file
// choice writes the example sheet into a PDF file, page by page, and a file
// that cannot be written says so instead of passing in silence.
TEST_F(XSheetPrinting, FilePrintIntoAPdfFileFromTheDialogWritesEveryPageOrSaysWhyNot) {
    if (run("command -v pdftoppm").find("pdftoppm") == std::string::npos) {
        GTEST_SKIP() << "pdftoppm is needed";
    }
    XSheetPrintInfo layout(sheet, helper->inq_page_width() - 50, helper->inq_page_height() - 50, 0);
    const int pages = layout.inq_pages_across() * layout.inq_pages_down();
    ASSERT_GE(pages, 1);
    struct Case {
        std::string pdf;
        bool written;
    };
    const Case cases[] = {{folder + "/printed.pdf", true},
                          {folder + "/no such folder/printed.pdf", false}};
    // The shortcut is pressed without naming a window, so the sheet is brought to the front first.
    window->make_key_and_order_to_front();
    harness.process_events();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pdf);
        // The record of questions grows over the cases, so each case looks only at the entries
        // from this index on.
        const size_t asked = harness.ui().inq_questions().size();
        // The dialog confirmed with its print-to-file choice, as the
        // windowed dialog records it.
        harness.ui().queue_print_answer(true);
        harness.ui().queue_alert_answer(1);
        helper->set_dialog_file(KRVString(c.pdf));
        ASSERT_TRUE(harness.press_key("Ctrl+P"));
        // The file choice is cleared right after the key press, so it holds for this one print
        // only.
        helper->set_dialog_file(KRVString());
        const auto& questions = harness.ui().inq_questions();
        ASSERT_GE(questions.size(), asked + 1);
        EXPECT_EQ(questions[asked].kind, KRVScriptedUIServices::Kind::print);
        if (!c.written) {
            // A failed write asks exactly two things: the print dialog, then the alert that names
            // the file.
            ASSERT_EQ(questions.size(), asked + 2);
            EXPECT_EQ(questions.back().message.str(),
                      "The exposure sheet could not be printed.\nThe file " + c.pdf +
                          " could not be written.");
            EXPECT_FALSE(fs::exists(c.pdf));
            continue;
        }
        ASSERT_EQ(questions.size(), asked + 1);
        // Every page rendered, each with the sheet's ink on it.
        const std::string prefix = folder + "/page";
        // At 24 dots per inch an A4 page is about 198 by 281 pixels, which keeps the pixel count
        // below quick.
        run("pdftoppm -r 24 -png '" + c.pdf + "' '" + prefix + "' 2>/dev/null");
        std::vector<std::string> images;
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            // rfind from position 0 tests only the start of the name, so printed.pdf and the
            // scene's own files are not counted as pages.
            if (name.rfind("page", 0) == 0 && entry.path().extension() == ".png") {
                images.push_back(entry.path().string());
            }
        }
        EXPECT_EQ(static_cast<int>(images.size()), pages);
        for (const std::string& image : images) {
            const QImage page(QString::fromStdString(image));
            ASSERT_FALSE(page.isNull()) << image;
            int dark = 0;
            for (int y = 0; y < page.height(); ++y) {
                for (int x = 0; x < page.width(); ++x) {
                    dark += qGray(page.pixel(x, y)) < 128 ? 1 : 0;
                }
            }
            // Asks for more than a few dark pixels, so a blank page fails even though it was
            // rendered.
            EXPECT_GT(dark, 50) << image;
        }
        const std::string text = run("pdftotext -layout '" + c.pdf + "' - 2>/dev/null");
        EXPECT_NE(text.find("Sheet 1A : ball.scene : "), std::string::npos) << text;
    }
}

TEST_F(XSheetPrinting, FilePrintAsksTheDialogAndCancelPrintsNothing) {
    helper->set_filename(KRVString());
    // The helper's count may include earlier prints, so it is compared with its value before the
    // call and not with 0.
    const int before = helper->inq_pages_printed();
    harness.ui().queue_print_answer(false);
    window->print();
    // back() on an empty list is undefined, so the test stops here if no question was asked.
    ASSERT_FALSE(harness.ui().inq_questions().empty());
    EXPECT_EQ(harness.ui().inq_questions().back().kind, KRVScriptedUIServices::Kind::print);
    EXPECT_EQ(helper->inq_pages_printed(), before);
    EXPECT_FALSE(sheet->inq_is_printing());
}
