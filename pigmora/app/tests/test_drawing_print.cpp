// Printing the current drawing: the print options and their dialog, the
// page layout and fit checks, the page written as PDF, and the failures
// (no drawing, no palette, cancelled dialogs, an output that cannot be
// written).

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QImage>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "pigmora/app/DrawingPrintDialog_qt.h"
#include "pigmora/app/DrawingPrintJob.h"
#include "pigmora/app/DrawingPrintSettings.h"
#include "pigmora/app/PGPrintFns.h"
#include "pigmora/app/PalWin_qt.h"
#include "platform/drawstore/pgstore/CurrDrawMngr.h"
#include "platform/drawstore/pgstore/CurrViewMngr.h"
#include "platform/drawstore/ztstore/DrawRegionLColourMap.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/drawstore/ztstore/LCol2VisAtt.h"
#include "platform/drawstore/ztstore/Note.h"
#include "platform/drawstore/ztstore/RegionLayer.h"
#include "platform/drawstore/ztstore/RegionLayerSet.h"
#include "platform/drawstore/ztstore/TemplateColour.h"
#include "platform/drawstore/ztstore/tests/PaletteFixtures.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/panelkit/KRVForm_qt.h"
#include "platform/panelkit/KRVPrintHelper_qt.h"
#include "platform/pgfvui/tests/CanvasFixtures.h"
#include "tests/fixtures/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

using D = DrawingPrintDialog;

// A one pixel wide outline from (5, 5) to (34, 24), so 30 x 20 pixels in the 40 x 30 drawing.
// ring(5, 10) is true and ring(6, 6) is false. The border of 5 pixels left around it keeps (0, 0)
// outside, where SetUp looks up the paper's region.
bool ring(int x, int y) {
    const bool in = x >= 5 && x <= 34 && y >= 5 && y <= 24;
    return in && (x == 5 || x == 34 || y == 5 || y == 24);
}

// Runs a shell command and returns what it printed to standard output. The exit status is dropped,
// and a pipe that cannot be opened gives an empty string, so callers must judge by the output
// alone.
std::string run(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe) != nullptr) {
            out += buffer;
        }
        pclose(pipe);
    }
    return out;
}

int pdf_pages(const fs::path& pdf) {
    const std::string info = run("pdfinfo '" + pdf.string() + "' 2>/dev/null");
    const std::size_t at = info.find("Pages:");
    // The 6 steps past "Pages:". stoi then skips the blanks and stops at the end of the number, so
    // "Pages:   1" gives 1. Output without that word, as for an unreadable PDF, gives -1.
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

// Pixels of the page rendered at 30 dpi that are clearly the colour.
int pixels_of_drawing_print(const fs::path& pdf, const QColor& colour) {
    // pdftoppm adds .png to the name itself, hence the name without an ending here and with one
    // below. The image lands beside the PDF, and a later call for the same folder overwrites it.
    const fs::path png = pdf.parent_path() / "page";
    run("pdftoppm -r 30 -png -singlefile '" + pdf.string() + "' '" + png.string() + "'");
    // If no image was made, the QImage is null with a width and height of 0, so the loops do
    // nothing and the count is 0.
    QImage image(QString::fromStdString(png.string() + ".png"));
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // All three channels must be within 39 of the colour. For (255, 0, 0) a pixel of (230,
            // 20, 10) counts, while a blend with white such as (255, 128, 128) does not.
            if (std::abs(c.red() - colour.red()) < 40 &&
                std::abs(c.green() - colour.green()) < 40 &&
                std::abs(c.blue() - colour.blue()) < 40) {
                ++n;
            }
        }
    }
    return n;
}

