// Printing through the printing service to PDF files, checked with the
// poppler tools (pdfinfo, pdftotext).

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QStringList>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "AppTestFixtures.h"
#include "platform/panelkit/DisplayGraphic.h"
#include "platform/panelkit/GraphicCanvasPainter_PBC.h"
#include "platform/panelkit/GraphicCanvas_qt.h"
#include "platform/panelkit/KRVFont.h"
#include "platform/panelkit/KRVPrintHelper_qt.h"
#include "platform/panelkit/KRVQtUIServices_qt.h"

using namespace apptest;

namespace {

// Prints small jobs through a `KRVPrintHelper` into PDF files in a scratch folder, then reads the
// files back with command-line tools to check page count, paper size and where the words landed.
// Everything the tools say comes through `run`, and the functions after it pick one value out of
// that text with a regular expression. The tests share one helper whose settings outlast a job, so
// the fixture sets paper and orientation again before each test, and the tests that print name
// their own file. A job runs in a fixed order: settings, `begin_job`, one `print_page` per page,
// `end_job`.
std::string run(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    // A command that cannot be started gives an empty string, which the callers read as no match:
    // no tools, -1 pages, an empty size or a word not found.
    if (pipe == nullptr) {
        return out;
    }
    char buffer[4096];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        // The buffer has no terminating zero, so the count from `fread` says how much of it to
        // take.
        out.append(buffer, n);
    }
    pclose(pipe);
    return out;
}

bool have_poppler() {
    // The second lookup runs only if the first succeeds, so finding "pdftotext" in the output
    // shows that both tools are there.
    return run("command -v pdfinfo && command -v pdftotext").find("pdftotext") != std::string::npos;
}

int page_count(const std::string& pdf) {
    std::smatch m;
    const std::string info = run("pdfinfo '" + pdf + "' 2>/dev/null");
    // Gives -1 when there is no page line, as for a file that does not exist, so a failed print
    // cannot pass for one of zero pages.
    return std::regex_search(info, m, std::regex("Pages:\\s+(\\d+)")) ? std::stoi(m[1]) : -1;
}

// Returns the size as the tool prints it, such as "595 x 842", without the unit; the tests compare
// it as text.
std::string page_size(const std::string& pdf) {
    std::smatch m;
    const std::string info = run("pdfinfo '" + pdf + "' 2>/dev/null");
    return std::regex_search(info, m, std::regex("Page size:\\s+([0-9.]+ x [0-9.]+)")) ? m[1].str()
                                                                                       : "";
}

// Where pdftotext finds word on page: its left x and bottom y, both
// measured from the page's top-left corner in points. False when absent.
bool find_word(const std::string& pdf, int page, const std::string& word, double& x, double& y) {
    // The same number as first and last page keeps the search to one page, and the lone dash sends
    // the result to standard output.
    const std::string html = run("pdftotext -bbox -f " + std::to_string(page) + " -l " +
                                 std::to_string(page) + " '" + pdf + "' - 2>/dev/null");
    std::smatch m;
    // The word goes into the pattern as it is, so it must hold no regex characters. The ">" and
    // "<" around it demand the whole word: "Sheet" would not match "SheetA".
    const std::regex re("xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"[0-9.]+\" yMax=\"([0-9.]+)\">" +
                        word + "<");
    if (!std::regex_search(html, m, re)) {
        return false;
    }
    // Written only on a match, so after a false return x and y still hold their earlier values.
    x = std::stod(m[1]);
    y = std::stod(m[2]);
    return true;
}

// One labelled sheet of a canvas, drawn through the canvas's painter.
class SheetGraphic : public DisplayGraphic {
  public:
    // The bounds reach 16 above the frame's top edge at 700 because the 12 point label stands on
    // that edge.
    SheetGraphic(double x, const char* label)
        : DisplayGraphic(BoundingBox(Vector2(x, 600), Vector2(x + 200, 716))),
          m_x(x),
          m_label(label) {}
    void draw_self(GraphicCanvasPainter_PBC* p, KRVDrawState) override {
        p->setgray(0);
        p->rectstroke(m_x, 600, 200, 100);
        p->set_font(KRVFont(KRVFont::SansSerif, 12));
        p->string_show(m_label, m_x, 700);
    }

  private:
    double m_x;
    KRVString m_label;
};

// The A4 width of 595 points less 40 on the left and 40 on the right.
constexpr double page_width = 515;
constexpr double page_height = 722;

class PrintTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The skip leaves `SetUp` at once and the test body does not run, so harness and helper
        // stay null.
        if (!have_poppler()) {
            GTEST_SKIP() << "pdfinfo and pdftotext are needed";
        }
        harness = std::make_unique<KRVAppTestHarness>();
        helper = KRVPrintHelper::inq_qt_print_helper();
        helper->set_page_size(KRVPrintHelper_PBC::page_size_a4);
        helper->set_page_orient(0);
    }

    std::unique_ptr<KRVAppTestHarness> harness;
    KRVPrintHelper* helper = nullptr;
    AppScratchFolder folder;
};

}  // namespace

TEST_F(PrintTest, CanvasOfThreePagesPrintsAThreePagePdfWithEachPartOnItsPage) {
    const std::string pdf = folder.file("graph.pdf");
    // Three sheets side by side, one page wide each, seen at zoom 1 from the
    // canvas origin, as a print job sets the canvas up.
    GraphicCanvas canvas;
    for (int i = 0; i < 3; ++i) {
        // Without the cast, 'A' + i is an int, which cannot be added to a string.
        const std::string label = std::string("Sheet") + static_cast<char>('A' + i);
        // The frames start at 100, 615 and 1130 and are 200 wide, so each lies wholly within its
        // own stretch of 515.
        canvas.add_graphic(new SheetGraphic(i * page_width + 100, label.c_str()));
    }
    canvas.set_frame(KRVRectangle(Vector2(0, 0), 3 * page_width, page_height));
    canvas.set_zoom_xy(0, 0);
    canvas.set_zoom_no_stack(1);
    canvas.set_start_printing();
    helper->set_canvas(&canvas);
    helper->set_num_pages(3);
    helper->set_filename(KRVString(pdf));
    ASSERT_TRUE(helper->begin_job());
    for (int page = 0; page < 3; ++page) {
        // Moves the page's part of the canvas back to the paper's left margin. For the second page
        // the offset is 40 - 515 = -475, which puts its sheet from 615 to 140, the same place as
        // on the first.
        helper->set_page_offset(40 - page * page_width, 40);
        const KRVRectangle bounds(Vector2(page * page_width, 0), page_width, page_height);
        helper->set_print_bounds(bounds);
        ASSERT_TRUE(helper->print_canvas_region(&canvas, bounds));
        helper->print_page();
    }
    canvas.set_stop_printing();
    ASSERT_TRUE(helper->end_job());
    EXPECT_EQ(helper->inq_pages_printed(), 3);
    EXPECT_EQ(page_count(pdf), 3);
    EXPECT_EQ(page_size(pdf), "595 x 842");
    // Each sheet lands on its own page, 40 points plus 100 in from the left
    // and 742 points up from the bottom (842 - 742 = 100 from the top).
    for (int page = 1; page <= 3; ++page) {
        const std::string word = std::string("Sheet") + static_cast<char>('A' + page - 1);
        double x = 0;
        double y = 0;
        ASSERT_TRUE(find_word(pdf, page, word, x, y)) << word;
        EXPECT_NEAR(x, 140, 2) << word;
        // The label's baseline is at 700 + 40 = 740 from the bottom, so 102 from the top. The
        // tolerance is wider than for x because the tool reports the bottom of the word's box, not
        // its baseline.
        EXPECT_NEAR(y, 842 - 740, 6) << word;
        for (int other = 1; other <= 3; ++other) {
            if (other != page) {
                // Shows that printing a region keeps out what lies in the neighbouring ones.
                EXPECT_FALSE(find_word(pdf, other, word, x, y)) << word << " on " << other;
            }
        }
    }
}

TEST_F(PrintTest, PagesWithNothingDrawnStillPrintBlank) {
    const std::string pdf = folder.file("blank.pdf");
    helper->set_filename(KRVString(pdf));
    helper->set_page_size(KRVPrintHelper_PBC::page_size_letter);
    helper->set_page_orient(1);
    ASSERT_TRUE(helper->begin_job());
    helper->print_page();
    helper->print_page();
    ASSERT_TRUE(helper->end_job());
    EXPECT_EQ(page_count(pdf), 2);
    // Letter paper is 612 x 792; orientation 1 swaps the sides.
    EXPECT_EQ(page_size(pdf), "792 x 612");
    EXPECT_DOUBLE_EQ(helper->inq_page_width(), 792);
}

