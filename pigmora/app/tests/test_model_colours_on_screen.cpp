// A colour model attached to a level that is open already, as a painter
// attaches it (the level browser's "Models" button, "Add Model..."): a
// colour of the model picked in the palette window and filled into the
// shown drawing is drawn in that colour on screen, not as the missing
// colour; another palette of the model chosen in the browser recolours it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QColorDialog>
#include <QImage>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QWindow>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pigmora/app/PGBrowserWindow_PBC.h"
#include "pigmora/app/PGBrowserWindow_qt.h"
#include "pigmora/app/PalWin_qt.h"
#include "pigmora/app/PigmoraApp_PBC.h"
#include "pigmora/app/PigmoraCommandTable.h"
#include "pigmora/app/tests/AppTestFixtures.h"
#include "pigmora/app/tests/ModelActionFixtures.h"
#include "pigmora/app/tests/PaintingViewFixtures.h"
#include "pigmora/app/tests/onscreen/DemoLevel.h"
#include "platform/drawstore/ztstore/CurrLColManager.h"
#include "platform/drawstore/ztstore/LCol2VisAtt.h"
#include "platform/drawstore/ztstore/PalArrangeMap.h"
#include "platform/drawstore/ztstore/PalLColInfo.h"
#include "platform/drawstore/ztstore/PalPalette.h"
#include "platform/drawstore/ztstore/PalTemplate.h"
#include "platform/drawstore/ztstore/VisAttAbility.h"
#include "platform/drawstore/ztstore/VisualAttribute.h"
#include "platform/krvlib/KRVFileReference.h"
#include "platform/krvlib/KRVFileReferenceList.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/panelkit/ColourPanel_qt.h"
#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/panelkit/KRVColourWell_qt.h"
#include "platform/panelkit/KRVMainFrame_qt.h"
#include "platform/pgfvui/DisplayDraw.h"
#include "platform/pgfvui/DisplaySeqDraw.h"
#include "platform/pgfvui/SeqBrowserCanvas_PBC.h"
#include "platform/swatchui/PalCanvas_qt.h"
#include "tests/fixtures/BuildPaths.h"
#include "tests/fixtures/ScratchFolder.h"
#include "zteditdrawui/tools/ZtDrawCanvas.h"
#include "zteditdrawui/tools/ZtDrawToolkit.h"
#include "zteditdrawui/tools/ZtDrawWindow_qt.h"

namespace fs = std::filesystem;

