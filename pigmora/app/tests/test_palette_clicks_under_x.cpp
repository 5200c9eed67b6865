// The palette window worked by a hand on a real X display: a level opened
// before it has a model, the model added from the level browser's Models
// button, and then every single click on a swatch selects that colour at
// once -- also the first click after a colour's editor ("Edit Colour",
// opened by a double-click on the swatch) was closed, whose modal loop took
// the double-click's release -- and Fill Paint then paints that colour.
// Offscreen there is no server to inject input into, so these run only as
// the program's test under X (and, for the Colors panel's place among the
// windows, under a window manager).

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QColorDialog>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "pigmora/app/PGBrowserWindow_PBC.h"
#include "pigmora/app/PGBrowserWindow_qt.h"
#include "pigmora/app/PalWin_qt.h"
#include "pigmora/app/tests/AppTestFixtures.h"
#include "pigmora/app/tests/ModelActionFixtures.h"
#include "pigmora/app/tests/PaintingViewFixtures.h"
#include "pigmora/app/tests/onscreen/DemoLevel.h"
#include "platform/drawstore/ztstore/CurrLColManager.h"
#include "platform/drawstore/ztstore/PalArrangeMap.h"
#include "platform/drawstore/ztstore/PalLColInfo.h"
#include "platform/drawstore/ztstore/PalPalette.h"
#include "platform/drawstore/ztstore/PalTemplate.h"
#include "platform/drawstore/ztstore/VisAttAbility.h"
#include "platform/drawstore/ztstore/VisualAttribute.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/panelkit/ColourPanel_qt.h"
#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/panelkit/KRVApp_PBC.h"
#include "platform/panelkit/KRVColourWell_qt.h"
#include "platform/panelkit/KRVFormDialog_qt.h"
#include "platform/panelkit/KRVMainFrame_qt.h"
#include "platform/swatchui/AttributeEditor_qt.h"
#include "platform/swatchui/PalCanvas_qt.h"
#include "tests/fixtures/PlacedWindows.h"
#include "tests/fixtures/ScratchFolder.h"
#include "tests/fixtures/WaitUntil.h"
#include "tests/fixtures/WindowManager.h"
#include "tests/fixtures/XTestInput.h"
#include "zteditdrawui/tools/ZtDrawCanvas.h"
#include "zteditdrawui/tools/ZtDrawToolkit.h"

namespace fs = std::filesystem;

namespace {

const QColor red_palette_clicks_under_x(230, 40, 40);
const QColor green_palette_clicks_under_x(40, 180, 40);

// A model whose painters' palette holds "Colour 2" (red) beside the ink
// and "Colour 3" (green) under it.
fs::path write_two_colour_model(const fs::path& folder) {
    const fs::path model = model_fixtures::write_model(folder, "bounce");
    KRVString why;
    PalPalette* palette = PalPalette::get_palette(model_fixtures::file_at(model / "painters.pal"),
                                                  nullptr, nullptr, nullptr, nullptr, &why);
    EXPECT_NE(palette, nullptr) << why.str();
    if (palette == nullptr) {
        return model;
    }
    PalTemplate* t = palette->inq_template4readwrite();
    const struct {
        int index;
        const char* name;
        QColor colour;
        int row;
        int column;
    } colours[] = {{2, "Colour 2", red_palette_clicks_under_x, 0, 1},
                   {3, "Colour 3", green_palette_clicks_under_x, 1, 0}};
    for (const auto& c : colours) {
        t->add_lcol_info_no_undo(PalLColInfo(c.index, c.name, VisAttAbility(true, false)));
        palette->set_mapping_no_undo(
            c.index,
            VisualAttribute(VisualAttribute::constant,
                            KRVColour(c.colour.redF(), c.colour.greenF(), c.colour.blueF())));
        EXPECT_TRUE(palette->get_arrange4readwrite()->place_no_undo(c.index, c.row, c.column));
    }
    EXPECT_TRUE(t->save(&why)) << why.str();
    EXPECT_TRUE(palette->get_arrange4readwrite()->save(&why)) << why.str();
    EXPECT_TRUE(palette->save(&why)) << why.str();
    PalPalette::release_palette(palette);
    return model;
}

class PaletteClicksUnderX : public ::testing::Test, protected app_fixtures::PaintingView {
  protected:
    void SetUp() override {
        app_fixtures::ensure_qt();
        if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
            GTEST_SKIP() << "needs a real X display";
        }
        if (!hand.ok()) {
            GTEST_SKIP() << hand.why();
        }
        ASSERT_TRUE(harness.start(app));
        started = true;
        model = write_two_colour_model(fs::path(scratch.path()));
        level = write_demo_level(fs::path(scratch.path()));
        ASSERT_FALSE(level.empty());

