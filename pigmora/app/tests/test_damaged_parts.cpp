// A level with damaged parts opens with what can be read. A colour model
// whose palette file is damaged is named in a "Damaged Palettes" alert, the
// level's drawings open with that model's colours shown as missing, and
// saving the level never writes over the damaged file. A model whose own
// system palette is damaged is named in the same alert, opened itself or
// through a level painted with it, opens with the standard system colours,
// and no save writes over the damaged file. After the "Damaged
// Drawings" alert, a healthy drawing chosen next is painted by a click: a
// painting tool is current again. A damaged drawing shown in the painting
// window is titled damaged, as its cell in the browser says.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "pigmora/app/PGBrowserWindow_PBC.h"
#include "pigmora/app/PGDoc.h"
#include "pigmora/app/PigmoraApp_PBC.h"
#include "pigmora/app/PigmoraCommandTable.h"
#include "pigmora/app/tests/AppTestFixtures.h"
#include "pigmora/app/tests/ModelActionFixtures.h"
#include "pigmora/app/tests/PaintingViewFixtures.h"
#include "platform/drawstore/ztstore/DrawingList.h"
#include "platform/drawstore/ztstore/DrawingUtils.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/pgfvui/DisplaySeqDraw.h"
#include "platform/pgfvui/SeqBrowserCanvas_PBC.h"
#include "tests/fixtures/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

using app_fixtures::PaintingView;
using C = PigmoraCommandTable;

// A model as Pigmora makes one, holding count ring drawings of its own
// ("<name> <i>" in "<i>.drw").
fs::path write_model_with_drawings(const fs::path& folder, const char* name, int count) {
    const fs::path model = model_fixtures::write_model(folder, name);
    KRVFile file = model_fixtures::file_at(model);
    file.set_reference_list_value("Drawings",
                                  model_fixtures::write_ring_drawings(file, model, name, count));
    EXPECT_TRUE(file.save_kvd());
    return model;
}

// 365 bytes of noise, the same each run.
std::string noise() {
    std::mt19937 draw(105);
    std::string bytes(365, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(draw() & 0xff);
    }
    return bytes;
}

// The ring drawings of the level: a square line from (2, 2) to (9, 9).
const IntVector2 on_line(2, 5);
const IntVector2 inside_damaged_parts(5, 5);

class DamagedParts : public ::testing::Test {
  protected:
    void SetUp() override {
        app_fixtures::ensure_qt();
        ASSERT_TRUE(harness.start(app));
    }
    void TearDown() override {
        if (!PGBrowserWindow_PBC::inq_open_windows().empty()) {
            harness.ui().queue_alert_answer(0);
        }
        EXPECT_TRUE(app.about_to_terminate());
        app.terminated();
    }
    // File > Open of the level, each alert answered OK.
    void open_by_menu(const fs::path& level, int alerts) {
        harness.ui().queue_open_answer(std::vector<KRVString>{KRVString(level.c_str())});
        for (int i = 0; i < alerts; ++i) {
            harness.ui().queue_alert_answer(1);
        }
        ASSERT_TRUE(harness.choose_menu_item(C::id_open));
        app_fixtures::settle(harness);
    }
    std::vector<std::string> titles_asked() {
        std::vector<std::string> titles;
        for (const auto& q : harness.ui().inq_questions()) {
            titles.push_back(q.title.str());
        }
        return titles;
    }
    // The title as the frame shows it (without the changes mark).
    static std::string title(QWidget* frame) {
        return frame->windowTitle().remove(QStringLiteral("[*]")).toStdString();
    }
    static QColor shown_at(const IntVector2& p) {
        const QImage picture = PaintingView::view()->viewport()->grab().toImage();
        return picture.pixelColor(
            PaintingView::view()->canvas2widget(PaintingView::at(p)).toPoint());
    }

    KRVAppTestHarness harness;
    app_fixtures::PlainApp app;
    ScratchFolder scratch;
};

}  // namespace