// A 40 x 30 drawing "Pose 7" at one pixel per field unit, its paper painted
// with the model's red, current in the painting program, and the palette
// window showing the model's palette "Skin Tones".
class DrawingPrint : public CanvasStoreTest {
  protected:
    void SetUp() override {
        CanvasStoreTest::SetUp();
        KRVPrintHelper::inq_qt_print_helper();
        DrawingPrintSettings::reset_settings();
        model = std::make_unique<MemoryModel>(make_model({{1, "Skin", true, true, kRed}}));
        model->palette->set_name_no_undo_redo("Skin Tones");
        id = store_drawing(40, 30, 60.0, Vector2(0, 0), ring);
        // The lock counts as a borrow until the unlock below. The tests expect a borrow count of 0
        // after printing, so the two must stay paired.
        Drawing* d = DrawingProvider::lock(id);
        d->set_name("Pose 7");
        // The template joins the drawing's list first, because the region colours and the palette
        // map below are both built from that list.
        d->inq_templates_used4readwrite()->add(model->tmpl.get());
        DrawRegionLColourMap paint(d->inq_templates_used());
        // Pixel (0, 0) lies outside the ring, so its label is that of the paper around it, which
        // gets colour 1 of the model, the red "Skin".
        paint.create_specific_region(d->inq_layers()->inq_layer(0)->label_at(0, 0), IntRect(),
                                     TemplateColour(model->tmpl.get(), 1));
        EXPECT_TRUE(d->fill(0, paint));
        map = std::make_unique<LCol2VisAtt>(d->inq_templates_used(), false);
        EXPECT_TRUE(map->set_palette(model->palette.get()));
        DrawingProvider::unlock(id);
        // print_current_drawing takes nothing but an output path, so the drawing, the view and the
        // palette have to be set as the current ones here and in the palette window.
        CurrDrawMngr::inq_sysmngr()->set_curr_prev_next(id, -1, -1);
        CurrViewMngr::inq_sysmngr()->set_current(KRVRectangle(Vector2(0, 0), 40, 30));
        PalWin::inq_window()->set(map.get(), model->palette.get(), nullptr);
    }
    void TearDown() override {
        // The palette window was given the bare pointers of the map and the palette, so it lets go
        // of them before either is destroyed.
        PalWin::inq_window()->set(nullptr, nullptr, nullptr);
        PalWin::delete_window();
        CurrDrawMngr::inq_sysmngr()->set_curr_prev_next(-1, -1, -1);
        // Some tests widen the margins to 280 or 410. They go back to 36 while the print helper is
        // still in place, before the next line removes it.
        KRVPrintHelper_PBC::inq_print_helper()->set_page_margins(36, 36);
        KRVPrintHelper_PBC::set_print_helper(nullptr);
        DrawingPrintSettings::reset_settings();
        map.reset();
        CanvasStoreTest::TearDown();
    }
    KRVScriptedUIServices& ui() { return harness.ui(); }
    int borrows() const { return DrawingProvider::inq_borrow_count(id); }
    // Prints through a job of our own with the options dialog answered by
    // script; the job keeps its layout for inspection.
    bool print_with(DrawingPrintJob& job, int mode, PalPalette* palette,
                    std::function<bool(KRVForm&)> script) {
        // The options dialog opens inside print_drawing, so its answer has to be queued
        // beforehand. The answer to the print dialog is not queued here; the caller does that.
        harness.queue_dialog_answer(std::move(script));
        return job.print_drawing(id, map.get(), CurrViewMngr::inq_sysmngr()->inq_current(), mode,
                                 palette, 1, 1);
    }
    // A click goes through the button as a user's would: a check box is toggled, not set, and a
    // disabled button ignores it.
    static void click(KRVForm& form, int control) {
        form.control<QAbstractButton>(control)->click();
    }
    static bool enabled(KRVForm& form, int control) {
        return form.find_control(control)->isEnabled();
    }

    // Members are destroyed in reverse order, so the map goes before the model whose palette it
    // was set to, and the harness outlives them both.
    KRVAppTestHarness harness;
    ScratchFolder scratch;
    std::unique_ptr<MemoryModel> model;
    std::unique_ptr<LCol2VisAtt> map;
    int id = -1;
};