namespace {

using Kit = ZtDrawToolkit;

const QColor red(230, 40, 40);
const QColor green(40, 170, 60);

KRVColour colour_of(const QColor& c) {
    return KRVColour(c.redF(), c.greenF(), c.blueF());
}

// A model whose painters' palette has "Colour 2" in red beside the ink, and
// a second palette, "Night", where it is green.
fs::path write_red_model(const fs::path& folder) {
    const fs::path model = model_fixtures::write_model(folder, "coat");
    KRVString why;
    PalPalette* palette = PalPalette::get_palette(model_fixtures::file_at(model / "painters.pal"),
                                                  nullptr, nullptr, nullptr, nullptr, &why);
    EXPECT_NE(palette, nullptr) << why.str();
    if (palette == nullptr) {
        return model;
    }
    PalTemplate* t = palette->inq_template4readwrite();
    t->add_lcol_info_no_undo(PalLColInfo(2, "Colour 2", VisAttAbility(true, false)));
    palette->set_mapping_no_undo(2, VisualAttribute(VisualAttribute::constant, colour_of(red)));
    int row = 0;
    int column = 0;
    palette->get_arrange4readwrite()->inq_first_free_cell(row, column);
    EXPECT_TRUE(palette->get_arrange4readwrite()->place_no_undo(2, row, column));
    EXPECT_TRUE(t->save(&why)) << why.str();
    EXPECT_TRUE(palette->get_arrange4readwrite()->save(&why)) << why.str();
    EXPECT_TRUE(palette->save(&why)) << why.str();
    PalPalette* night = PalPalette::new_palette(*palette);
    night->set_name_no_undo_redo("Night");
    night->set_mapping_no_undo(2, VisualAttribute(VisualAttribute::constant, colour_of(green)));
    EXPECT_TRUE(night->save(&why)) << why.str();
    KRVFile kvd = model_fixtures::file_at(model);
    std::unique_ptr<KRVFileReferenceList> palettes = kvd.inq_reference_list_value("Palettes");
    EXPECT_NE(palettes, nullptr);
    if (palettes != nullptr) {
        palettes->add(KRVFileReference(kvd, *night->inq_location(), "Palettes"));
        kvd.set_reference_list_value("Palettes", *palettes);
        EXPECT_TRUE(kvd.save_kvd());
    }
    PalPalette::release_palette(night);
    PalPalette::release_palette(palette);
    return model;
}

class ModelColoursOnScreen : public ::testing::Test, protected app_fixtures::PaintingView {
  protected:
    void SetUp() override {
        app_fixtures::ensure_qt();
        ASSERT_TRUE(harness.start(app));
        model = write_red_model(fs::path(scratch.path()));
        level = write_demo_level(fs::path(scratch.path()));
        ASSERT_FALSE(level.empty());
    }
    void TearDown() override {
        harness.ui().queue_alert_answer(0);  // the level changed: don't save
        EXPECT_TRUE(app.about_to_terminate());
        app.terminated();
    }
    void settle() { app_fixtures::settle(harness); }
    static PalCanvas* palette_canvas() {
        return dynamic_cast<PalCanvas*>(PalWin::inq_window()->inq_pal_canvas());
    }
    // What the painting view shows at drawing pixel p.
    static QColor shown_at(const IntVector2& p) {
        const QImage picture = view()->viewport()->grab().toImage();
        return picture.pixelColor(view()->canvas2widget(at(p)).toPoint());
    }
    // The Models button's menu > title, chosen while it is enabled.
    void choose_model_action(const char* title) {
        auto* browser = dynamic_cast<PGBrowserWindow*>(PGBrowserWindow_PBC::inq_curr_window());
        ASSERT_NE(browser, nullptr);
        QPushButton* models = browser->inq_actions_button();
        ASSERT_EQ(models->text().toStdString(), "Models");
        models->click();
        QMenu* menu = browser->inq_action_menu(false);
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->text() == title) {
                chosen = action;
            }
        }
        ASSERT_NE(chosen, nullptr) << title;
        ASSERT_TRUE(chosen->isEnabled()) << title;
        menu->hide();
        chosen->trigger();
        settle();
    }
    // The Models button's menu > Add Model..., the model chosen in the panel.
    void add_model_from_the_browser() {
        harness.ui().queue_open_answer(std::vector<KRVString>{KRVString(model.c_str())});
        choose_model_action("Add Model...");
    }
    // A click on the palette window's cell holding the model's colour index.
    void pick_colour(int index) {
        PalCanvas* cells = palette_canvas();
        ASSERT_NE(cells, nullptr);
        for (int row = 0; row < cells->inq_num_rows(); ++row) {
            for (int column = 0; column < 5; ++column) {
                if (cells->inq_index_at(row, column) == index) {
                    harness.click(dynamic_cast<GraphicCanvasView*>(cells->inq_partner()),
                                  cells->inq_cell_rect(row, column).inq_centre());
                    settle();
                    return;
                }
            }
        }
        FAIL() << "no cell shows colour " << index;
    }

    KRVAppTestHarness harness;
    app_fixtures::PlainApp app;
    ScratchFolder scratch;
    fs::path model;
    std::string level;
};

// The demo level's first drawing is a ring about (30, 30): its inside.
const IntVector2 inside_model_colours_on_screen(30, 30);

}  // namespace

