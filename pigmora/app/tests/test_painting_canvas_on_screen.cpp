// What the painting window shows, from the windows, menus and keys around
// it: the Trace Viewing window's light box and Override Ink and the
// drawing's reference image, over processed drawings and over drawings not
// processed yet (a traced level's, growing as it is traced), the Reg Layers
// window's colours and current layer, drawings added with Image > Add
// Drawing, the trace brush after Trace Sample, and the program's own keys
// pressed on the canvas. Each is checked in the picture the canvas view
// shows, or in what the other windows show.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QRadioButton>
#include <QSlider>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pigmora/app/PGBrowserWindow_PBC.h"
#include "pigmora/app/PalWin_qt.h"
#include "pigmora/app/PigmoraCommandTable.h"
#include "pigmora/app/ZtColModRefCanvas_PBC.h"
#include "pigmora/app/ZtColModRefControlBar_qt.h"
#include "pigmora/app/ZtColModRefWindow_qt.h"
#include "pigmora/app/tests/AppTestFixtures.h"
#include "pigmora/app/tests/ModelActionFixtures.h"
#include "pigmora/app/tests/PaintingViewFixtures.h"
#include "platform/drawstore/pgstore/CurrDrawMngr.h"
#include "platform/drawstore/ztstore/CurrModeMngr.h"
#include "platform/drawstore/ztstore/DrawOneBitRLERunArray.h"
#include "platform/drawstore/ztstore/DrawRegionLColourMap.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingBorrow.h"
#include "platform/drawstore/ztstore/IntPoint2PixList.h"
#include "platform/drawstore/ztstore/ProcessParams.h"
#include "platform/drawstore/ztstore/RefDrawing.h"
#include "platform/drawstore/ztstore/RegSource.h"
#include "platform/drawstore/ztstore/RegionLayer.h"
#include "platform/drawstore/ztstore/RegionLayerSet.h"
#include "platform/drawstore/ztstore/SysPalPalette.h"
#include "platform/drawstore/ztstore/SysPalTemplate.h"
#include "platform/drawstore/ztstore/TemplateColour.h"
#include "platform/drawstore/ztstore/tests/DrawingFixtures.h"
#include "platform/krvlib/KRVFile.h"
#include "platform/krvlib/KRVFileReference.h"
#include "platform/krvlib/KRVFileReferenceList.h"
#include "platform/krvlib/KRVModalDialog.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/panelkit/KRVColourWell_qt.h"
#include "platform/panelkit/KRVForm_qt.h"
#include "platform/pgfvui/DrawingBrowserPanel.h"
#include "platform/rasterkit/AlignedImage.h"
#include "platform/rasterkit/AlignedPixmap.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/TiffWriter.h"
#include "platform/swatchui/PalCanvas_qt.h"
#include "tests/fixtures/BuildPaths.h"
#include "tests/fixtures/ScratchFolder.h"
#include "zteditdrawui/tools/ExtraDrawingMgr.h"
#include "zteditdrawui/tools/InkPrefListWin_qt.h"
#include "zteditdrawui/tools/LightboxOptionsWin_qt.h"
#include "zteditdrawui/tools/TracedLineQualityWin_qt.h"

namespace fs = std::filesystem;

