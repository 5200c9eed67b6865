// The browser's thumbnails follow edits of their drawings made elsewhere
// (the painting window's tools, undo): the idle pass redraws the edited
// drawing's cell with the drawing as it is now, a stroke that grows a
// traced drawing included, and a reopened level shows what was saved.
// They show each drawing in the colours of its own models, whatever places
// the level's colour map gives those models.

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

#include "pigmora/app/PGActionTable.h"
#include "pigmora/app/PGBrowserWindow_PBC.h"
#include "pigmora/app/PigmoraApp_PBC.h"
#include "pigmora/app/tests/AppTestFixtures.h"
#include "pigmora/app/tests/ModelActionFixtures.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingBorrow.h"
#include "platform/drawstore/ztstore/DrawingList.h"
#include "platform/drawstore/ztstore/PaletteList.h"
#include "platform/drawstore/ztstore/tests/DrawingFixtures.h"
#include "platform/krvlib/BoundingBox.h"
#include "platform/krvlib/KRVFile.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/panelkit/RecordingPainter.h"
#include "platform/pgfvui/DisplaySeqDraw.h"
#include "platform/pgfvui/SeqBrowserCanvas_PBC.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/TiffWriter.h"
#include "tests/fixtures/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

using app_fixtures::ensure_qt;
using app_fixtures::PlainApp;

// The darkest red value of a thumbnail's kept render (255 for none).
int darkest(const DisplaySeqDraw* t) {
    const KRVPixmap* r = t ? t->inq_cached_render() : nullptr;
    int least = 255;
    for (int row = 0; r && row < r->inq_height(); ++row) {
        for (int x = 0; x < r->inq_width(); ++x) {
            least = std::min<int>(least, r->inq_row_RO(row)[4 * x]);
        }
    }
    return least;
}

// How many pixels of a thumbnail's kept render are near colour c.
int pixels_of(const DisplaySeqDraw* t, const QColor& c) {
    const KRVPixmap* r = t ? t->inq_cached_render() : nullptr;
    int n = 0;
    for (int row = 0; r && row < r->inq_height(); ++row) {
        for (int x = 0; x < r->inq_width(); ++x) {
            const unsigned char* p = r->inq_row_RO(row) + 4 * x;
            n += std::abs(p[0] - c.red()) < 40 && std::abs(p[1] - c.green()) < 40 &&
                 std::abs(p[2] - c.blue()) < 40;
        }
    }
    return n;
}

class BrowserThumbnails : public ::testing::Test {
  protected:
    void SetUp() override {
        ensure_qt();
        ASSERT_TRUE(harness.start(app));
    }
    void TearDown() override {
        EXPECT_TRUE(app.about_to_terminate());
        app.terminated();
    }
    SeqBrowserCanvas_PBC* canvas() const {
        PGBrowserWindow_PBC* window = PGBrowserWindow_PBC::inq_curr_window();
        return window ? window->inq_browser_canvas() : nullptr;
    }
    // Paints the browser as its view would, keeping the thumbnails' renders.
    void paint() {
        RecordingPainter painter;
        canvas()->display(painter, canvas()->inq_area());
    }
    KRVAppTestHarness harness;
    PlainApp app;
    ScratchFolder scratch;
};

}  // namespace