TEST_F(ModelColoursOnScreen, AModelAddedToTheOpenLevelPaintsInItsOwnColour) {
    ASSERT_TRUE(app.open_level(KRVString(level.c_str())));
    settle();
    ASSERT_NE(canvas()->inq_displaydraw(), nullptr) << "the level's first drawing is shown";
    const std::string paper = shown_at(inside_model_colours_on_screen).name().toStdString();

    ASSERT_NO_FATAL_FAILURE(add_model_from_the_browser());
    ASSERT_NO_FATAL_FAILURE(pick_colour(2));
    const TemplateColour picked = CurrLColManager::inq_sysmanager()->inq_currlcol();
    ASSERT_EQ(picked.inq_index(), 2);
    ASSERT_NE(picked.inq_template(), nullptr);
    const KRVFile* from = picked.inq_template()->inq_file();
    ASSERT_NE(from, nullptr);
    EXPECT_TRUE(from->is_same_file(model_fixtures::file_at(model / "ref_mod.nam")))
        << "a colour of the model added";

    ASSERT_TRUE(toolkit()->activate_tool(Kit::fill_paint));
    harness.click(view(), at(inside_model_colours_on_screen));
    settle();

    const fs::path png(celvan_test::build_path("test-output/pigmora/model_colour_fill.png"));
    fs::create_directories(png.parent_path());
    EXPECT_TRUE(KRVAppTestHarness::save_screenshot(view(), KRVString(png.c_str())));
    // By name, so a failure reads as colours.
    const std::string filled = shown_at(inside_model_colours_on_screen).name().toStdString();
    EXPECT_NE(filled, paper) << "the fill is shown";
    EXPECT_NE(filled, "#ff00ff") << "not the missing colour";
    EXPECT_EQ(filled, red.name().toStdString());
}

TEST_F(ModelColoursOnScreen, AnotherPaletteChosenInTheBrowserRecoloursTheFill) {
    ASSERT_TRUE(app.open_level(KRVString(level.c_str())));
    settle();
    ASSERT_NE(canvas()->inq_displaydraw(), nullptr);
    ASSERT_NO_FATAL_FAILURE(add_model_from_the_browser());
    ASSERT_NO_FATAL_FAILURE(pick_colour(2));
    ASSERT_TRUE(toolkit()->activate_tool(Kit::fill_paint));
    harness.click(view(), at(inside_model_colours_on_screen));
    settle();
    ASSERT_EQ(shown_at(inside_model_colours_on_screen).name().toStdString(),
              red.name().toStdString());

    // The browser's palette list: Down to "Night", then back Up.
    auto* browser = dynamic_cast<PGBrowserWindow*>(PGBrowserWindow_PBC::inq_curr_window());
    ASSERT_NE(browser, nullptr);
    QListWidget* list = browser->inq_palette_list();
    ASSERT_EQ(list->count(), 2);
    ASSERT_EQ(list->item(1)->text().toStdString(), "Night");
    const struct {
        Qt::Key key;
        QColor shown;
    } steps[] = {{Qt::Key_Down, green}, {Qt::Key_Up, red}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.shown.name().toStdString());
        list->setFocus();
        QKeyEvent press(QEvent::KeyPress, step.key, Qt::NoModifier);
        QApplication::sendEvent(list, &press);
        settle();
        EXPECT_EQ(shown_at(inside_model_colours_on_screen).name().toStdString(),
                  step.shown.name().toStdString());
    }
}

TEST_F(ModelColoursOnScreen, ThePalettePickedStaysShownAfterSwitchingBrowsers) {
    ASSERT_TRUE(app.open_level(KRVString(level.c_str())));
    settle();
    ASSERT_NO_FATAL_FAILURE(add_model_from_the_browser());
    auto* first = dynamic_cast<PGBrowserWindow*>(PGBrowserWindow_PBC::inq_curr_window());
    ASSERT_NE(first, nullptr);
    QListWidget* list = first->inq_palette_list();
    ASSERT_EQ(list->count(), 2);
    list->setFocus();
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(list, &down);
    settle();
    ASSERT_EQ(PalWin::inq_window()->inq_palette()->get_name(), KRVString("Night"));

    // Another level's browser comes forward, then this one again.
    const fs::path elsewhere = fs::path(scratch.path()) / "elsewhere";
    fs::create_directories(elsewhere);
    const std::string other = write_demo_level(elsewhere);
    ASSERT_TRUE(app.open_level(KRVString(other.c_str())));
    settle();
    ASSERT_NE(PGBrowserWindow_PBC::inq_curr_window(), first);
    first->make_key_and_order_to_front();
    settle();
    ASSERT_EQ(PGBrowserWindow_PBC::inq_curr_window(), first);
    EXPECT_EQ(PalWin::inq_window()->inq_palette()->get_name(), KRVString("Night"));
    EXPECT_EQ(list->currentRow(), 1);
}