namespace {

using Shape = std::function<bool(int, int)>;

// One drawing of a test level: its lines, the pixel segments of its one
// reg layer (none: no reg layer), and whether it is processed (not: a
// drawing as New Traced Level makes them, its greyscale alone).
struct Sheet {
    Shape lines;
    std::vector<std::pair<IntVector2, IntVector2>> reg = {};
    bool processed = true;
};

// A level of 61 x 61 drawings in folder, named "<name> 1" on; with
// ref_image set, every drawing lists it as its background-reference image.
// Reg lines are given the system's reg-over colour. Answers the level's
// path, empty when it could not be written.
std::string write_level_painting_canvas_on_screen(const fs::path& folder, const std::string& name,
                                                  const std::vector<Sheet>& sheets,
                                                  const std::string& ref_image = {}) {
    const fs::path level = folder / (name + ".lvl");
    KRVFile file(KRVString(level.c_str()), false, false);
    file.set_string_value("Name", KRVString(name.c_str()));
    KRVFileReferenceList refs;
    int n = 0;
    for (const Sheet& sheet : sheets) {
        ++n;
        const fs::path path = level / (std::to_string(n) + ".drw");
        auto* drawing_file = new KRVFile(KRVString(path.c_str()), false, false);
        std::unique_ptr<Drawing> made;
        if (sheet.processed) {
            auto* image =
                new AlignedImage(make_grey_pixmap(61, 61, sheet.lines), true, test_alignment());
            made = std::make_unique<RefDrawing>(&image, drawing_file, nullptr, nullptr);
        } else {
            AlignedPixmap image(make_grey_pixmap(61, 61, sheet.lines), true, test_alignment(),
                                true);
            made = std::make_unique<Drawing>(&image, drawing_file, nullptr, nullptr);
        }
        Drawing& drawing = *made;
        if (!sheet.reg.empty()) {
            std::vector<RegSource> sources(1);
            sources[0].mask = DrawOneBitRLERunArray(61, 61, 0);
            for (const auto& [from, to] : sheet.reg) {
                IntPoint2PixList px;
                px.add(from, to);
                sources[0].mask.draw_line_into(px, true, nullptr);
            }
            drawing.set_reg_sources(std::move(sources));
            drawing.process(ProcessParams());
            const RegionLayer* reg = drawing.inq_layers()->inq_layer(2);
            DrawRegionLColourMap colours(drawing.inq_templates_used());
            for (zt_region r : reg->inq_regions()) {
                colours.create_specific_region(
                    r, IntRect(), TemplateColour(SysPalTemplate::inq_syspal_template(), 5));
            }
            drawing.fill(2, colours);
        }
        drawing.set_name(KRVString((name + " " + std::to_string(n)).c_str()));
        drawing.set_dirty(true);
        if (!drawing.save()) {
            return std::string();
        }
        if (!ref_image.empty()) {
            KRVFile kvd(KRVString(path.c_str()));
            kvd.add_reference("RefImages", KRVFile(KRVString(ref_image.c_str()), false, false));
            if (!kvd.save_kvd()) {
                return std::string();
            }
        }
        refs.add(
            KRVFileReference(file, KRVFile(KRVString(path.c_str()), false, false), "Drawings"));
    }
    file.set_reference_list_value("Drawings", refs);
    return file.save_kvd() ? level.string() : std::string();
}

// An RGB image file of one colour, size x size pixels, to stand behind the
// drawings (at dpi, when given, else without a resolution).
std::string write_image_painting_canvas_on_screen(const fs::path& path, const QColor& colour,
                                                  int size = 61, double dpi = 0) {
    KRVPixmap pixmap(size, size, kPixTypeRGB8);
    for (int y = 0; y < size; ++y) {
        unsigned char* row = pixmap.inq_row(y);
        for (int x = 0; x < size; ++x) {
            row[3 * x] = static_cast<unsigned char>(colour.red());
            row[3 * x + 1] = static_cast<unsigned char>(colour.green());
            row[3 * x + 2] = static_cast<unsigned char>(colour.blue());
        }
    }
    if (dpi > 0) {
        pixmap.set_dpi(dpi, 1.0);
    }
    return write_tiff_file(pixmap, path.c_str(), 0, 0.0f, dpi > 0) ? path.string() : std::string();
}

// A white RGB image file to stand behind the drawings.
std::string write_white_image(const fs::path& folder) {
    return write_image_painting_canvas_on_screen(folder / "paper.tif", Qt::white);
}

// The ring about (30, 30), the box of lines 10 and 50, and the cross.
const Shape ring_painting_canvas_on_screen = [](int x, int y) {
    const int d = (x - 30) * (x - 30) + (y - 30) * (y - 30);
    return d < 400 && d > 300;
};
const Shape box = [](int x, int y) { return x == 10 || x == 50 || y == 10 || y == 50; };
const Shape cross = [](int x, int y) { return x == y || x == 60 - y; };
// A pixel of the ring that no line of the box or the cross touches.
const IntVector2 on_ring(48, 30);
const IntVector2 on_box(10, 30);

bool reddish(const QColor& c) {
    return c.red() > 200 && c.green() < 60 && c.blue() < 60;
}
bool bluish(const QColor& c) {
    return c.blue() > 200 && c.red() < 60 && c.green() < 60;
}
bool greenish(const QColor& c) {
    return c.green() > 200 && c.red() < 60 && c.blue() < 60;
}
// The colour of the images standing behind the drawings in these tests.
const QColor orange(255, 160, 0);
bool orangeish(const QColor& c) {
    return std::abs(c.red() - orange.red()) < 24 && std::abs(c.green() - orange.green()) < 24 &&
           std::abs(c.blue() - orange.blue()) < 24;
}
// A pixel of paper that no line of the ring, the box or the cross touches.
const IntVector2 on_paper(20, 30);

class PaintingCanvasOnScreen : public ::testing::Test, protected app_fixtures::PaintingView {
  protected:
    void SetUp() override {
        app_fixtures::ensure_qt();
        ASSERT_TRUE(harness.start(app));
    }
    void TearDown() override {
        harness.ui().queue_alert_answer(0);  // a changed level: don't save
        EXPECT_TRUE(app.about_to_terminate());
        app.terminated();
    }
    void settle() { app_fixtures::settle(harness); }
    void open(const std::string& level) {
        ASSERT_FALSE(level.empty());
        ASSERT_TRUE(app.open_level(KRVString(level.c_str())));
        settle();
        ASSERT_NE(canvas()->inq_displaydraw(), nullptr);
    }
    // What the painting view shows at drawing pixel p.
    static QColor shown_at(const IntVector2& p) {
        const QImage picture = view()->viewport()->grab().toImage();
        return picture.pixelColor(view()->canvas2widget(at(p)).toPoint());
    }
    // A key pressed and let go on the painting canvas.
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, k, mods, QKeySequence(k).toString());
        QApplication::sendEvent(view(), &press);
        QKeyEvent release(QEvent::KeyRelease, k, mods, QKeySequence(k).toString());
        QApplication::sendEvent(view(), &release);
        settle();
    }
    int current_id() const { return CurrDrawMngr::inq_sysmngr()->inq_curr(); }
    // View > Trace Viewing..., the window's form.
    KRVForm* trace_viewing() {
        EXPECT_TRUE(harness.choose_menu_item(40011));
        auto* window = dynamic_cast<LightboxOptionsWin*>(LightboxOptionsWin_PBC::inq_window());
        return window != nullptr ? window->inq_dialog() : nullptr;
    }
    void save_picture(const char* name) {
        const fs::path png(celvan_test::build_path(std::string("test-output/pigmora/") + name));
        fs::create_directories(png.parent_path());
        EXPECT_TRUE(KRVAppTestHarness::save_screenshot(view(), KRVString(png.c_str())));
    }

    KRVAppTestHarness harness;
    app_fixtures::PlainApp app;
    ScratchFolder scratch;
};

}  // namespace