TEST_F(DrawingPrint, FirstPrintOffersTheFirstRunChoicesAndCancelStillPrintsWithThem) {
    const fs::path pdf = fs::path(scratch.path()) / "first.pdf";
    ui().queue_print_answer(true);
    bool seen = false;
    harness.queue_dialog_answer([&](KRVForm& form) {
        seen = true;
        EXPECT_EQ(form.inq_text(D::id_title), KRVString("Pose 7"));
        for (int on : {D::id_visible_area, D::id_current, D::id_best_fit, D::id_show_markup,
                       D::id_show_palette}) {
            EXPECT_TRUE(form.inq_check(on)) << on;
        }
        for (int off : {D::id_drawing, D::id_final, D::id_as_scanned}) {
            EXPECT_FALSE(form.inq_check(off)) << off;
        }
        // Changed, then cancelled: none of it counts.
        form.set_text(D::id_title, "Changed");
        click(form, D::id_final);
        click(form, D::id_show_palette);
        // False stands for Cancel. It drops the changes but does not stop the print, which uses
        // the choices the dialog opened with.
        return false;
    });
    EXPECT_TRUE(print_current_drawing(KRVString(pdf.c_str())));
    EXPECT_TRUE(seen);
    EXPECT_EQ(ui().inq_unanswered_count(), 0);
    EXPECT_EQ(pdf_pages(pdf), 1);
    // At the zoom of 8 that the layout test expects, the drawing covers 320 x 240 page units,
    // about 133 x 100 pixels at 30 dpi, and half of it is paper outside the ring. A limit of 50
    // leaves ample room for blended edges.
    EXPECT_GT(pixels_of_drawing_print(pdf, QColor(255, 0, 0)), 50)
        << "the paint colour is on the page";
    EXPECT_EQ(borrows(), 0);

    DrawingPrintSettings* settings = DrawingPrintSettings::inq_settings();
    EXPECT_EQ(settings->inq_title(), KRVString("Pose 7"));
    EXPECT_FALSE(settings->inq_final());
    EXPECT_TRUE(settings->inq_show_palette());

    // A later print opens with the same choices, and OK takes new ones.
    ui().queue_print_answer(true);
    harness.queue_dialog_answer([&](KRVForm& form) {
        EXPECT_FALSE(form.inq_check(D::id_final));
        EXPECT_TRUE(form.inq_check(D::id_show_palette));
        form.set_text(D::id_title, "Sheet");
        click(form, D::id_final);
        return true;
    });
    EXPECT_TRUE(
        print_current_drawing(KRVString((fs::path(scratch.path()) / "second.pdf").c_str())));
    EXPECT_TRUE(settings->inq_final());
    // The title is the drawing's name again at the next print.
    ui().queue_print_answer(true);
    // The accepted "Sheet" was for one print only, while Final, accepted in the same dialog, is
    // remembered.
    harness.queue_dialog_answer([&](KRVForm& form) {
        EXPECT_EQ(form.inq_text(D::id_title), KRVString("Pose 7"));
        EXPECT_TRUE(form.inq_check(D::id_final));
        return false;
    });
    EXPECT_TRUE(print_current_drawing(KRVString((fs::path(scratch.path()) / "third.pdf").c_str())));
}