// The palette window shows the model's palette when the model is removed:
// the window lets go of it first, repaints without it, and the drawings
// are saved without the model, which the level no longer lists.
TEST_F(ModelColoursOnScreen, RemovingTheModelThePaletteWindowShowsEmptiesTheWindowFirst) {
    ASSERT_TRUE(app.open_level(KRVString(level.c_str())));
    settle();
    ASSERT_NO_FATAL_FAILURE(add_model_from_the_browser());
    ASSERT_NO_FATAL_FAILURE(pick_colour(2));
    ASSERT_TRUE(harness.press_key("Alt+0"));
    settle();
    PalWin* palettes = PalWin::inq_window();
    const PalPalette* shown = palettes->inq_palette();
    ASSERT_NE(shown, nullptr);
    const KRVFile* from = shown->inq_template()->inq_file();
    ASSERT_NE(from, nullptr);
    ASSERT_TRUE(from->is_same_file(model_fixtures::file_at(model / "ref_mod.nam")));

    ASSERT_NO_FATAL_FAILURE(choose_model_action("Remove Model"));
    EXPECT_NE(palettes->inq_palette(), shown) << "the removed model's palette is let go";
    EXPECT_EQ(palettes->inq_title().str(), "Palette Window");
    // A repaint reads only what the window holds now.
    auto* cells = dynamic_cast<GraphicCanvasView*>(palette_canvas()->inq_partner());
    ASSERT_NE(cells, nullptr);
    EXPECT_FALSE(cells->grab().isNull());

    // The command finished: no drawing of the level names the model.
    const KRVFile level_file = model_fixtures::file_at(fs::path(level));
    const auto drawings = level_file.inq_reference_list_value("Drawings");
    ASSERT_NE(drawings, nullptr);
    for (const KRVFileReference& r : *drawings) {
        const KRVFile drawing(r.inq_target().inq_local_path(), false, true);
        const auto models = drawing.inq_reference_list_value("Models");
        EXPECT_TRUE(models == nullptr || models->inq_empty())
            << r.inq_target().inq_local_path().str();
    }
}