// The Trace Viewing window over a current drawing that is processed or
// not: a traced drawing stays unprocessed as long as it is traced, and is
// looked at through the same layers, colours and reference image.
class TraceViewingOnScreen : public PaintingCanvasOnScreen,
                             public ::testing::WithParamInterface<bool> {
  protected:
    bool processed() const { return GetParam(); }
};

INSTANTIATE_TEST_SUITE_P(Drawings, TraceViewingOnScreen, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Processed" : "Unprocessed";
                         });

TEST_P(TraceViewingOnScreen, LightBoxLayersShowInTheirColoursBehindTheDrawingInFixAndInkModes) {
    ASSERT_NO_FATAL_FAILURE(open(write_level_painting_canvas_on_screen(
        scratch.path(), "lb",
        {{ring_painting_canvas_on_screen}, {box, {}, processed()}, {cross}})));
    ASSERT_TRUE(harness.choose_menu_item(40007));  // Next: the box, the ring before it
    settle();
    KRVForm* options = trace_viewing();
    ASSERT_NE(options, nullptr);
    struct Layer {
        LightboxOptionsType option;
        IntVector2 on;  // a pixel of that drawing's line alone
        bool (*tinted)(const QColor&);
    };
    const Layer layers[] = {{LightboxPrevious, on_ring, reddish},
                            {LightboxNext, IntVector2(20, 20), bluish}};
    struct Mode {
        Qt::Key key;  // F4 fix, F3 ink, F1 paint
        bool shown;
    };
    const Mode modes[] = {{Qt::Key_F4, true}, {Qt::Key_F3, true}, {Qt::Key_F1, false}};
    for (const Layer& layer : layers) {
        SCOPED_TRACE(layer.option);
        auto* check = options->control<QCheckBox>(LightboxOptionsWin::check_id(layer.option));
        ASSERT_NE(check, nullptr);
        check->click();
        settle();
        for (const Mode& m : modes) {
            SCOPED_TRACE(QKeySequence(m.key).toString().toStdString());
            key(m.key);
            settle();
            EXPECT_EQ(layer.tinted(shown_at(layer.on)), m.shown)
                << shown_at(layer.on).name().toStdString();
            EXPECT_FALSE(layer.tinted(shown_at(IntVector2(5, 30)))) << "only its line is tinted";
            EXPECT_LT(shown_at(on_box).lightness(), 60) << "the drawing's own line stays on top";
        }
        key(Qt::Key_F4);
        if (layer.option == LightboxPrevious) {
            save_picture(processed() ? "light_box_previous.png"
                                     : "light_box_previous_unprocessed.png");
        }
        // Off again: the layer goes.
        check->click();
        settle();
        EXPECT_FALSE(layer.tinted(shown_at(layer.on)));
    }
}