TEST_F(DrawingPrint, PageLayoutBandsAndPrintedModes) {
    KRVPrintHelper_PBC* helper = KRVPrintHelper_PBC::inq_print_helper();
    // On an A4 page of 595 x 842 with margins of 36 this gives w = 523 and h = 770. Heights count
    // up from the bottom margin, so 0 is the foot of the printable area.
    const double w = helper->inq_page_width() - 2 * helper->inq_page_margin_left();
    const double h = helper->inq_page_height() - 2 * helper->inq_page_margin_top();
    struct Case {
        const char* what;
        int mode;         // of the painting canvas
        bool final_mode;  // "Final" chosen
        bool palette;     // "Show Palette" left on
        int printed_mode;
    };
    const Case cases[] = {
        {"current paint mode, with palette", 6, false, true, 6},
        {"the track mode prints as paint", 7, false, true, 6},
        {"final prints in mode 3", 7, true, false, 3},
        {"ink mode kept", 5, false, false, 5},
    };
    for (const Case& c : cases) {
        // An accepted dialog stores its choices, and the clicks below toggle them, so each case
        // has to start from the first-run state again.
        DrawingPrintSettings::reset_settings();
        ui().queue_print_answer(true);
        DrawingPrintJob job(KRVString((fs::path(scratch.path()) / "layout.pdf").c_str()));
        testing::internal::CaptureStdout();
        ASSERT_TRUE(print_with(job, c.mode, model->palette.get(), [&](KRVForm& form) {
            if (c.final_mode) {
                click(form, D::id_final);
            }
            if (!c.palette) {
                click(form, D::id_show_palette);
            }
            return true;
        })) << c.what;
        const std::string console = testing::internal::GetCapturedStdout();
        EXPECT_NE(console.find("the_title_canvas_frame "), std::string::npos) << c.what;

        EXPECT_EQ(job.inq_printed_mode(), c.printed_mode) << c.what;
        EXPECT_EQ(job.inq_drawing_id(), -1) << c.what;
        EXPECT_EQ(job.inq_canvas_window(), nullptr) << c.what;
        EXPECT_EQ(borrows(), 0) << c.what;
        const KRVRectangle title = job.inq_title_frame();
        EXPECT_DOUBLE_EQ(title.inq_height(), 14) << c.what;
        EXPECT_DOUBLE_EQ(title.inq_top(), h) << c.what;
        EXPECT_NEAR(title.inq_left() + title.inq_width() * 0.5, w * 0.5, 1e-9) << c.what;
        const KRVRectangle area = job.inq_drawing_area();
        // The title's 14 units and a gap of 10 make the 24; with h = 770 the title spans 756 to
        // 770 and the drawing area starts at 746 and goes down.
        EXPECT_DOUBLE_EQ(area.inq_top(), h - 24) << c.what;
        EXPECT_DOUBLE_EQ(area.inq_width(), w) << c.what;
        // Best fit: the largest power of two at which the 40 x 30 view fits
        // the drawing area (523 wide).
        EXPECT_DOUBLE_EQ(job.inq_printed_zoom(), 8.0) << c.what;
        EXPECT_EQ(job.inq_printed_palette(), c.palette) << c.what;
        if (c.palette) {
            // Stacked from the foot: the palette, a gap of 2, its name, a gap of 8, then the
            // drawing area. With a palette 100 high and a name 12 high, the name starts at 102 and
            // the area at 122.
            const KRVRectangle pal = job.inq_palette_frame();
            const KRVRectangle name = job.inq_palette_title_frame();
            EXPECT_DOUBLE_EQ(pal.inq_bottom(), 0) << c.what;
            EXPECT_GT(pal.inq_height(), 0) << c.what;
            EXPECT_DOUBLE_EQ(name.inq_bottom(), pal.inq_height() + 2) << c.what;
            EXPECT_DOUBLE_EQ(area.inq_bottom(), pal.inq_height() + name.inq_height() + 10)
                << c.what;
        } else {
            EXPECT_DOUBLE_EQ(area.inq_bottom(), 0) << c.what;
            EXPECT_TRUE(job.inq_palette_frame().is_empty()) << c.what;
            EXPECT_TRUE(job.inq_palette_title_frame().is_empty()) << c.what;
        }
    }
}

TEST_F(DrawingPrint, AsScannedIsOfferedOnlyWhereTheRangeFits) {
    // The drawing's 40 x 30 pixels fit the page; a view of 5000 x 5000
    // field units does not.
    CurrViewMngr::inq_sysmngr()->set_current(KRVRectangle(Vector2(-2000, -2000), 5000, 5000));
    harness.queue_dialog_answer([&](KRVForm& form) {
        // "Visible Area" is the first-run range: it does not fit.
        EXPECT_FALSE(enabled(form, D::id_as_scanned));
        EXPECT_FALSE(enabled(form, D::id_best_fit));
        // The drawing is 40 x 30 and fits, so both size choices must open as soon as the range
        // changes, while the dialog is still up.
        click(form, D::id_drawing);
        EXPECT_TRUE(enabled(form, D::id_as_scanned));
        EXPECT_TRUE(enabled(form, D::id_best_fit));
        click(form, D::id_as_scanned);
        EXPECT_TRUE(form.inq_check(D::id_as_scanned));
        return true;
    });
    ui().queue_print_answer(true);
    DrawingPrintJob job(KRVString((fs::path(scratch.path()) / "scanned.pdf").c_str()));
    ASSERT_TRUE(job.print_drawing(id, map.get(), CurrViewMngr::inq_sysmngr()->inq_current(), 6,
                                  model->palette.get(), 1, 1));
    // One drawing pixel (one field unit here) per page unit.
    EXPECT_DOUBLE_EQ(job.inq_printed_zoom(), 1.0);
    EXPECT_FALSE(DrawingPrintSettings::inq_settings()->inq_best_fit());
    EXPECT_FALSE(DrawingPrintSettings::inq_settings()->inq_visible_area());

    // Last time "As Scanned" with "Drawing"; now the drawing no longer
    // fits (a page smaller than its 40 pixels).
    KRVPrintHelper_PBC::inq_print_helper()->set_page_margins(280, 36);
    ui().queue_print_answer(true);
    // The printable width is now 595 - 2 * 280 = 35, less than the drawing's 40. The remembered
    // range is kept, but As Scanned gives way to Best Fit and neither can be chosen.
    harness.queue_dialog_answer([&](KRVForm& form) {
        EXPECT_TRUE(form.inq_check(D::id_drawing));
        EXPECT_TRUE(form.inq_check(D::id_best_fit));
        EXPECT_FALSE(form.inq_check(D::id_as_scanned));
        EXPECT_FALSE(enabled(form, D::id_best_fit));
        EXPECT_FALSE(enabled(form, D::id_as_scanned));
        return true;
    });
    ASSERT_TRUE(print_current_drawing(KRVString((fs::path(scratch.path()) / "fit.pdf").c_str())));
    EXPECT_TRUE(DrawingPrintSettings::inq_settings()->inq_best_fit());
}