        QWidget* main = app.inq_main_frame();
        ASSERT_NE(main, nullptr);
        ASSERT_TRUE(comes([&] {
            return main->windowHandle() != nullptr && main->windowHandle()->isExposed();
        })) << "the main frame never came up";
        // Where the hand clicks is read from the program: the main frame is
        // where it stays, and the program knows it there, before that.
        ASSERT_TRUE(placed_windows::put_window(main, QPoint(0, 0), QSize(1200, 900)))
            << "the main frame was never put in place";
        main->activateWindow();
        ASSERT_TRUE(comes([&] {
            return main->windowHandle()->isExposed() && QApplication::activeWindow() == main;
        })) << "the main frame never came up active";
    }
    void TearDown() override {
        if (started) {
            harness.ui().queue_alert_answer(0);  // the level changed: don't save
            EXPECT_TRUE(app.about_to_terminate());
            app.terminated();
        }
    }

    // Runs the event loop, with the program's idle passes, until done().
    bool comes(const std::function<bool()>& done) {
        return wait_until([&] {
            harness.run_idle_pass();
            return done();
        });
    }

    static PalCanvas* cells() { return PalWin::inq_window()->inq_qt_canvas(); }
    // Where a hand clicks the swatch of the cell showing colour index, on
    // the screen; (-1, -1) when no cell shows it.
    static QPoint swatch_of(int index) {
        PalCanvas* canvas = cells();
        for (int row = 0; row < canvas->inq_num_rows(); ++row) {
            for (int column = 0; column < canvas->inq_number_columns(); ++column) {
                if (canvas->inq_index_at(row, column) == index) {
                    const KRVRectangle cell = canvas->inq_cell_rect(row, column);
                    const Vector2 middle(cell.inq_left() + 15, cell.inq_top() - 15);
                    GraphicCanvasView* view = canvas->inq_view();
                    return view->viewport()->mapToGlobal(view->canvas2widget(middle).toPoint());
                }
            }
        }
        return {-1, -1};
    }
    // True when the hand's pointer at p would land on widget.
    static bool reaches(const QPoint& p, const QWidget* widget) {
        return QApplication::widgetAt(p) == widget;
    }
    bool click(const QPoint& p) { return hand.click(p.x(), p.y()); }
    bool double_click(const QPoint& p) {
        return hand.move_to(p.x(), p.y()) && hand.button(1, true) && hand.button(1, false) &&
               hand.button(1, true) && hand.button(1, false);
    }
    bool click_menu_item(QMenu* menu, const QString& text) {
        // On screen, not only asked for: a click that comes before the menu
        // is mapped lands on the window under it.
        if (!comes([&] {
                return menu->isVisible() && menu->windowHandle() != nullptr &&
                       menu->windowHandle()->isExposed();
            })) {
            return false;
        }
        for (QAction* a : menu->actions()) {
            if (a->text() == text) {
                return click(menu->mapToGlobal(menu->actionGeometry(a).center()));
            }
        }
        return false;
    }

    // What the palette window shows as the selected attribute: the colour
    // outlined in the palette (one alone), the current colour and the name
    // beside the editor's kind and well.
    struct Shown {
        int outlined;
        int current;
        std::string name;
        bool operator==(const Shown&) const = default;
    };
    static Shown shown() {
        const PalLColSet& selected = cells()->inq_selected_colours();
        const auto* editor =
            dynamic_cast<AttributeEditor*>(PalWin::inq_window()->inq_attr_editor());
        return {selected.size() == 1 ? selected.inq_indices().front() : -1,
                CurrLColManager::inq_sysmanager()->inq_currlcol().inq_index(),
                editor != nullptr ? editor->inq_name_control()->text().toStdString() : ""};
    }
    ::testing::AssertionResult shows(const Shown& want) {
        if (comes([&] { return shown() == want; })) {
            return ::testing::AssertionSuccess();
        }
        const Shown now = shown();
        return ::testing::AssertionFailure()
               << "the palette window shows colour " << now.outlined << " outlined, " << now.current
               << " current, named \"" << now.name << "\"; not " << want.outlined << ", "
               << want.current << ", \"" << want.name << "\"";
    }