TEST_P(TraceViewingOnScreen, OverrideInkTintsTheDrawingsOwnLines) {
    ASSERT_NO_FATAL_FAILURE(open(
        write_level_painting_canvas_on_screen(scratch.path(), "ov", {{box, {}, processed()}})));
    key(Qt::Key_F4);
    KRVForm* options = trace_viewing();
    ASSERT_NE(options, nullptr);
    options->control<QCheckBox>(LightboxOptionsWin::check_id(OverrideTrace))->click();
    auto* well = options->control<KRVColourWell>(LightboxOptionsWin::well_id(OverrideTrace));
    well->set_colour(KRVColour(0.0, 1.0, 0.0));
    emit well->colour_changed(KRVColour(0.0, 1.0, 0.0));
    settle();
    for (Qt::Key mode : {Qt::Key_F4, Qt::Key_F3}) {
        SCOPED_TRACE(QKeySequence(mode).toString().toStdString());
        key(mode);
        const QColor line = shown_at(on_box);
        EXPECT_TRUE(greenish(line)) << line.name().toStdString();
        EXPECT_GT(shown_at(on_paper).lightness(), 240) << "the paper keeps its white";
    }
    options->control<QCheckBox>(LightboxOptionsWin::check_id(OverrideTrace))->click();
    settle();
    const QColor line = shown_at(on_box);
    EXPECT_LT(line.green(), 60) << "black again: " << line.name().toStdString();
}

// The drawing's reference image lies behind it: in the fix and ink modes
// its blank paper lets the image show, and its lines stay on top.
TEST_P(TraceViewingOnScreen, TheReferenceImageShowsThroughTheBlankPaperInFixAndInkModes) {
    const std::string image =
        write_image_painting_canvas_on_screen(fs::path(scratch.path()) / "ref.tif", orange, 200);
    ASSERT_FALSE(image.empty());
    ASSERT_NO_FATAL_FAILURE(open(write_level_painting_canvas_on_screen(
        scratch.path(), "rf", {{box, {}, processed()}}, image)));
    ASSERT_FALSE(canvas()->inq_bg_ref().str().empty()) << "the drawing has its image";
    struct Mode {
        Qt::Key key;  // F4 fix, F3 ink, F1 paint
        bool shown;
    };
    const Mode modes[] = {{Qt::Key_F4, true}, {Qt::Key_F3, true}, {Qt::Key_F1, false}};
    for (const Mode& m : modes) {
        SCOPED_TRACE(QKeySequence(m.key).toString().toStdString());
        key(m.key);
        EXPECT_EQ(orangeish(shown_at(on_paper)), m.shown)
            << shown_at(on_paper).name().toStdString();
        EXPECT_LT(shown_at(on_box).lightness(), 60) << "the line stays on top";
    }
    key(Qt::Key_F4);
    save_picture(processed() ? "reference_image_fix.png" : "reference_image_fix_unprocessed.png");
}