TEST_F(DamagedParts, ADamagedPaletteOpensTheLevelWithItsColoursMissingAndIsNeverWritten) {
    const fs::path model =
        model_fixtures::write_model(scratch.path(), "coat", KRVColour(0.0, 0.0, 1.0));
    const fs::path level = model_fixtures::write_level(scratch.path(), "B", 2, {model});
    const fs::path palette = model / "painters.pal";
    write_text_file(palette.string(), "not a palette");

    open_by_menu(level, 1);
    EXPECT_EQ(titles_asked(), (std::vector<std::string>{"Open", "Damaged Palettes"}));
    const std::string said = harness.ui().inq_questions().back().message.str();
    EXPECT_EQ(said,
              "These palettes could not be read and are left as they are; the colours of "
              "their models show as missing:\nCould not read " +
                  palette.string() + ": This is not a Celvan object file, or it is damaged.");
    PGBrowserWindow_PBC* browser = PGBrowserWindow_PBC::inq_curr_window();
    ASSERT_NE(browser, nullptr) << "the level opens";
    EXPECT_EQ(browser->inq_browser_canvas()->inq_num_thumbnails(), 2);
    ASSERT_NE(PaintingView::canvas()->inq_displaydraw(), nullptr);
    EXPECT_EQ(shown_at(on_line).name().toStdString(), "#ff00ff") << "the model's ink is missing";

    // Painted and saved: the drawings still name the model, and the damaged
    // file is as it was.
    ASSERT_TRUE(PaintingView::toolkit()->activate_tool(ZtDrawToolkit::fill_paint));
    harness.click(PaintingView::view(), PaintingView::at(inside_damaged_parts));
    app_fixtures::settle(harness);
    ASSERT_TRUE(browser->inq_dirty());
    ASSERT_TRUE(harness.choose_menu_item(C::id_save));
    EXPECT_FALSE(browser->inq_dirty());
    EXPECT_EQ(read_text_file(palette.string()), "not a palette");
    const DrawingList* drawings = browser->inq_doc()->inq_drawing_list();
    for (int pos = 0; pos < drawings->size(); ++pos) {
        EXPECT_GT(DrawingUtils::inq_model_key(DrawingProvider::inq_header(drawings->inq_id(pos)),
                                              model_fixtures::file_at(model)),
                  0)
            << pos;
    }
    ASSERT_TRUE(harness.choose_menu_item(C::id_close));
    EXPECT_EQ(read_text_file(palette.string()), "not a palette");
}

TEST_F(DamagedParts, ADamagedSystemPaletteIsNamedAndNoSaveWritesOverIt) {
    const fs::path model = write_model_with_drawings(scratch.path(), "coat", 2);
    const fs::path syspal = model / "syspal.pal";
    const std::string damaged = noise();
    write_text_file(syspal.string(), damaged);
    const std::string said =
        "The system palette could not be read and is left as it is; the standard system "
        "colours are shown, and changes to them are not saved:\nCould not read " +
        syspal.string() + ": This is not a Celvan object file, or it is damaged.";

    open_by_menu(model, 1);
    EXPECT_EQ(titles_asked(), (std::vector<std::string>{"Open", "Damaged Palettes"}));
    EXPECT_EQ(harness.ui().inq_questions().back().message.str(), said);
    PGBrowserWindow_PBC* browser = PGBrowserWindow_PBC::inq_curr_window();
    ASSERT_NE(browser, nullptr) << "the model opens";
    EXPECT_EQ(browser->inq_browser_canvas()->inq_num_thumbnails(), 2);
    ASSERT_NE(PaintingView::canvas()->inq_displaydraw(), nullptr);

    // Painted and saved: the drawing is written, the damaged file is not,
    // and the model still names it.
    ASSERT_TRUE(PaintingView::toolkit()->activate_tool(ZtDrawToolkit::fill_paint));
    const QColor before = shown_at(inside_damaged_parts);
    harness.click(PaintingView::view(), PaintingView::at(inside_damaged_parts));
    app_fixtures::settle(harness);
    ASSERT_TRUE(browser->inq_dirty());
    ASSERT_NE(shown_at(inside_damaged_parts), before) << "the click painted";
    ASSERT_TRUE(harness.choose_menu_item(C::id_save));
    EXPECT_FALSE(browser->inq_dirty());
    EXPECT_EQ(harness.ui().inq_questions().size(), 2u)
        << harness.ui().inq_questions().back().message.str();
    EXPECT_EQ(read_text_file(syspal.string()), damaged);
    ASSERT_TRUE(harness.choose_menu_item(C::id_close));
    app_fixtures::settle(harness);
    EXPECT_EQ(read_text_file(syspal.string()), damaged);

    // Opened again, the damage is named again: nothing was made of it.
    open_by_menu(model, 1);
    ASSERT_EQ(harness.ui().inq_questions().size(), 4u);
    EXPECT_EQ(harness.ui().inq_questions().back().title.str(), "Damaged Palettes");
    EXPECT_EQ(harness.ui().inq_questions().back().message.str(), said);
    ASSERT_NE(PGBrowserWindow_PBC::inq_curr_window(), nullptr);
    EXPECT_NE(shown_at(inside_damaged_parts), before) << "the paint was saved";
}