TEST_F(BrowserThumbnails, EditsShowAtTheIdlePassAndALevelReopensAsSaved) {
    const fs::path folder = scratch.path();
    const fs::path image = folder / "circ.tif";
    KRVPixmap white(200, 150, kPixTypeGrey8);
    std::fill(white.inq_data(), white.inq_data() + white.inq_bytes_per_row() * 150, 255);
    white.set_dpi(60.0, 1.0);
    ASSERT_TRUE(write_tiff_file(white, image.c_str(), 0, 0.0f, true));
    const fs::path level = folder / "ball.lvl";
    harness.ui().queue_open_answer(std::vector<KRVString>{KRVString(image.c_str())});
    harness.ui().queue_save_answer(KRVString(level.c_str()));
    harness.ui().queue_string_answer(KRVString("B"));
    ASSERT_TRUE(app.new_traced_level());
    ASSERT_NE(canvas(), nullptr);
    ASSERT_EQ(canvas()->inq_num_thumbnails(), 1);
    const int id = canvas()->inq_list()->inq_id(0);
    const BoundingBox cell(canvas()->inq_cell(0));
    harness.run_idle_pass();
    paint();
    EXPECT_EQ(darkest(canvas()->inq_thumbnail(0)), 255) << "the new drawing is blank";
    harness.run_idle_pass();
    EXPECT_FALSE(canvas()->inq_needs_redraw()) << "nothing changed, nothing to redraw";

    // Strokes made through the store, as the Trace Brush makes them: one
    // inside the blank 50 x 50 drawing, then one that grows it to 80 wide.
    const struct {
        const char* what;
        int width;
        int from;
    } strokes[] = {{"a stroke inside", 50, 10}, {"a stroke past the edge", 80, 60}};
    for (const auto& s : strokes) {
        {
            DrawingBorrow d(id);
            ASSERT_TRUE(d);
            const int from = s.from;
            ASSERT_TRUE(d->set_grayscale(
                make_grey_pixmap(s.width, 50,
                                 [from](int x, int y) { return y == 25 && x >= from; }),
                IntRect(IntVector2(0, 0), s.width, 50), 1));
        }
        harness.run_idle_pass();
        ASSERT_TRUE(canvas()->inq_needs_redraw()) << s.what;
        EXPECT_EQ(canvas()->inq_redraw_area(), cell) << s.what;
        paint();
        const DisplaySeqDraw* t = canvas()->inq_thumbnail(0);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(darkest(t), 0) << s.what;
        EXPECT_EQ(t->inq_cached_area(), IntRect(IntVector2(0, 0), s.width, 50)) << s.what;
    }

    PGBrowserWindow_PBC* window = PGBrowserWindow_PBC::inq_curr_window();
    ASSERT_TRUE(window->save());
    harness.run_idle_pass();
    EXPECT_FALSE(window->inq_document_edited());
    delete window;
    ASSERT_EQ(canvas(), nullptr);
    ASSERT_TRUE(PigmoraApp_PBC::open_file(new KRVFile(KRVString(level.c_str()))));
    ASSERT_NE(canvas(), nullptr);
    const DisplaySeqDraw* reopened = canvas()->inq_thumbnail(0);
    ASSERT_NE(reopened, nullptr);
    EXPECT_DOUBLE_EQ(reopened->inq_frame().inq_width() * 50,
                     reopened->inq_frame().inq_height() * 80);
    paint();
    EXPECT_EQ(darkest(reopened), 0);
}

TEST_F(BrowserThumbnails, EachDrawingShowsItsOwnModelsColours) {
    const QColor blue(0, 0, 255);
    const QColor red(255, 0, 0);
    const fs::path folder = scratch.path();
    const fs::path coat = model_fixtures::write_model(folder, "coat", KRVColour(0.0, 0.0, 1.0));
    const fs::path hat = model_fixtures::write_model(folder, "hat", KRVColour(1.0, 0.0, 0.0));
    // The first drawing uses the hat alone; the second the coat, then the
    // hat, so its coat has the key the level's map gives the hat.
    const fs::path level = model_fixtures::write_level(folder, "B", 2);
    model_fixtures::add_models(level, 1, {hat});
    model_fixtures::add_models(level, 2, {coat, hat});
    ASSERT_TRUE(app.open_level(KRVString(level.c_str())));
    harness.run_idle_pass();
    paint();
    EXPECT_GT(pixels_of(canvas()->inq_thumbnail(0), red), 0);
    EXPECT_GT(pixels_of(canvas()->inq_thumbnail(1), blue), 0) << "the coat's ink";
    EXPECT_EQ(pixels_of(canvas()->inq_thumbnail(1), red), 0);

    // Models > Remove Model, then Add Model... of the coat.
    PGBrowserWindow_PBC* window = PGBrowserWindow_PBC::inq_curr_window();
    for (int i = 0; i < 2; ++i) {
        window->model_selected(i);
        if (window->inq_curr_palette_list(nullptr)->inq_name() == KRVString("coat")) {
            break;
        }
    }
    ASSERT_TRUE(window->inq_actions()->perform("Remove Model", window, nullptr));
    harness.run_idle_pass();
    paint();
    EXPECT_EQ(pixels_of(canvas()->inq_thumbnail(1), blue), 0) << "the coat is gone";
    EXPECT_GT(pixels_of(canvas()->inq_thumbnail(1), QColor(255, 0, 255)), 0)
        << "its ink shows as missing";
    harness.ui().queue_open_answer(std::vector<KRVString>{KRVString(coat.c_str())});
    ASSERT_TRUE(window->inq_actions()->perform("Add Model...", window, nullptr));
    harness.run_idle_pass();
    paint();
    EXPECT_GT(pixels_of(canvas()->inq_thumbnail(1), blue), 0) << "the coat is back";
    EXPECT_GT(pixels_of(canvas()->inq_thumbnail(0), red), 0);
    harness.ui().queue_alert_answer(0);
}