// New Traced Level, then Trace Brush strokes past the drawing's edge: the
// drawing grows over its image, and the image still shows wherever the
// drawing has no trace, in the fix and ink modes, before and after it grew.
TEST_F(PaintingCanvasOnScreen, ATracedLevelsImageShowsUnderItsDrawingAsTheTraceGrowsIt) {
    const fs::path folder(scratch.path());
    const std::string image =
        write_image_painting_canvas_on_screen(folder / "scene.tif", orange, 300, 100.0);
    ASSERT_FALSE(image.empty());
    harness.ui().queue_open_answer(std::vector<KRVString>{KRVString(image.c_str())});
    harness.ui().queue_save_answer(KRVString((folder / "traced.lvl").c_str()));
    harness.ui().queue_string_answer(std::optional<KRVString>(KRVString("T")));
    ASSERT_TRUE(harness.choose_menu_item(40010));  // File > New Traced Level...
    settle();
    ASSERT_NE(canvas()->inq_displaydraw(), nullptr);
    int height = 0;
    {
        DrawingBorrow d(current_id());
        ASSERT_TRUE(d);
        ASSERT_FALSE(d->inq_is_processed());
        height = d->inq_height();
    }
    key(Qt::Key_F4);
    // The canvas places of a pixel of the drawing as made, of the stroke
    // out of its right edge, and of paper the drawing grows over beside the
    // stroke (all in the view at the first zoom).
    const Vector2 inside = at(IntVector2(10, 40));
    const Vector2 stroke_from = at(IntVector2(25, 25));
    const Vector2 stroke_to = at(IntVector2(58, 25));
    const Vector2 stroked = at(IntVector2(55, 25));
    const Vector2 grown = at(IntVector2(55, 35));
    auto seen = [](const Vector2& p) {
        const QImage picture = view()->viewport()->grab().toImage();
        return picture.pixelColor(view()->canvas2widget(p).toPoint());
    };
    EXPECT_TRUE(orangeish(seen(inside))) << "as made: " << seen(inside).name().toStdString();
    key(Qt::Key_4);  // Trace Brush
    harness.drag(view(), stroke_from, stroke_to);
    settle();
    {
        DrawingBorrow d(current_id());
        ASSERT_TRUE(d);
        EXPECT_FALSE(d->inq_is_processed());
        EXPECT_GT(d->inq_width(), 50) << "the stroke grew the drawing";
        EXPECT_EQ(d->inq_height(), height);
    }
    for (Qt::Key mode : {Qt::Key_F4, Qt::Key_F3}) {
        SCOPED_TRACE(QKeySequence(mode).toString().toStdString());
        key(mode);
        EXPECT_TRUE(orangeish(seen(grown))) << seen(grown).name().toStdString();
        EXPECT_TRUE(orangeish(seen(inside))) << seen(inside).name().toStdString();
        EXPECT_LT(seen(stroked).lightness(), 60) << "the trace shows over the image";
    }
    save_picture("traced_level_grown.png");
}

TEST_F(PaintingCanvasOnScreen, RegLayersWindowColoursTheRegLinesInEveryMode) {
    const Shape lines = [](int x, int y) { return box(x, y) || (y == 40 && x >= 15 && x <= 45); };
    ASSERT_NO_FATAL_FAILURE(open(write_level_painting_canvas_on_screen(
        scratch.path(), "rg", {{lines, {{IntVector2(15, 40), IntVector2(45, 40)}}}})));
    InkPrefListWin* prefs = ZtDrawWindow::inq_curr_window()->inq_inkpreflist_win();
    ASSERT_NE(prefs, nullptr);
    ASSERT_EQ(prefs->inq_num_rows(), 2) << "the line layer and one reg layer";
    // As the colour panel hands a colour to the well.
    const KRVColour blue(0.0, 0.0, 1.0);
    prefs->inq_row(1).colour->set_colour(blue);
    emit prefs->inq_row(1).colour->colour_changed(blue);
    settle();
    const IntVector2 on_reg(30, 40);
    for (Qt::Key mode : {Qt::Key_F1, Qt::Key_F3, Qt::Key_F4}) {
        SCOPED_TRACE(QKeySequence(mode).toString().toStdString());
        key(mode);
        const QColor reg = shown_at(on_reg);
        EXPECT_TRUE(reg.blue() > 200 && reg.red() < 60 && reg.green() < 60)
            << reg.name().toStdString();
        const QColor line = shown_at(on_box);
        EXPECT_FALSE(line.blue() > 200 && line.red() < 60) << "the line layer keeps its ink";
    }
    key(Qt::Key_F1);
    save_picture("reg_layer_blue.png");
    // "Show" off: the reg line is drawn in its own colour again.
    prefs->inq_row(1).show->click();
    settle();
    EXPECT_LT(shown_at(on_reg).blue(), 60);
}