// File > Open of a level whose drawings are painted with a model whose
// system palette is damaged: the damage is named once per opening, however
// many drawings name the model; the level opens with the model's colours,
// and neither its save nor its close writes over the damaged file.
TEST_F(DamagedParts, ALevelOfAModelWithADamagedSystemPaletteNamesItAtEachOpening) {
    const fs::path model =
        model_fixtures::write_model(scratch.path(), "coat", KRVColour(0.0, 0.0, 1.0));
    const fs::path syspal = model / "syspal.pal";
    const std::string damaged = noise();
    write_text_file(syspal.string(), damaged);
    const fs::path level = model_fixtures::write_level(scratch.path(), "B", 2, {model});
    const std::string said =
        "The system palette could not be read and is left as it is; the standard system "
        "colours are shown, and changes to them are not saved:\nCould not read " +
        syspal.string() + ": This is not a Celvan object file, or it is damaged.";

    open_by_menu(level, 1);
    EXPECT_EQ(titles_asked(), (std::vector<std::string>{"Open", "Damaged Palettes"}));
    EXPECT_EQ(harness.ui().inq_questions().back().message.str(), said);
    PGBrowserWindow_PBC* browser = PGBrowserWindow_PBC::inq_curr_window();
    ASSERT_NE(browser, nullptr) << "the level opens";
    EXPECT_EQ(browser->inq_browser_canvas()->inq_num_thumbnails(), 2);
    ASSERT_NE(PaintingView::canvas()->inq_displaydraw(), nullptr);
    EXPECT_EQ(shown_at(on_line).name().toStdString(), "#0000ff") << "the model's ink shows";

    // Painted and saved, then closed: the damaged file is as it was.
    ASSERT_TRUE(PaintingView::toolkit()->activate_tool(ZtDrawToolkit::fill_paint));
    const QColor before = shown_at(inside_damaged_parts);
    harness.click(PaintingView::view(), PaintingView::at(inside_damaged_parts));
    app_fixtures::settle(harness);
    ASSERT_TRUE(browser->inq_dirty());
    ASSERT_NE(shown_at(inside_damaged_parts), before) << "the click painted";
    ASSERT_TRUE(harness.choose_menu_item(C::id_save));
    EXPECT_FALSE(browser->inq_dirty());
    EXPECT_EQ(harness.ui().inq_questions().size(), 2u)
        << harness.ui().inq_questions().back().message.str();
    EXPECT_EQ(read_text_file(syspal.string()), damaged);
    ASSERT_TRUE(harness.choose_menu_item(C::id_close));
    app_fixtures::settle(harness);
    EXPECT_EQ(read_text_file(syspal.string()), damaged);

    // Opened again, it is named again, once.
    open_by_menu(level, 1);
    ASSERT_EQ(harness.ui().inq_questions().size(), 4u);
    EXPECT_EQ(harness.ui().inq_questions().back().title.str(), "Damaged Palettes");
    EXPECT_EQ(harness.ui().inq_questions().back().message.str(), said);
    ASSERT_NE(PGBrowserWindow_PBC::inq_curr_window(), nullptr);
    EXPECT_NE(shown_at(inside_damaged_parts), before) << "the paint was saved";
    EXPECT_EQ(read_text_file(syspal.string()), damaged);
}