TEST(DrawingPrintDialogGating, EachRangeAndPaletteChoiceReadsItsOwnFlag) {
    KRVAppTestHarness harness;
    struct Case {
        bool visible_area;
        bool palette;
    };
    const Case cases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
    for (const Case& off : cases) {
        D::Values values;
        values.size_index = 1;
        // Exactly one of the four flags is false, the one for the combination in off. With off =
        // {true, false} that is scanned_visible, and a dialog reading a wrong flag would disable
        // another combination.
        values.scanned_visible_with_palette = !(off.visible_area && off.palette);
        values.scanned_visible = !(off.visible_area && !off.palette);
        values.scanned_drawing_with_palette = !(!off.visible_area && off.palette);
        values.scanned_drawing = !(!off.visible_area && !off.palette);
        D dialog(values);
        dialog.fill();
        KRVForm& form = *dialog.inq_form();
        for (const Case& shown : cases) {
            form.set_radio(D::id_visible_area, shown.visible_area ? 0 : 1);
            form.set_check(D::id_show_palette, shown.palette);
            // As Scanned is picked anew each time, because a combination that does not allow it
            // leaves Best Fit checked, which would carry over to the next one.
            form.set_radio(D::id_best_fit, 1);
            dialog.update_size_controls();
            const bool allowed =
                shown.visible_area != off.visible_area || shown.palette != off.palette;
            EXPECT_EQ(form.find_control(D::id_as_scanned)->isEnabled(), allowed);
            EXPECT_EQ(form.inq_check(D::id_as_scanned), allowed);
            EXPECT_EQ(form.inq_check(D::id_best_fit), !allowed);
        }
    }
}

TEST_F(DrawingPrint, CancelInThePrintDialogPrintsNothing) {
    const fs::path pdf = fs::path(scratch.path()) / "none.pdf";
    ui().queue_print_answer(false);
    // The print dialog comes first, so refusing it ends the job before the options; that is why no
    // options answer is queued.
    EXPECT_FALSE(print_current_drawing(KRVString(pdf.c_str())));
    EXPECT_FALSE(fs::exists(pdf));
    EXPECT_EQ(borrows(), 0);
    // Neither the options dialog nor an alert was shown.
    ASSERT_EQ(ui().inq_questions().size(), 1u);
    EXPECT_EQ(ui().inq_questions()[0].kind, KRVScriptedUIServices::Kind::print);
}

TEST_F(DrawingPrint, WithoutADrawingNothingIsPrinted) {
    for (int current : {-1, 9999}) {
        CurrDrawMngr::inq_sysmngr()->set_curr_prev_next(current, -1, -1);
        // A services object for each pass starts with an empty list of questions. Only an alert is
        // answered, since the check for a drawing comes before the print dialog here.
        KRVScriptedUIServices ui;
        ui.queue_alert_answer(1);
        const fs::path pdf = fs::path(scratch.path()) / "nodrawing.pdf";
        EXPECT_FALSE(print_current_drawing(KRVString(pdf.c_str()))) << current;
        EXPECT_FALSE(fs::exists(pdf)) << current;
        ASSERT_EQ(ui.inq_questions().size(), 1u) << current;
        EXPECT_EQ(ui.inq_questions()[0].message, KRVString("There is no drawing to print."));
    }
    // A job asked directly for a drawing the store does not have says the
    // same and borrows nothing.
    ui().queue_print_answer(true);
    ui().queue_alert_answer(1);
    DrawingPrintJob job(KRVString((fs::path(scratch.path()) / "direct.pdf").c_str()));
    EXPECT_FALSE(job.print_drawing(9999, map.get(), KRVRectangle(), 6, nullptr, 1, 1));
    EXPECT_EQ(ui().inq_questions().back().message, KRVString("There is no drawing to print."));
    EXPECT_EQ(job.inq_drawing_id(), -1);
}

