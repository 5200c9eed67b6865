// Gap Fix as a painter uses it at the painting window's first zoom (50 %):
// a drag along an outline across an 11-pixel gap that drifts a pixel or
// two off the line closes the gap, and the closing line shows on screen
// like the outline around it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <filesystem>
#include <memory>
#include <string>

#include "pigmora/app/PigmoraApp_PBC.h"
#include "pigmora/app/tests/AppTestFixtures.h"
#include "pigmora/app/tests/PaintingViewFixtures.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/RegionLyrROInterface.h"
#include "platform/drawstore/ztstore/tests/DrawingFixtures.h"
#include "platform/krvlib/KRVFile.h"
#include "platform/krvlib/KRVFileReference.h"
#include "platform/krvlib/KRVFileReferenceList.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "tests/fixtures/ScratchFolder.h"
#include "zteditdrawui/tools/ZtDrawWindowBar_qt.h"

namespace fs = std::filesystem;

namespace {

using app_fixtures::PaintingView;

// 140 x 90: a box outline 3 pixels thick from (10, 10) to (129, 79), its
// bottom edge broken by an 11-pixel gap at x 50-60, and a stripe down from
// the top edge to the bottom one at x 90-92.
bool outline(int x, int y) {
    const bool box =
        x >= 10 && x <= 129 && y >= 10 && y <= 79 && (x <= 12 || x >= 127 || y <= 12 || y >= 77);
    const bool gap = y <= 12 && x >= 50 && x <= 60;
    const bool stripe = x >= 90 && x <= 92 && y >= 10 && y <= 79;
    return (box && !gap) || stripe;
}

std::string write_gap_level(const fs::path& folder) {
    const fs::path level = folder / "gap.lvl";
    KRVFile file(KRVString(level.c_str()), false, false);
    file.set_string_value("Name", "gap");
    const fs::path path = level / "1.drw";
    auto* image = new AlignedImage(make_grey_pixmap(140, 90, outline), true, test_alignment(100));
    RefDrawing drawing(&image, new KRVFile(KRVString(path.c_str()), false, false), nullptr,
                       nullptr);
    drawing.set_name("gap 1");
    drawing.set_dirty(true);
    if (!drawing.save()) {
        return std::string();
    }
    KRVFileReferenceList refs;
    refs.add(KRVFileReference(file, KRVFile(KRVString(path.c_str()), false, false), "Drawings"));
    file.set_reference_list_value("Drawings", refs);
    return file.save_kvd() ? level.string() : std::string();
}

class GapFixZoomedOut : public ::testing::Test, protected PaintingView {
  protected:
    void SetUp() override {
        app_fixtures::ensure_qt();
        ASSERT_TRUE(harness.start(app));
        const std::string level = write_gap_level(fs::path(scratch.path()));
        ASSERT_FALSE(level.empty());
        ASSERT_TRUE(app.open_level(KRVString(level.c_str())));
        app_fixtures::settle(harness);
        ASSERT_NE(canvas()->inq_displaydraw(), nullptr);
    }
    void TearDown() override {
        harness.ui().queue_alert_answer(0);  // the level changed: don't save
        EXPECT_TRUE(app.about_to_terminate());
        app.terminated();
    }
    // The zoom box's entry, picked as a painter picks it.
    void zoom_to(const char* entry) {
        auto* box = ZtDrawWindow::inq_curr_window()->inq_bar()->findChild<QComboBox*>(
            QString::number(ZtDrawWindowBar::zoom_box_id));
        ASSERT_NE(box, nullptr);
        const int target = box->findText(entry);
        ASSERT_GE(target, 0);
        box->setFocus();
        auto press = [box](Qt::Key key) {
            QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(box, &event);
        };
        // An entry already current is picked again by moving off and back.
        if (box->currentIndex() == target) {
            press(target + 1 < box->count() ? Qt::Key_Down : Qt::Key_Up);
        }
        // Up and Down pick the entries one by one, as in the box.
        while (box->currentIndex() != target) {
            const int before = box->currentIndex();
            press(before < target ? Qt::Key_Down : Qt::Key_Up);
            ASSERT_NE(box->currentIndex(), before);
        }
        app_fixtures::settle(harness);
    }
    // The line region at drawing pixel p (65535 for none).
    static int line_region(const IntVector2& p) {
        DisplayDraw* dd = canvas()->inq_displaydraw();
        const Drawing* d = dd->inq_draw4read();
        std::unique_ptr<RegionLyrROInterface> lines = d->new_region_lyr_interface4read(1);
        const int r = lines ? lines->region_at(p) : 65535;
        dd->finished_with_draw(&d);
        return r;
    }
    static QColor shown_at(const IntVector2& p) {
        const QImage picture = view()->viewport()->grab().toImage();
        return picture.pixelColor(view()->canvas2widget(at(p)).toPoint());
    }

    KRVAppTestHarness harness;
    app_fixtures::PlainApp app;
    ScratchFolder scratch;
};

}  // namespace

TEST_F(GapFixZoomedOut, ADragAlongTheOutlineAtHalfSizeClosesTheGapWithAVisibleLine) {
    ASSERT_NO_FATAL_FAILURE(zoom_to("50%"));
    ASSERT_NEAR(canvas()->inq_zoom_factor(), 0.5, 1e-6);
    // The middle of the gap, on the bottom edge's top row, where the drag
    // leaves the line.
    const IntVector2 in_gap(55, 12);
    EXPECT_GT(shown_at(in_gap).lightness(), 200) << "the gap shows paper";
    EXPECT_EQ(line_region(in_gap), 65535);
    ASSERT_TRUE(toolkit()->activate_tool(ZtDrawToolkit::gap_fix));
    // Along the bottom edge, drifting up: by the gap the drag runs a pixel
    // or two above the line (a screen pixel is two drawing pixels here).
    const Vector2 from = at({30, 12});
    const Vector2 to = at({80, 15});
    harness.drag(view(), from, to, 0, 8);
    app_fixtures::settle(harness);
    EXPECT_EQ(ZtDrawWindow::inq_curr_window()->inq_status_message().toStdString(),
              "Gap Fix closed 1 gap");
    EXPECT_NE(line_region(in_gap), 65535) << "the gap is closed";
    // One pixel of line in two rows of paper at half size: grey, not paper.
    EXPECT_LT(shown_at(in_gap).lightness(), 200) << "the closing line shows";
}
