// Colour correction of palettes: the shifts, the preview through a copy of
// the map, Apply as one undoable step, and the window.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QWidget>
#include <filesystem>
#include <memory>

#include "platform/drawstore/ztstore/DrawRegionLColourMap.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/drawstore/ztstore/LCol2VisAtt.h"
#include "platform/drawstore/ztstore/PalTemplatesUsed.h"
#include "platform/drawstore/ztstore/TemplateColour.h"
#include "platform/drawstore/ztstore/tests/DrawingFixtures.h"
#include "platform/drawstore/ztstore/tests/PaletteFixtures.h"
#include "platform/huefixui/ColourCorrectPanel_qt.h"
#include "platform/huefixui/PixModUpdateInformant_qt.h"
#include "platform/krvlib/ChangeMngr.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/panelkit/KRVAutoUpdate.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "tests/fixtures/BuildPaths.h"

namespace {

// Compares the colour channels with a tolerance, as hue arithmetic leaves rounding errors, but
// alpha exactly, because a correction must hand it through untouched.
bool near(const KRVColour& a, const KRVColour& b) {
    return std::abs(a.inq_red() - b.inq_red()) < 1e-9 &&
           std::abs(a.inq_green() - b.inq_green()) < 1e-9 &&
           std::abs(a.inq_blue() - b.inq_blue()) < 1e-9 && a.inq_alpha() == b.inq_alpha();
}

// A 12 x 12 drawing with a square ring; inside painted with colour 0 of a
// model whose palette maps it red.
struct Scene {
    Scene()
        : model(make_model({{0, "Coat", true, false, kRed}, {1, "Ink", false, true, kBlack}}, 5,
                           &undo)) {
        drawing = make_drawing(12, 12, ring_b, nullptr);
        key = drawing->inq_templates_used4readwrite()->add(model.tmpl.get());
        map = std::make_unique<LCol2VisAtt>(drawing->inq_templates_used(), false);
        // The map finds its colours through the palette, so colour 0 of the template shows red
        // until the palette or a preview copy says otherwise.
        map->set_palette(key, model.palette.get());
        DrawRegionLColourMap paint(drawing->inq_templates_used());
        // Region 1 of the paint layer is the ring's inside.
        paint.create_specific_region(1, IntRect(), TemplateColour(model.tmpl.get(), 0));
        drawing->fill(0, paint);
        selection = PalLColSet(model.tmpl.get());
        selection.add(0);
        // Only id 7 leads to the drawing; another id, such as -1, answers null. The second
        // function, for giving a drawing back, does nothing because the Scene keeps ownership
        // throughout.
        ColourCorrectPanel_PBC::set_drawing_lookup(
            {[this](int id) { return id == 7 ? drawing.get() : nullptr; }, [](int) {}});
    }
    // The lookup is static and its first function captures this Scene, so it has to be taken out
    // before the Scene goes.
    ~Scene() { ColourCorrectPanel_PBC::set_drawing_lookup({}); }
    // The preview's pixel at drawing (x, y) of a preview at zoom n.
    static const unsigned char* at(const KRVPixmap& p, int x, int y) {
        // Rows are stored from the top while y counts from the bottom, with four bytes to a pixel.
        // In a pixmap 12 high, (5, 5) is row 12 - 1 - 5 = 6, byte offset 20.
        return p.inq_row_RO(p.inq_height() - 1 - y) + 4 * x;
    }
    // Must stay above model: members are initialised in declaration order, and the model is built
    // with a pointer to this manager.
    ChangeMngr undo{10};
    MemoryModel model;
    std::unique_ptr<RefDrawing> drawing;
    int key = -1;
    std::unique_ptr<LCol2VisAtt> map;
    PalLColSet selection;
};

}  // namespace

TEST(ColourCorrect, ShiftsMoveHueSaturationAndBrightness) {
    struct Case {
        const char* what;
        KRVColour in;
        double hue, sat, bri;
        KRVColour out;
    };
    // Hue is in degrees and wraps: red at 0 shifted by -120 lands on 240, blue. Saturation -100
    // turns red white and not a darker grey, since the value of pure red is 1 and is kept when the
    // saturation drops to 0.
    const Case cases[] = {
        {"hue +180 turns red cyan", kRed, 180, 0, 0, KRVColour(0, 1, 1)},
        {"hue -120 turns red blue", kRed, -120, 0, 0, kBlue},
        {"no shift keeps the colour", KRVColour(0.2, 0.4, 0.6), 0, 0, 0, KRVColour(0.2, 0.4, 0.6)},
        {"saturation -100 greys", kRed, 0, -100, 0, KRVColour(1, 1, 1)},
        {"brightness -100 blackens", kGreen, 0, 0, -100, kBlack},
        {"brightness +50 of half grey", KRVColour(0.5), 0, 0, 50, KRVColour(0.75)},
        {"alpha is kept", KRVColour(1, 0, 0, 0.25), 180, 0, 0, KRVColour(0, 1, 1, 0.25)},
    };
    for (const Case& k : cases) {
        const VisualAttribute out = ColourCorrectPanel_PBC::correct(
            VisualAttribute(VisualAttribute::reg_over, k.in), k.hue, k.sat, k.bri);
        EXPECT_TRUE(near(out.getOldColour(), k.out)) << k.what;
        // The kind must come through as well, so a correction changes the colour inside an
        // attribute and not how it paints.
        EXPECT_EQ(out.inq_kind(), VisualAttribute::reg_over) << k.what;
    }
}