// A click on a row's radio button of the InkPrefList window makes that layer
// the one the ink tools work on: the painting mode and the system colours
// the palette window offers follow at once, before any idle pass.
TEST_F(PaintingCanvasOnScreen, ChoosingARegLayerSetsThePaintingModeAndThePaletteAtOnce) {
    const Shape lines = [](int x, int y) { return box(x, y) || (y == 40 && x >= 15 && x <= 45); };
    ASSERT_NO_FATAL_FAILURE(open(write_level_painting_canvas_on_screen(
        scratch.path(), "rl", {{lines, {{IntVector2(15, 40), IntVector2(45, 40)}}}})));
    ASSERT_TRUE(toolkit()->activate_tool(ZtDrawToolkit::ink));
    settle();
    InkPrefListWin* prefs = ZtDrawWindow::inq_curr_window()->inq_inkpreflist_win();
    ASSERT_NE(prefs, nullptr);
    ASSERT_EQ(prefs->inq_num_rows(), 2);
    PalWin* palettes = PalWin::inq_curr_window();
    ASSERT_NE(palettes, nullptr);
    ASSERT_NE(palettes->inq_syspal_canvas(), nullptr);
    struct Case {
        int row;
        zt_mode mode;
        const PalArrangeMap* offered;
    };
    const Case cases[] = {
        {1, ZT_MODE_INK_REG, SysPalPalette::inq_syspalreg_arrangement()},
        {0, ZT_MODE_INK_LINE, SysPalPalette::inq_syspal_arrangement()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        prefs->inq_row(c.row).current->click();
        harness.process_events();  // no idle pass
        EXPECT_EQ(canvas()->inq_curr_ink_index(), c.row);
        EXPECT_EQ(CurrModeMngr::inq_sysmngr()->inq_curr_mode(), c.mode);
        EXPECT_EQ(palettes->inq_syspal_canvas()->inq_arrangement(), c.offered);
    }
}

TEST_F(PaintingCanvasOnScreen, AddDrawingShowsTheChosenDrawingAndRemoveDrawingsTakesItAway) {
    const std::string paper = write_white_image(scratch.path());
    ASSERT_FALSE(paper.empty());
    fs::create_directories(fs::path(scratch.path()) / "other");
    const std::string other = write_level_painting_canvas_on_screen(
        fs::path(scratch.path()) / "other", "ot", {{ring_painting_canvas_on_screen}, {cross}});
    ASSERT_FALSE(other.empty());
    ASSERT_NO_FATAL_FAILURE(
        open(write_level_painting_canvas_on_screen(scratch.path(), "tr", {{box}}, paper)));
    key(Qt::Key_F4);
    ASSERT_FALSE(canvas()->inq_bg_ref().str().empty()) << "the drawing has its paper";
    harness.run_idle_pass();
    EXPECT_TRUE(app.inq_menu_item_enabled(40013));
    EXPECT_FALSE(app.inq_menu_item_enabled(40014)) << "nothing added yet";
    const QColor before = shown_at(on_ring);

    harness.ui().queue_open_answer(std::vector<KRVString>{KRVString(other.c_str())});
    harness.ui().queue_dialog_answer([](KRVModalDialog& dialog) {
        auto* panel = dynamic_cast<DrawingBrowserPanel*>(&dialog);
        EXPECT_NE(panel, nullptr);
        if (panel != nullptr) {
            panel->set_tick(0, true);  // the ring
        }
        return true;
    });
    ASSERT_TRUE(harness.choose_menu_item(40013));
    settle();
    ExtraDrawingMgr* extra = ExtraDrawingMgr::inq_extra_draw_mgr();
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(extra->inq_num_added_shown(), 1);
    const QColor added = shown_at(on_ring);
    EXPECT_LT(added.lightness(), 60) << "the ring shows: " << added.name().toStdString();
    save_picture("added_drawing.png");
    harness.run_idle_pass();
    EXPECT_TRUE(app.inq_menu_item_enabled(40014));

    ASSERT_TRUE(harness.choose_menu_item(40014));
    settle();
    EXPECT_FALSE(extra->inq_extra_drawings_loaded());
    EXPECT_EQ(shown_at(on_ring), before);
    harness.run_idle_pass();
    EXPECT_FALSE(app.inq_menu_item_enabled(40014));
}

TEST_F(PaintingCanvasOnScreen, AnAddedDrawingShowsTheColoursOfItsModel) {
    const struct {
        const char* what;
        bool shared;  // the level painted uses the added drawing's model too
    } cases[] = {{"a model the level uses", true}, {"a model the level does not use", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path folder = fs::path(scratch.path()) / (c.shared ? "shared" : "own");
        fs::create_directories(folder / "other");
        const std::string paper = write_white_image(folder);
        const fs::path model =
            model_fixtures::write_model(folder, "coat", KRVColour(0.0, 0.0, 1.0));
        const std::string other = write_level_painting_canvas_on_screen(
            folder / "other", "ot", {{ring_painting_canvas_on_screen}});
        model_fixtures::add_models(other, 1, {model});
        const std::string level =
            write_level_painting_canvas_on_screen(folder, "tr", {{box}}, paper);
        if (c.shared) {
            model_fixtures::add_models(level, 1, {model});
        }
        ASSERT_NO_FATAL_FAILURE(open(level));
        key(Qt::Key_F4);

        harness.ui().queue_open_answer(std::vector<KRVString>{KRVString(other.c_str())});
        harness.ui().queue_dialog_answer([](KRVModalDialog& dialog) {
            auto* panel = dynamic_cast<DrawingBrowserPanel*>(&dialog);
            if (panel != nullptr) {
                panel->set_tick(0, true);
            }
            return panel != nullptr;
        });
        ASSERT_TRUE(harness.choose_menu_item(40013));
        settle();
        ASSERT_EQ(ExtraDrawingMgr::inq_extra_draw_mgr()->inq_num_added_shown(), 1);
        const QColor line = shown_at(on_ring);
        EXPECT_TRUE(line.blue() > 200 && line.red() < 60 && line.green() < 60)
            << "the model's ink, not the missing colour: " << line.name().toStdString();

        ASSERT_TRUE(harness.choose_menu_item(40014));
        settle();
        harness.ui().queue_alert_answer(0);
        ASSERT_TRUE(harness.choose_menu_item(PigmoraCommandTable::id_close));
    }
}

TEST_F(PaintingCanvasOnScreen, TraceBrushStampsTheWidthTraceSampleMeasured) {
    // A bar 9 pixels wide to sample, and room to stroke beside it.
    const Shape bar = [](int x, int) { return x >= 10 && x < 19; };
    ASSERT_NO_FATAL_FAILURE(
        open(write_level_painting_canvas_on_screen(scratch.path(), "ts", {{bar}})));
    ASSERT_TRUE(harness.choose_menu_item(40012));  // Traced Line Quality, left open
    auto* quality = dynamic_cast<TracedLineQualityWin*>(TracedLineQualityWin_PBC::inq_win());
    ASSERT_NE(quality, nullptr);
    ASSERT_EQ(quality->inq_line_width(), 3);
    key(Qt::Key_3);  // Trace Sample
    harness.click(view(), at(IntVector2(13, 30)));
    settle();
    EXPECT_EQ(quality->inq_line_width(), 9);
    auto* slider = quality->inq_dialog()->control<QSlider>(TracedLineQualityWin::width_slider);
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->value(), 9) << "the open window follows";

    key(Qt::Key_4);  // Trace Brush
    harness.drag(view(), at(IntVector2(30, 30)), at(IntVector2(50, 30)));
    settle();
    int dark_rows = 0;
    {
        DrawingBorrow d(current_id());
        ASSERT_TRUE(d);
        const KRVPixmap* grey = d->inq_grey_pixmap();
        for (int y = 0; y < d->inq_height(); ++y) {
            dark_rows += grey->inq_row_RO(d->inq_height() - 1 - y)[40] < 255 ? 1 : 0;
        }
    }
    EXPECT_EQ(dark_rows, 9);
}

TEST_F(PaintingCanvasOnScreen, OneAndTwoOnTheCanvasUndoAndRedo) {
    ASSERT_NO_FATAL_FAILURE(
        open(write_level_painting_canvas_on_screen(scratch.path(), "un", {{box}})));
    key(Qt::Key_4);  // Trace Brush
    const IntVector2 stroked(30, 30);
    const QColor paper = shown_at(stroked);
    harness.drag(view(), at(IntVector2(25, 30)), at(IntVector2(35, 30)));
    settle();
    const QColor inked = shown_at(stroked);
    ASSERT_NE(inked, paper);
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        bool inked;
    };
    const Case cases[] = {
        {Qt::Key_1, Qt::NoModifier, false},       {Qt::Key_2, Qt::NoModifier, true},
        {Qt::Key_1, Qt::KeypadModifier, false},   {Qt::Key_2, Qt::KeypadModifier, true},
        {Qt::Key_End, Qt::KeypadModifier, false},  // keypad 1 with Num Lock off
        {Qt::Key_Down, Qt::KeypadModifier, true},  // keypad 2 with Num Lock off
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.key) + (c.mods ? " keypad" : ""));
        key(c.key, c.mods);
        EXPECT_EQ(shown_at(stroked), c.inked ? inked : paper);
    }
}