// The browser's thumbnail shows the paint, as the painter leaves the drawing
// (Drawing > Next), saves (Ctrl+S) and opens the level again.
TEST_F(ModelColoursOnScreen, TheBrowsersThumbnailShowsThePaint) {
    ASSERT_TRUE(app.open_level(KRVString(level.c_str())));
    settle();
    ASSERT_NO_FATAL_FAILURE(add_model_from_the_browser());
    ASSERT_NO_FATAL_FAILURE(pick_colour(2));
    ASSERT_TRUE(toolkit()->activate_tool(Kit::fill_paint));
    harness.click(view(), at(inside_model_colours_on_screen));
    settle();
    ASSERT_EQ(shown_at(inside_model_colours_on_screen).name().toStdString(),
              red.name().toStdString());

    // What the browser shows of drawing 0 at drawing pixel p.
    const auto thumbnail_at = [](const IntVector2& p) {
        auto* browser = dynamic_cast<PGBrowserWindow*>(PGBrowserWindow_PBC::inq_curr_window());
        SeqBrowserCanvas_PBC* cells = browser->inq_browser_canvas();
        auto* cell_view = dynamic_cast<GraphicCanvasView*>(cells->inq_partner());
        cells->refresh();
        QApplication::processEvents();
        const QImage picture = cell_view->viewport()->grab().toImage();
        const DisplaySeqDraw* thumb = cells->inq_thumbnail(0);
        const Vector2 middle =
            (thumb->draw2canvas(p) + thumb->draw2canvas(p + IntVector2(1, 1))) / 2.0;
        return picture.pixelColor(cell_view->canvas2widget(middle).toPoint()).name().toStdString();
    };
    struct Step {
        const char* what;
        std::function<void()> act;
    };
    const std::vector<Step> steps = {
        {"after Drawing > Next",
         [&] { ASSERT_TRUE(harness.choose_menu_item(PigmoraCommandTable::id_next)); }},
        {"after Ctrl+S", [&] { ASSERT_TRUE(harness.press_key("Ctrl+S")); }},
        {"after closing and opening the level again",
         [&] {
             ASSERT_TRUE(harness.choose_menu_item(PigmoraCommandTable::id_close));
             settle();
             ASSERT_TRUE(app.open_level(KRVString(level.c_str())));
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        ASSERT_NO_FATAL_FAILURE(step.act());
        settle();
        EXPECT_EQ(thumbnail_at(inside_model_colours_on_screen), red.name().toStdString());
    }
}

// A colour made in the level's palette window (a double-click on an empty
// cell of the model's palette) belongs to the model, not to the level: the
// level counts as changed by it (Quit asks), and Ctrl+S writes the model's
// template and palette with the paint that uses the colour.
TEST_F(ModelColoursOnScreen, AColourMadeInTheLevelsPaletteWindowIsSavedWithTheLevel) {
    const IntVector2 outside(3, 3);
    ASSERT_TRUE(app.open_level(KRVString(level.c_str())));
    settle();
    ASSERT_NO_FATAL_FAILURE(add_model_from_the_browser());
    ASSERT_NO_FATAL_FAILURE(pick_colour(2));
    ASSERT_TRUE(toolkit()->activate_tool(Kit::fill_paint));
    harness.click(view(), at(inside_model_colours_on_screen));
    settle();
    ASSERT_TRUE(harness.press_key("Ctrl+S"));
    settle();
    ASSERT_TRUE(harness.choose_menu_item(PigmoraCommandTable::id_close));
    settle();
    ASSERT_TRUE(PGBrowserWindow_PBC::inq_open_windows().empty());

    // Opened again, the level shows the model's palette.
    ASSERT_TRUE(app.open_level(KRVString(level.c_str())));
    settle();
    PGBrowserWindow_PBC* browser = PGBrowserWindow_PBC::inq_curr_window();
    ASSERT_NE(browser, nullptr);
    ASSERT_FALSE(browser->inq_dirty());
    PalCanvas* cells = palette_canvas();
    ASSERT_NE(cells, nullptr);
    int made = -1;
    for (int row = 0; row < cells->inq_num_rows() && made < 0; ++row) {
        for (int column = 0; column < 5 && made < 0; ++column) {
            if (cells->inq_index_at(row, column) < 0) {
                harness.double_click(dynamic_cast<GraphicCanvasView*>(cells->inq_partner()),
                                     cells->inq_cell_rect(row, column).inq_centre());
                settle();
                made = cells->inq_index_at(row, column);
            }
        }
    }
    ASSERT_GE(made, 0) << "a colour is made in the empty cell";
    EXPECT_TRUE(browser->inq_dirty()) << "Quit asks about the new colour";
    const std::string name =
        cells->inq_palette()->inq_template()->inq_lcol_info(made)->inq_name().str();
    ASSERT_NO_FATAL_FAILURE(pick_colour(made));
    ASSERT_TRUE(toolkit()->activate_tool(Kit::fill_paint));
    harness.click(view(), at(outside));
    settle();
    const std::string painted = shown_at(outside).name().toStdString();
    EXPECT_NE(painted, "#ff00ff");
    ASSERT_TRUE(harness.press_key("Ctrl+S"));
    settle();
    EXPECT_FALSE(browser->inq_dirty());
    // On disk: the template names the colour, the palette gives it a look.
    auto bytes = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_NE(bytes(model / "ref_mod.nam").find(name), std::string::npos) << name;
    EXPECT_EQ(cells->inq_palette()->inq_location()->inq_local_path().str(),
              (model / "painters.pal").string());
    EXPECT_FALSE(cells->inq_palette()->inq_dirty());
    EXPECT_FALSE(cells->inq_palette()->inq_template()->inq_dirty());
    // Nothing left unsaved: closing asks nothing.
    const std::size_t asked = harness.ui().inq_questions().size();
    ASSERT_TRUE(harness.choose_menu_item(PigmoraCommandTable::id_close));
    settle();
    EXPECT_EQ(harness.ui().inq_questions().size(), asked);
    EXPECT_TRUE(PGBrowserWindow_PBC::inq_open_windows().empty());

    // Opened once more in the same program, both colours' paint looks as it
    // did before: the model's parts are read again, not taken stale from
    // the closed level. The pointer leaves the drawing first: Fill Paint
    // marks the region under it that a click would recolour (the current
    // colour is Clear again), and that mark is not the paint.
    ASSERT_TRUE(app.open_level(KRVString(level.c_str())));
    settle();
    ASSERT_NE(canvas()->inq_displaydraw(), nullptr);
    harness.move_to(view(), at(IntVector2(-20, -20)));
    settle();
    EXPECT_EQ(shown_at(outside).name().toStdString(), painted);
    EXPECT_EQ(shown_at(inside_model_colours_on_screen).name().toStdString(),
              red.name().toStdString());
}

// The Colors panel linked to the Selected Attribute well of the palette
// window is a tool window of the main frame: a click in the palette (which
// brings the main frame forward) leaves it above, linked and showing the
// colour just picked. Closing the panel unlinks the well, so the well never
// claims a link to a panel that is not there; the next click links it and
// brings the panel back.
TEST_F(ModelColoursOnScreen,
       TheSelectedAttributesColourPanelStaysAboveAndLinkedThroughPaletteClicks) {
    ASSERT_TRUE(app.open_level(KRVString(level.c_str())));
    settle();
    ASSERT_NO_FATAL_FAILURE(add_model_from_the_browser());
    ASSERT_NO_FATAL_FAILURE(pick_colour(2));
    QWidget* main = app.inq_main_frame();
    ASSERT_NE(main, nullptr);
    ASSERT_NE(main->windowHandle(), nullptr);
    QWidget* palettes = PalWin::inq_window()->inq_frame_widget();
    ASSERT_NE(palettes, nullptr);
    auto* well = palettes->findChild<KRVColourWell*>();
    ASSERT_NE(well, nullptr);
    ASSERT_TRUE(well->isEnabled());
    ColourPanel* panel = ColourPanel::inq_colour_panel();
    ASSERT_NE(panel, nullptr);
    QColorDialog* shown = panel->inq_dialog();
    auto above_main = [&] {
        return shown->windowHandle() != nullptr &&
               shown->windowHandle()->transientParent() == main->windowHandle();
    };
    auto panel_colour = [&] { return shown->currentColor().name().toStdString(); };

    well->click();
    settle();
    ASSERT_TRUE(well->inq_is_active());
    EXPECT_TRUE(shown->isVisible());
    EXPECT_TRUE(above_main()) << "a tool window of the main frame";
    EXPECT_EQ(panel_colour(), red.name().toStdString());

    // A click in the palette: another colour becomes current.
    ASSERT_NO_FATAL_FAILURE(pick_colour(255));
    EXPECT_TRUE(well->inq_is_active()) << "still linked";
    EXPECT_TRUE(shown->isVisible());
    EXPECT_TRUE(above_main());
    EXPECT_EQ(panel_colour(), QColor(0, 0, 0).name().toStdString())
        << "the panel shows the colour the well now edits";

    // The panel's close box unlinks the well; a click links it again.
    shown->close();
    settle();
    EXPECT_FALSE(shown->isVisible());
    EXPECT_FALSE(well->inq_is_active());
    EXPECT_FALSE(well->isChecked()) << "the well no longer looks linked";
    well->click();
    settle();
    EXPECT_TRUE(well->inq_is_active());
    EXPECT_TRUE(shown->isVisible());
    EXPECT_TRUE(above_main());
    well->click();
    panel->hide();
}