TEST_F(DrawingPrint, AnOutputThatCannotBeWrittenIsReported) {
    ui().queue_print_answer(true);
    ui().queue_alert_answer(1);
    harness.queue_dialog_answer([](KRVForm&) { return true; });
    // The folder does not exist, so both dialogs succeed and the failure only comes with the
    // output. The borrowed drawing must be returned on this path too.
    const fs::path pdf = fs::path(scratch.path()) / "no such folder" / "out.pdf";
    EXPECT_FALSE(print_current_drawing(KRVString(pdf.c_str())));
    EXPECT_FALSE(fs::exists(pdf));
    EXPECT_EQ(ui().inq_questions().back().message, KRVString("The drawing could not be printed."));
    EXPECT_EQ(borrows(), 0);
}

TEST_F(DrawingPrint, WithoutAPaletteThePageHasNoPaletteBand) {
    ui().queue_print_answer(true);
    const fs::path pdf = fs::path(scratch.path()) / "nopalette.pdf";
    DrawingPrintJob job(KRVString(pdf.c_str()));
    // "Show Palette" stays on in the options.
    ASSERT_TRUE(print_with(job, 6, nullptr, [](KRVForm& form) {
        EXPECT_TRUE(form.inq_check(D::id_show_palette));
        return true;
    }));
    EXPECT_FALSE(job.inq_printed_palette());
    EXPECT_DOUBLE_EQ(job.inq_drawing_area().inq_bottom(), 0);
    EXPECT_EQ(pdf_pages(pdf), 1);
    EXPECT_EQ(borrows(), 0);
}

TEST_F(DrawingPrint, PagesSmallerThanTheBandsAndEmptyPalettesStillPrint) {
    MemoryModel empty = make_model({});
    empty.palette->set_name_no_undo_redo("Empty");
    struct Case {
        const char* what;
        double margin_left, margin_top;  // of an A4 page, 595 x 842
        PalPalette* palette;
        bool drawing_shown;
    };
    const Case cases[] = {
        {"a palette with no rows", 36, 36, empty.palette.get(), true},
        {"a page lower than the title band", 36, 410, model->palette.get(), false},
        {"a page narrower than the drawing", 280, 36, model->palette.get(), true},
    };
    // A top margin of 410 leaves 842 - 820 = 22 units, less than the 24 the title and its gap
    // take, so no drawing area remains. A left margin of 280 leaves 35, which is narrow but not
    // empty. The narrow page must stay the last case, as the checks after the loop rely on the
    // settings it leaves.
    for (const Case& c : cases) {
        KRVPrintHelper_PBC::inq_print_helper()->set_page_margins(c.margin_left, c.margin_top);
        ui().queue_print_answer(true);
        const fs::path pdf = fs::path(scratch.path()) / "small.pdf";
        DrawingPrintJob job(KRVString(pdf.c_str()));
        ASSERT_TRUE(print_with(job, 6, c.palette, [](KRVForm&) { return true; })) << c.what;
        EXPECT_EQ(!job.inq_drawing_area().is_empty(), c.drawing_shown) << c.what;
        EXPECT_EQ(pdf_pages(pdf), 1) << c.what;
        EXPECT_EQ(borrows(), 0) << c.what;
    }
    // The narrow page: neither range fits, so "As Scanned" is not offered.
    DrawingPrintSettings* settings = DrawingPrintSettings::inq_settings();
    EXPECT_FALSE(settings->inq_as_scanned_allowed(false, false));
    EXPECT_FALSE(settings->inq_as_scanned_allowed(true, true));
}

}  // namespace
