// Pigmora started through the test harness on a real display, with a level
// of three drawings (made by code in a scratch folder) opened: the painting
// window shows the first drawing, whose ring is then painted red inside
// (through a palette of its own). The main frame is grabbed to the PNG file
// named by the first argument and checked to have the frame's size, the
// painting window's title and the red paint in the picture. On the next
// drawing in place-paint mode the red shows behind it. Then the program
// quits as File > Exit does. Exit code 0 on success; failures say why on
// standard error with exit code 2.

#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "pigmora/app/PGBrowserWindow_qt.h"
#include "pigmora/app/PigmoraApp_qt.h"
#include "pigmora/app/PigmoraCommandTable.h"
#include "pigmora/app/tests/onscreen/DemoLevel.h"
#include "platform/drawstore/ztstore/DrawRegionLColourMap.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingBorrow.h"
#include "platform/drawstore/ztstore/LCol2VisAtt.h"
#include "platform/drawstore/ztstore/PalArrangeMap.h"
#include "platform/drawstore/ztstore/PalLColInfo.h"
#include "platform/drawstore/ztstore/PalPalette.h"
#include "platform/drawstore/ztstore/PalTemplate.h"
#include "platform/drawstore/ztstore/PalTemplatesUsed.h"
#include "platform/drawstore/ztstore/RegionLayer.h"
#include "platform/drawstore/ztstore/RegionLayerSet.h"
#include "platform/drawstore/ztstore/TemplateColour.h"
#include "platform/drawstore/ztstore/VisualAttribute.h"
#include "platform/krvlib/ChangeMngr.h"
#include "platform/krvlib/KRVFile.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/panelkit/KRVMainFrame_qt.h"
#include "platform/pgfvui/SeqBrowserCanvas_PBC.h"
#include "platform/pgfvui/ZtCanvasMode.h"
#include "zteditdrawui/tools/ZtDrawCanvas.h"
#include "zteditdrawui/tools/ZtDrawWindow_qt.h"

namespace {

int fail(const char* why) {
    std::fprintf(stderr, "pigmora_screenshot: %s\n", why);
    return 2;
}

bool one_colour(const QImage& image) {
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != first) {
                return false;
            }
        }
    }
    return true;
}

// Pixels of exactly this colour.
int count_colour(const QImage& image, QRgb colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            n += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF) ? 1 : 0;
        }
    }
    return n;
}

}  // namespace

// The palette objects of paint_inside_red. They stay to the end of the
// program, as the drawing refers to its template and the canvas to the
// colour map; held here (outside the anonymous namespace, so the stores are
// kept), they are never taken for leaks.
struct RedPalette {
    PalTemplate* red = nullptr;
    PalArrangeMap* arrangement = nullptr;
    PalPalette* palette = nullptr;
    LCol2VisAtt* map = nullptr;
};
RedPalette kept_red_palette;