TEST_F(DamagedParts, AfterADamagedDrawingAHealthyOneIsPaintedByAClick) {
    const fs::path level = model_fixtures::write_level(scratch.path(), "B", 2);
    fs::resize_file(level / "1.drw" / "kvd", 0);
    open_by_menu(level, 1);
    EXPECT_EQ(titles_asked(), (std::vector<std::string>{"Open", "Damaged Drawings"}));
    ASSERT_TRUE(harness.choose_menu_item(C::id_next));
    app_fixtures::settle(harness);
    ASSERT_EQ(PaintingView::canvas()->inq_displaydraw()->inq_id(),
              PGBrowserWindow_PBC::inq_curr_window()->inq_doc()->inq_drawing_list()->inq_id(1));
    EXPECT_EQ(PaintingView::toolkit()->inq_current_tool_id(), ZtDrawToolkit::fill_paint);
    const QColor before = shown_at(inside_damaged_parts);
    harness.click(PaintingView::view(), PaintingView::at(inside_damaged_parts));
    app_fixtures::settle(harness);
    EXPECT_TRUE(PGBrowserWindow_PBC::inq_curr_window()->inq_dirty()) << "the click painted";
    EXPECT_NE(shown_at(inside_damaged_parts), before);
}

TEST_F(DamagedParts, ADamagedDrawingsPaintingWindowIsTitledDamagedAsItsCellIs) {
    const struct {
        const char* damage;
        std::function<void(const fs::path&)> make;
        std::string cell;
    } cases[] = {
        {"kvd emptied", [](const fs::path& d) { fs::resize_file(d / "kvd", 0); },
         "1.drw (damaged)"},
        {"kvd gone", [](const fs::path& d) { fs::remove(d / "kvd"); }, "1.drw (damaged)"},
        {"layers emptied", [](const fs::path& d) { fs::resize_file(d / "layers.1", 0); },
         "B 1 (damaged)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.damage);
        ScratchFolder folder;
        const fs::path level = model_fixtures::write_level(folder.path(), "B", 2);
        c.make(level / "1.drw");
        open_by_menu(level, 1);
        PGBrowserWindow_PBC* browser = PGBrowserWindow_PBC::inq_curr_window();
        ASSERT_NE(browser, nullptr);
        ASSERT_NE(PaintingView::canvas()->inq_displaydraw(), nullptr);
        ASSERT_EQ(PaintingView::canvas()->inq_displaydraw()->inq_id(),
                  browser->inq_doc()->inq_drawing_list()->inq_id(0));
        EXPECT_EQ(browser->inq_browser_canvas()->inq_thumbnail(0)->inq_label().str(), c.cell);
        QWidget* frame = ZtDrawWindow::inq_curr_window()->inq_frame_widget();
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(title(frame), c.cell + " (in B.lvl) - Painting Window");
        // The healthy drawing next is titled as before.
        ASSERT_TRUE(harness.choose_menu_item(C::id_next));
        app_fixtures::settle(harness);
        EXPECT_EQ(title(frame), "B 2 (in B.lvl) - Painting Window");
        ASSERT_TRUE(harness.choose_menu_item(C::id_close));
        app_fixtures::settle(harness);
    }
}