TEST_F(PaintingCanvasOnScreen, TheSystemPaletteStripTakesColourDrops) {
    ASSERT_NO_FATAL_FAILURE(
        open(write_level_painting_canvas_on_screen(scratch.path(), "dd", {{box}})));
    auto* palettes = dynamic_cast<PalWin*>(PalWin::inq_window());
    ASSERT_NE(palettes, nullptr);
    for (PalCanvas* strip : {dynamic_cast<PalCanvas*>(palettes->inq_pal_canvas()),
                             dynamic_cast<PalCanvas*>(palettes->inq_syspal_canvas())}) {
        ASSERT_NE(strip, nullptr);
        EXPECT_TRUE(strip->inq_view()->viewport()->acceptDrops());
    }
}

TEST_F(PaintingCanvasOnScreen, TheReferenceWindowsPreviousFrameShowsThePreviousDrawing) {
    ASSERT_NO_FATAL_FAILURE(open(write_level_painting_canvas_on_screen(
        scratch.path(), "rf", {{ring_painting_canvas_on_screen}, {box}})));
    ASSERT_TRUE(harness.choose_menu_item(40007));  // Next
    settle();
    ZtColModRefWindow* reference = ZtColModRefWindow::inq_window();
    ZtColModRefControlBar* bar = reference->inq_control_bar();
    ASSERT_NE(bar, nullptr);
    const int previous = bar->inq_menu()->findText("Previous frame");
    ASSERT_GE(previous, 0);
    bar->choose_item(previous);
    reference->order_to_front();
    settle();
    ZtColModRefCanvas_PBC* canvas = reference->inq_refcanvas();
    EXPECT_EQ(canvas->inq_shown_id(), CurrDrawMngr::inq_sysmngr()->inq_prev());
    auto* shown = dynamic_cast<GraphicCanvasView*>(canvas->inq_partner());
    ASSERT_NE(shown, nullptr);
    const QImage picture = shown->viewport()->grab().toImage();
    const fs::path png(celvan_test::build_path("test-output/pigmora/reference_previous_frame.png"));
    picture.save(QString::fromStdString(png.string()));
    int dark = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            dark += picture.pixelColor(x, y).lightness() < 80 ? 1 : 0;
        }
    }
    EXPECT_GT(dark, 0) << "the ring is drawn";
}