    // The colour the painting view shows at drawing pixel p.
    static std::string painted_at(const IntVector2& p) {
        const QImage picture = view()->viewport()->grab().toImage();
        return picture.pixelColor(view()->canvas2widget(at(p)).toPoint()).name().toStdString();
    }

    xtestinput::Input hand;
    KRVAppTestHarness harness;
    app_fixtures::PlainApp app;
    bool started = false;
    ScratchFolder scratch;
    fs::path model;
    std::string level;
};

// The demo level's first drawing is a ring about (30, 30): its inside.
const IntVector2 inside_palette_clicks_under_x(30, 30);

}  // namespace

TEST_F(PaletteClicksUnderX, OneClickOnASwatchSelectsItAfterAddModelAndAfterTheColoursEditor) {
    ASSERT_TRUE(app.open_level(KRVString(level.c_str())));
    ASSERT_TRUE(comes([] {
        return ZtDrawCanvas::inq_curr_canvas() != nullptr &&
               ZtDrawCanvas::inq_curr_canvas()->inq_displaydraw() != nullptr;
    })) << "the level's first drawing is shown";

    // Models > Add Model..., by hand; the open panel answers the model.
    auto* browser = dynamic_cast<PGBrowserWindow*>(PGBrowserWindow_PBC::inq_curr_window());
    ASSERT_NE(browser, nullptr);
    QPushButton* models = browser->inq_actions_button();
    ASSERT_EQ(models->text().toStdString(), "Models");
    ASSERT_TRUE(comes([&] { return models->isVisible() && models->isEnabled(); }));
    harness.ui().queue_open_answer(std::vector<KRVString>{KRVString(model.c_str())});
    ASSERT_TRUE(click(models->mapToGlobal(models->rect().center())));
    ASSERT_TRUE(click_menu_item(browser->inq_action_menu(false), "Add Model..."));
    ASSERT_TRUE(comes([] {
        const PalPalette* palette = PalWin::inq_window()->inq_palette();
        return palette != nullptr && palette->inq_template() != nullptr &&
               palette->inq_template()->inq_lcol_info(3) != nullptr;
    })) << "the palette window shows the model's palette";
    GraphicCanvasView* palette_view = cells()->inq_view();
    ASSERT_TRUE(comes([&] {
        return palette_view->isVisible() && reaches(swatch_of(2), palette_view->viewport()) &&
               reaches(swatch_of(3), palette_view->viewport());
    })) << "both swatches are on screen, uncovered";

    // The first click after Add Model.
    ASSERT_TRUE(click(swatch_of(3)));
    EXPECT_TRUE(shows({3, 3, "Colour 3"}));

    // A double-click on Colour 2 opens its editor on screen, which the
    // hand closes by a key; the next single click on Colour 3 selects it.
    const struct {
        const char* closed_by;
        const char* key;
    } closings[] = {{"OK (Return)", "Return"}, {"Cancel (Escape)", "Escape"}};
    for (const auto& closing : closings) {
        SCOPED_TRACE(closing.closed_by);
        bool editor_ran = false;
        harness.ui().queue_dialog_answer([&](KRVModalDialog& modal) {
            auto* form_dialog = dynamic_cast<KRVFormDialog*>(&modal);
            if (form_dialog == nullptr) {
                return false;
            }
            QDialog& dialog = form_dialog->inq_dialog();
            // Once the editor is the active window, the hand's key closes it.
            QTimer watch;
            QObject::connect(&watch, &QTimer::timeout, [&] {
                if (!dialog.isVisible()) {
                    return;
                }
                if (!dialog.isActiveWindow()) {
                    dialog.activateWindow();
                    return;
                }
                watch.stop();
                hand.tap(closing.key);
            });
            watch.start(10);
            const bool ok = modal.run_on_screen();
            editor_ran = true;
            return ok;
        });
        ASSERT_TRUE(double_click(swatch_of(2)));
        ASSERT_TRUE(comes([&] {
            return editor_ran && QApplication::activeModalWidget() == nullptr;
        })) << "the colour's editor opened and closed";
        EXPECT_EQ(harness.ui().inq_questions().back().title.str(), "Edit Colour");
        EXPECT_TRUE(shows({2, 2, "Colour 2"})) << "the double-click's first press picked it";
        EXPECT_FALSE(KRVApp_PBC::the_krv_app->inq_doing_drag()) << "no press is held";

        ASSERT_TRUE(click(swatch_of(3)));
        EXPECT_TRUE(shows({3, 3, "Colour 3"})) << "the first click after the editor";
    }

    // Fill Paint, by a hand's click on the drawing, paints the colour picked.
    ASSERT_TRUE(toolkit()->activate_tool(ZtDrawToolkit::fill_paint));
    const QPoint target = view()->viewport()->mapToGlobal(
        view()->canvas2widget(at(inside_palette_clicks_under_x)).toPoint());
    ASSERT_TRUE(comes([&] { return reaches(target, view()->viewport()); }))
        << "the drawing is on screen, uncovered";
    ASSERT_TRUE(click(target));
    EXPECT_TRUE(comes([&] {
        return painted_at(inside_palette_clicks_under_x) ==
               green_palette_clicks_under_x.name().toStdString();
    })) << "shows "
        << painted_at(inside_palette_clicks_under_x);
}