namespace {

// Paints the region inside the ring of the shown drawing red, through a
// palette of its own that the canvas shows.
bool paint_inside_red(ZtDrawCanvas* canvas) {
    auto* red = new PalTemplate(nullptr, nullptr);
    kept_red_palette.red = red;
    red->add_lcol_info_no_undo(PalLColInfo(1, "red", VisAttAbility(true, false)));
    auto* arrangement = new PalArrangeMap(4, nullptr);
    kept_red_palette.arrangement = arrangement;
    auto* palette = new PalPalette(arrangement, red, nullptr, nullptr);
    kept_red_palette.palette = palette;
    palette->set_mapping_no_undo(1, VisualAttribute(VisualAttribute::constant, KRVColour(1, 0, 0)));
    DrawingBorrow d(canvas->inq_shown_id());
    if (!d) {
        return false;
    }
    const int key = d->inq_templates_used4readwrite()->add(red);
    auto* map = new LCol2VisAtt(d->inq_templates_used(), false);
    kept_red_palette.map = map;
    map->set_palette(key, palette);
    const RegionLayer* paint = d->inq_layers()->inq_layer(0);
    DrawRegionLColourMap m(d->inq_templates_used());
    m.create_specific_region(paint->label_at(30, 30), IntRect(), TemplateColour(red, 1));
    if (!d->fill(0, m)) {
        return false;
    }
    if (d->inq_changemngr() != nullptr) {
        d->inq_changemngr()->end_update("Fill");
    }
    canvas->set_lcol2visatt(map);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        return fail("usage: pigmora_screenshot <file.png>");
    }
    KRVAppTestHarness harness;
    PigmoraApp app;
    if (!harness.start(app)) {
        return fail("start-up failed");
    }
    char pattern[] = "/tmp/pigmora-shot-XXXXXX";
    const char* scratch = mkdtemp(pattern);
    if (scratch == nullptr) {
        return fail("no scratch folder");
    }
    const std::string level = write_demo_level(scratch);
    if (level.empty() || !PigmoraApp_PBC::open_file(new KRVFile(KRVString(level.c_str())))) {
        return fail("the level did not open");
    }
    harness.process_events();
    KRVMainFrame* frame = app.inq_main_frame();
    if (frame == nullptr) {
        return fail("no main frame");
    }
    // The painting window follows the current drawing at the idle pass.
    harness.run_idle_pass();
    ZtDrawWindow* painting = ZtDrawWindow::inq_curr_window();
    ZtDrawCanvas* canvas = painting != nullptr ? painting->inq_drawcanvas() : nullptr;
    if (canvas == nullptr || canvas->inq_displaydraw() == nullptr) {
        return fail("the painting window shows no drawing");
    }
    if (painting->inq_title().str().rfind("demo 1 (in ", 0) != 0) {
        return fail("the painting window's title does not name the drawing");
    }
    if (!paint_inside_red(canvas)) {
        return fail("the drawing could not be painted");
    }
    painting->make_key_and_order_to_front();
    harness.run_idle_pass();
    harness.process_events();
    const QImage image = frame->grab().toImage();
    if (image.size() != frame->size()) {
        return fail("the picture is not of the frame's size");
    }
    if (image.isNull() || one_colour(image)) {
        return fail("the picture is blank");
    }
    // The ring's inside is about 30 drawing pixels across: at any zoom that
    // fits the window it covers well over a hundred screen pixels.
    if (count_colour(image, qRgb(255, 0, 0)) < 100) {
        return fail("the painting window does not show the red paint");
    }
    if (!image.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        return fail("cannot write the picture");
    }
    PGBrowserWindow* browser =
        dynamic_cast<PGBrowserWindow*>(PGBrowserWindow_PBC::inq_curr_window());
    if (browser == nullptr) {
        return fail("no browser window");
    }
    if (!harness.choose_menu_item(PigmoraCommandTable::id_next)) {
        return fail("Drawing > Next is not available");
    }
    int first = -1;
    int last = -1;
    browser->inq_browser_canvas()->inq_sel(&first, &last);
    if (first != 1) {
        return fail("Next did not select the second drawing");
    }
    // Place-paint mode: the first drawing's red shows through the second
    // one's unpainted box.
    canvas->set_display_mode(ZtCanvasMode::track);
    harness.run_idle_pass();
    harness.process_events();
    if (canvas->inq_shown_id() == -1 || !canvas->background_is_display_draw()) {
        return fail("place-paint mode shows no previous drawing");
    }
    if (count_colour(frame->grab().toImage(), qRgb(255, 0, 0)) < 100) {
        return fail("place-paint mode does not show the previous drawing's paint");
    }
    browser->inq_actions_button()->click();
    harness.process_events();
    QMenu* actions = browser->inq_action_menu(false);
    if (!actions->isVisible() || actions->actions().isEmpty()) {
        return fail("the Actions menu did not open");
    }
    if (argc > 2) {
        QScreen* screen = QGuiApplication::primaryScreen();
        if (screen == nullptr ||
            !screen->grabWindow(0).save(QString::fromLocal8Bit(argv[2]), "PNG")) {
            return fail("cannot grab the screen");
        }
    }
    actions->hide();
    if (!app.about_to_terminate()) {
        return fail("quitting refused");
    }
    app.terminated();
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
    return 0;
}