TEST(ColourCorrect, HueOnRedPreviewsCyanAndApplyIsOneUndoableStep) {
    KRVAppTestHarness harness;
    Scene s;
    ColourCorrectPanel panel;
    panel.reset(s.model.palette.get(), &s.selection, s.map.get(), 7, nullptr);
    // No slider has moved yet: a palette, selection, map and drawing are enough to enable Apply.
    EXPECT_TRUE(panel.inq_apply_button()->isEnabled());
    ASSERT_NE(panel.inq_preview(), nullptr);
    EXPECT_EQ(Scene::at(*panel.inq_preview(), 5, 5)[0], 255);

    // The slider is not held down here, so sliders_moved takes the direct path and the new hue is
    // in place without a pass of the event loop.
    panel.inq_hue_slider()->setValue(180);  // as the user drags it
    EXPECT_EQ(panel.inq_hue(), 180);
    ASSERT_NE(panel.inq_preview(), nullptr);
    // The preview is fitted to the view: the 12-pixel drawing is enlarged.
    const int zoom = panel.inq_preview()->inq_width() / 12;
    ASSERT_GE(zoom, 1);
    const unsigned char* inside = Scene::at(*panel.inq_preview(), 5 * zoom, 5 * zoom);
    EXPECT_EQ(inside[0], 0);
    EXPECT_EQ(inside[1], 255);
    EXPECT_EQ(inside[2], 255);
    // Only the preview changed.
    EXPECT_EQ(s.model.palette->inq_mapping(0)->getOldColour(), kRed);
    EXPECT_TRUE(near(panel.inq_preview_attribute(0)->getOldColour(), KRVColour(0, 1, 1)));

    panel.inq_apply_button()->click();
    EXPECT_TRUE(near(s.model.palette->inq_mapping(0)->getOldColour(), KRVColour(0, 1, 1)));
    // The palette now holds the shift, so the slider has to be back at 0; otherwise the same 180
    // degrees would be previewed on top of the corrected colour.
    EXPECT_EQ(panel.inq_hue_slider()->value(), 0);
    KRVString label;
    ASSERT_TRUE(s.undo.can_undo(&label));
    EXPECT_EQ(label, KRVString("Color Correct"));
    ASSERT_TRUE(s.undo.undo());
    EXPECT_EQ(s.model.palette->inq_mapping(0)->getOldColour(), kRed);
    // One undo brought the red back and nothing is left to undo, which proves that Apply recorded
    // a single step.
    EXPECT_FALSE(s.undo.can_undo(nullptr));

    // While the slider is dragged, moves are taken once per pass of the
    // event loop (the last value), and all at once on release.
    QSlider* hue = panel.inq_hue_slider();
    // Makes isSliderDown true, so the following setValue calls take the deferred path of a real
    // drag. The first of them queues the timer; 20 and 30 find m_take_pending set and queue
    // nothing more.
    hue->setSliderDown(true);
    for (int v : {10, 20, 30}) {
        hue->setValue(v);
    }
    // The event loop has not run yet, so the hue is still the 0 left after Apply. The pass below
    // reads the slider as it stands then, giving 30 and skipping 10 and 20.
    EXPECT_EQ(panel.inq_hue(), 0);
    harness.process_events();
    EXPECT_EQ(panel.inq_hue(), 30);
    hue->setValue(40);
    // Emits sliderReleased, which takes 40 without waiting for the timer that setValue(40) queued.
    // When the next pass runs that timer, m_take_pending is already false and the hue stays 40.
    hue->setSliderDown(false);
    EXPECT_EQ(panel.inq_hue(), 40);
    harness.process_events();
    EXPECT_EQ(panel.inq_hue(), 40);
    hue->setValue(0);

    // The window as the user sees it.
    panel.inq_hue_slider()->setValue(180);
    QWidget* w = panel.inq_window();
    w->resize(420, 420);
    w->show();
    harness.process_events();
    const std::filesystem::path png(
        celvan_test::build_path("test-output/huefixui/colour_correct.png"));
    std::filesystem::create_directories(png.parent_path());
    KRVAppTestHarness::save_screenshot(w, png.string());
    // Checks only that a picture was written; its content is for a person to look at.
    EXPECT_GT(std::filesystem::file_size(png), 0u);
}