// The Colors panel, opened from the Selected Attribute well, belongs to the
// main frame: the window manager keeps it above the main frame when a click
// on another palette colour brings the main frame forward, and the well
// stays linked to it.
TEST_F(PaletteClicksUnderX, TheColorsPanelStaysAboveAfterAClickOnAnotherColourUnderWindowManager) {
    window_manager::Display wm;
    if (!wait_until([&] { return wm.running(); })) {
        GTEST_SKIP() << "needs a window manager";
    }
    // Where the hand clicks is where the window manager put the frame.
    QWidget* main = app.inq_main_frame();
    ASSERT_TRUE(comes([&] { return main->frameGeometry() != main->geometry(); }));
    ASSERT_TRUE(app.open_level(KRVString(level.c_str())));
    ASSERT_TRUE(comes([] {
        return ZtDrawCanvas::inq_curr_canvas() != nullptr &&
               ZtDrawCanvas::inq_curr_canvas()->inq_displaydraw() != nullptr;
    })) << "the level's first drawing is shown";
    auto* browser = dynamic_cast<PGBrowserWindow*>(PGBrowserWindow_PBC::inq_curr_window());
    ASSERT_NE(browser, nullptr);
    QPushButton* models = browser->inq_actions_button();
    ASSERT_TRUE(comes([&] { return models->isVisible() && models->isEnabled(); }));
    harness.ui().queue_open_answer(std::vector<KRVString>{KRVString(model.c_str())});
    ASSERT_TRUE(click(models->mapToGlobal(models->rect().center())));
    ASSERT_TRUE(click_menu_item(browser->inq_action_menu(false), "Add Model..."));
    GraphicCanvasView* palette_view = cells()->inq_view();
    ASSERT_TRUE(comes([&] {
        return palette_view->isVisible() && reaches(swatch_of(2), palette_view->viewport()) &&
               reaches(swatch_of(3), palette_view->viewport());
    })) << "both swatches are on screen, uncovered";

    ASSERT_TRUE(click(swatch_of(2)));
    ASSERT_TRUE(shows({2, 2, "Colour 2"}));
    const auto* editor = dynamic_cast<AttributeEditor*>(PalWin::inq_window()->inq_attr_editor());
    ASSERT_NE(editor, nullptr);
    KRVColourWell* well = editor->inq_colour_control();
    ASSERT_TRUE(comes([&] { return well->isVisible() && well->isEnabled(); }));
    ASSERT_TRUE(click(well->mapToGlobal(well->rect().center())));
    QColorDialog* colours = ColourPanel::inq_colour_panel()->inq_dialog();
    ASSERT_TRUE(comes([&] {
        return colours->isVisible() && wm.above(colours->winId(), main->winId());
    })) << "the Colors panel opens above the main frame";
    ASSERT_EQ(KRVColourWell::inq_active_well(), well);

    // The first click on another colour. The window manager brings the
    // main frame forward as it takes the click, before the program sees it.
    ASSERT_TRUE(comes([&] { return reaches(swatch_of(3), palette_view->viewport()); }))
        << "the other colour is on screen, uncovered";
    ASSERT_TRUE(click(swatch_of(3)));
    ASSERT_TRUE(shows({3, 3, "Colour 3"}));
    EXPECT_TRUE(colours->isVisible());
    EXPECT_TRUE(wm.above(colours->winId(), main->winId())) << "the Colors panel went behind";
    EXPECT_EQ(KRVColourWell::inq_active_well(), well);
}