TEST_F(PrintTest, AJobWithoutPagesWritesNothingAndABadPathFails) {
    const std::string pdf = folder.file("none.pdf");
    helper->set_filename(KRVString(pdf));
    ASSERT_TRUE(helper->begin_job());
    // Ending a job without any `print_page` counts as success, though no file appears.
    EXPECT_TRUE(helper->end_job());
    EXPECT_FALSE(std::filesystem::exists(pdf));

    helper->set_filename(KRVString(folder.file("missing/folder/out.pdf")));
    // A path that cannot be written does not stop `begin_job`. The failure shows first as a null
    // painter and then in the result of `end_job`, so a caller has to check both.
    ASSERT_TRUE(helper->begin_job());
    EXPECT_EQ(helper->inq_page_painter(), nullptr);
    helper->print_page();
    EXPECT_FALSE(helper->end_job());
    // The user is told which file.
    EXPECT_EQ(helper->inq_error_msg().str(),
              "The file " + folder.file("missing/folder/out.pdf") + " could not be written.");
    // The next job starts without the old reason.
    helper->set_filename(KRVString(pdf));
    ASSERT_TRUE(helper->begin_job());
    EXPECT_TRUE(helper->inq_error_msg().is_null());
    EXPECT_TRUE(helper->end_job());
}

// The print dialog as a person meets it on a machine without a printer: it
// offers printing into a PDF file, and that choice comes back as the file to
// print into.
TEST_F(PrintTest, WithoutAPrinterThePrintDialogPrintsIntoAPdfFile) {
    if (!QPrinterInfo::availablePrinterNames().isEmpty()) {
        GTEST_SKIP() << "this machine has a printer";
    }
    KRVQtUIServices screen;
    const std::string pdf = folder.file("chosen.pdf");
    QStringList offered;
    bool found_dialog = false;
    // Queued before the dialog opens, because `run_print_dialog` blocks: the timer fires inside
    // the dialog's own event loop. The locals captured by reference are still alive then, and
    // without the `accept` the call would wait for a person.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            return;
        }
        found_dialog = true;
        dialog->grab().save(QString::fromStdString(::testing::TempDir() + "print_dialog.png"));
        // The child widgets are found by object name. If the list is missing, `offered` stays
        // empty and the check after the dialog fails.
        if (auto* printers = dialog->findChild<QComboBox*>("printers")) {
            for (int i = 0; i < printers->count(); ++i) {
                offered << printers->itemText(i);
            }
        }
        if (auto* file = dialog->findChild<QLineEdit*>("filename")) {
            file->setText(QString::fromStdString(pdf));
        }
        dialog->accept();
    });
    KRVUIServices::PrintRequest request;
    request.title = KRVString("Print");
    ASSERT_TRUE(screen.run_print_dialog(request));
    EXPECT_TRUE(found_dialog);
    EXPECT_TRUE(offered.contains("Print to File (PDF)")) << offered.join("|").toStdString();
    EXPECT_EQ(helper->inq_dialog_file().str(), pdf);
    // The helper is shared, so the chosen file is cleared before another test can meet it.
    helper->set_dialog_file(KRVString());
}

TEST(PrintSettingsTest, PageSizeCodesGiveThePaperInPoints) {
    KRVPrintHelper_PBC helper;
    struct Case {
        int code;
        double width;
        double height;
    };
    // Codes outside 1 to 5, here 0 and 99, give the same paper as code 4.
    for (const Case& c :
         {Case{1, 612, 792}, Case{2, 612, 1008}, Case{3, 842, 1191}, Case{4, 595, 842},
          Case{5, 420, 595}, Case{0, 595, 842}, Case{99, 595, 842}}) {
        helper.set_page_size(c.code);
        // Needed on each round, since the round before left the orientation at 1.
        helper.set_page_orient(0);
        EXPECT_DOUBLE_EQ(helper.inq_page_width(), c.width) << c.code;
        EXPECT_DOUBLE_EQ(helper.inq_page_height(), c.height) << c.code;
        helper.set_page_orient(1);
        EXPECT_DOUBLE_EQ(helper.inq_page_width(), c.height) << c.code;
    }
    helper.set_page_offset(25, 817);
    const Vector2 p = helper.page_point(Vector2(-3, 10));
    // The offset is simply added: 25 - 3 = 22 across and 817 + 10 = 827 up.
    EXPECT_DOUBLE_EQ(p.x, 22);
    EXPECT_DOUBLE_EQ(p.y, 827);
}