TEST(ColourCorrect, WithoutATargetItSaysSoAndCannotApply) {
    KRVAppTestHarness harness;
    Scene s;
    ColourCorrectPanel panel;
    struct Case {
        const char* what;
        bool palette, selection, map;
        int id;
    };
    const Case cases[] = {
        {"all null", false, false, false, -1},  {"no palette", false, true, true, 7},
        {"no selection", true, false, true, 7}, {"no map", true, true, false, 7},
        {"no drawing", true, true, true, -1},
    };
    for (const Case& k : cases) {
        // Each case starts from a complete target with Apply enabled, so what is checked
        // afterwards comes from the second reset and not from the case before.
        panel.reset(s.model.palette.get(), &s.selection, s.map.get(), 7, nullptr);
        ASSERT_TRUE(panel.inq_apply_button()->isEnabled());
        panel.reset(k.palette ? s.model.palette.get() : nullptr,
                    k.selection ? &s.selection : nullptr, k.map ? s.map.get() : nullptr, k.id,
                    nullptr);
        EXPECT_EQ(panel.inq_message_label()->text(), QString("No palette selection")) << k.what;
        EXPECT_FALSE(panel.inq_apply_button()->isEnabled()) << k.what;
        EXPECT_EQ(panel.inq_preview(), nullptr) << k.what;
        // A shift is set on purpose: apply must refuse for want of a target, not because there is
        // no correction to make.
        panel.set_hue(90);
        EXPECT_FALSE(panel.apply()) << k.what;
    }
    // Checked once after the loop, so it covers the refused Apply of all five cases.
    EXPECT_EQ(s.model.palette->inq_mapping(0)->getOldColour(), kRed);
    // An uneditable palette is shown but cannot be changed.
    s.model.palette->set_is_editable(false);
    panel.reset(s.model.palette.get(), &s.selection, s.map.get(), 7, nullptr);
    EXPECT_FALSE(panel.inq_apply_button()->isEnabled());
}

namespace {

// Answers every question at once with the whole scene and counts the questions. It holds the Scene
// by reference, so the Scene must be declared first and outlive it.
class Informant : public PixModUpdateInformant {
  public:
    explicit Informant(Scene& s) : scene(s) {}
    int refreshes = 0;
    Scene& scene;

  protected:
    void refresh() override {
        ++refreshes;
        reset(scene.model.palette.get(), &scene.selection, scene.map.get(), 7, nullptr);
    }
};

}  // namespace

TEST(ColourCorrect, TheInformantIsAskedOnIdlePassesWhileTheWindowIsShown) {
    KRVAppTestHarness harness;
    Scene s;
    Informant informant(s);
    EXPECT_EQ(informant.inq_panel(), nullptr);
    informant.initiate_inquiry(false);
    ASSERT_NE(informant.inq_panel(), nullptr);
    // initiate_inquiry asks once by itself, before an idle pass has run; the update_all below
    // stands in for such a pass and makes it two.
    EXPECT_EQ(informant.refreshes, 1);
    EXPECT_TRUE(informant.inq_is_shown());
    EXPECT_EQ(informant.inq_panel()->inq_window()->windowTitle(), QString("Color Correct Palette"));
    KRVAutoUpdate::inq_system_auto_update()->update_all();
    EXPECT_EQ(informant.refreshes, 2);
    EXPECT_TRUE(informant.inq_panel()->inq_apply_button()->isEnabled());
    // "Close" hides: no more questions.
    informant.inq_panel()->inq_close_button()->click();
    KRVAutoUpdate::inq_system_auto_update()->update_all();
    EXPECT_EQ(informant.refreshes, 2);
    informant.delete_ui();
    EXPECT_EQ(informant.inq_panel(), nullptr);
    // After delete_ui the Updater is off the list too, so the pass must not touch the deleted
    // panel.
    KRVAutoUpdate::inq_system_auto_update()->update_all();
    EXPECT_EQ(informant.refreshes, 2);
}

// Without an installed lookup the preview borrows the drawing from the
// drawing store, and gives it back.
TEST(ColourCorrect, PreviewBorrowsFromTheDrawingStoreByDefault) {
    KRVAppTestHarness harness;
    Scene s;
    // Takes out the lookup that the Scene installed, so that the panel falls back on the drawing
    // store.
    ColourCorrectPanel_PBC::set_drawing_lookup({});
    // The store takes over ownership here; s.drawing is null from now on, and the drawing must not
    // be deleted through the Scene.
    Drawing* drawing = s.drawing.release();
    const int id = DrawingProvider::adopt(drawing);
    ASSERT_GE(id, 0);
    {
        // The panel lives in its own block so that it is destroyed, with whatever it borrowed,
        // before the load reference is released below.
        ColourCorrectPanel panel;
        panel.reset(s.model.palette.get(), &s.selection, s.map.get(), id, nullptr);
        ASSERT_NE(panel.inq_preview(), nullptr);
        EXPECT_EQ(Scene::at(*panel.inq_preview(), 5, 5)[0], 255);
    }
    // Every borrow was given back: the last load reference unloads it.
    DrawingProvider::release_drawing_id(id);
    EXPECT_EQ(DrawingProvider::lock(id), nullptr);
}
