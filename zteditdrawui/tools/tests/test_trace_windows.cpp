// The Traced Line Quality window (brush, preview, ranges, dialog) and the
// Trace Viewing options window (settings, active state, dialog).
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QSlider>

#include "platform/krvlib/KRVDefaults.h"
#include "platform/panelkit/GraphicCanvas_qt.h"
#include "platform/panelkit/KRVColourWell_qt.h"
#include "platform/panelkit/KRVForm_qt.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "zteditdrawui/tools/LightboxOptionsWin_qt.h"
#include "zteditdrawui/tools/TracedLineQualityWin_qt.h"
#include "zteditdrawui/tools/tests/ToolFixtures.h"

namespace {

// Checks both windows first as plain holders of values and then through their Qt dialogs. In the
// quality window a setter stores a value held to its range, and update rebuilds the brush and
// preview, whose pixels the tests read with cell by row from the top and column. A moved control
// reaches the window at once. The viewing window reads its KRVDefaults keys when it is built, so
// keys are set before that and removed afterwards. Both windows are also reached through static
// functions, which find the window that currently exists.
int cell(const KRVPixmap* p, int row, int col) {
    return p->inq_row_RO(row)[col];
}

// A grabbed widget that is not one flat colour, saved as a PNG.
bool grabs_png(QWidget* w, const char* name) {
    // Draws the widget into an image in memory; an empty result counts as a failure.
    const QImage image = w->grab().toImage();
    if (image.isNull() || image.width() == 0 || image.height() == 0) {
        return false;
    }
    // One pixel that differs from the first is enough, and both loops stop there.
    bool varied = false;
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height() && !varied; ++y) {
        for (int x = 0; x < image.width() && !varied; ++x) {
            varied = image.pixel(x, y) != first;
        }
    }
    const QString path = QDir::temp().filePath(name);
    // A flat image is not written at all. Reading the file back and comparing widths shows that
    // the PNG was really saved.
    return varied && image.save(path, "PNG") && QImage(path).width() == image.width();
}

}  // namespace

TEST(TracedLineQuality, StartsWithItsValuesAndABrushBeforeAnyUpdate) {
    TracedLineQualityWin_PBC win;
    EXPECT_EQ(TracedLineQualityWin_PBC::inq_win(), &win);
    EXPECT_EQ(win.inq_line_width(), 3);
    EXPECT_EQ(win.inq_smoothness(), 26.0f);
    EXPECT_EQ(win.inq_grey_value(), 0);
    // No update has been called, so the constructor itself must have built this brush.
    const KRVPixmap* brush = win.inq_brush_pixmap();
    ASSERT_NE(brush, nullptr);
    EXPECT_EQ(brush->inq_width(), 3);
    EXPECT_EQ(brush->inq_height(), 3);
    EXPECT_EQ(brush->inq_pixel_type(), kPixTypeGrey8);
    EXPECT_EQ(cell(brush, 1, 1), 255);
    // The table starts at the smoothness, 26, and ends at full coverage, 255.
    EXPECT_EQ(win.inq_gradation()[0], 26);
    EXPECT_EQ(win.inq_gradation()[255], 255);
}

TEST(TracedLineQuality, HoldsValuesToTheirRanges) {
    struct Case {
        const char* what;
        std::function<void(TracedLineQualityWin_PBC&)> set;
        int width;
        float smoothness;
        int grey;
    };
    // Each case sets one value, and the other columns hold the defaults 3, 26 and 0. Width is held
    // to 1 to 20, smoothness and grey to 0 to 255. The fraction of 127.5 is dropped, and NaN
    // becomes 0.
    const Case cases[] = {
        {"width 0", [](auto& w) { w.set_line_width(0); }, 1, 26.0f, 0},
        {"width 25", [](auto& w) { w.set_line_width(25); }, 20, 26.0f, 0},
        {"width -7", [](auto& w) { w.set_line_width(-7); }, 1, 26.0f, 0},
        {"smoothness 300", [](auto& w) { w.set_smoothness(300.0f); }, 3, 255.0f, 0},
        {"smoothness -4", [](auto& w) { w.set_smoothness(-4.0f); }, 3, 0.0f, 0},
        {"smoothness 127.5", [](auto& w) { w.set_smoothness(127.5f); }, 3, 127.0f, 0},
        {"smoothness NaN", [](auto& w) { w.set_smoothness(std::nanf("")); }, 3, 0.0f, 0},
        {"grey 300", [](auto& w) { w.set_grey_value(300); }, 3, 26.0f, 255},
        {"grey -1", [](auto& w) { w.set_grey_value(-1); }, 3, 26.0f, 0},
    };
    for (const Case& c : cases) {
        // A new window for each case, so that no value carries over from the one before.
        TracedLineQualityWin_PBC win;
        c.set(win);
        // The brush takes on the new width here, which the last check of the loop depends on.
        win.update();
        EXPECT_EQ(win.inq_line_width(), c.width) << c.what;
        EXPECT_EQ(win.inq_smoothness(), c.smoothness) << c.what;
        EXPECT_EQ(win.inq_grey_value(), c.grey) << c.what;
        EXPECT_EQ(win.inq_brush_pixmap()->inq_width(), c.width) << c.what;
    }
}

TEST(TracedLineQuality, SettingTheSameValueChangesNoFlag) {
    TracedLineQualityWin_PBC win;
    // Clears the changed flag, so that the checks below see the setters' effect alone.
    win.update();
    EXPECT_FALSE(win.inq_brush_changed());
    win.set_line_width(3);
    win.set_smoothness(26.0f);
    win.set_grey_value(0);
    EXPECT_FALSE(win.inq_brush_changed());
    win.set_line_width(4);
    EXPECT_TRUE(win.inq_brush_changed());
    const KRVPixmap* before = win.inq_brush_pixmap();
    EXPECT_EQ(before->inq_width(), 3) << "only update rebuilds the brush";
    win.update();
    // The brush is fetched again instead of through the earlier pointer, since update has rebuilt
    // it.
    EXPECT_EQ(win.inq_brush_pixmap()->inq_width(), 4);
    EXPECT_FALSE(win.inq_brush_changed());
}

TEST(TracedLineQuality, BrushCoverageFollowsWidthAndSmoothness) {
    TracedLineQualityWin_PBC win;
    win.set_line_width(1);
    win.update();
    ASSERT_EQ(win.inq_brush_pixmap()->inq_width(), 1);
    // A brush of width 1 is a single cell with full coverage.
    EXPECT_EQ(cell(win.inq_brush_pixmap(), 0, 0), 255);

    // Width 20: the disc's centre cell is (10, 10) of the brush, radius 10.
    win.set_line_width(20);
    // At 255 the coverage does not fall off toward the rim, so a cell is either 255 or 0.
    win.set_smoothness(255.0f);
    win.update();
    const KRVPixmap* hard = win.inq_brush_pixmap();
    int inside = 0;
    for (int i = 0; i < 20; ++i) {
        for (int j = 0; j < 20; ++j) {
            // Cell (0, 10) is at squared distance 100 and belongs to the disc; corner (0, 0) is at
            // 200 and does not.
            const bool in_disc = (i - 10) * (i - 10) + (j - 10) * (j - 10) <= 100;
            EXPECT_EQ(cell(hard, i, j), in_disc ? 255 : 0) << i << "," << j;
            inside += in_disc;
        }
    }
    // Radius 10 holds 317 whole-number points. Two of them, at index 20, fall outside the 20
    // cells, which leaves 315. The bound confirms that the loop compared a real disc.
    EXPECT_GT(inside, 250);

    win.set_smoothness(0.0f);
    win.update();
    const KRVPixmap* soft = win.inq_brush_pixmap();
    EXPECT_EQ(cell(soft, 10, 10), 255);
    // Rim cells (distance 10 from the centre) are faint; outside nothing.
    for (const auto& [i, j] : {std::pair{0, 10}, {10, 0}, {10, 19}, {19, 10}}) {
        // With the centre at 10, cells at index 0 are 10 away and those at index 19 are 9 away;
        // both must be nearly clear.
        EXPECT_LT(cell(soft, i, j), 60) << i << "," << j;
    }
    EXPECT_EQ(cell(soft, 0, 0), 0);
    // Coverage falls from the centre outward.
    for (int j = 10; j < 19; ++j) {
        // The loop ends at j 18, because j + 1 is then 19, the last column.
        EXPECT_GE(cell(soft, 10, j), cell(soft, 10, j + 1)) << j;
    }
}

TEST(TracedLineQuality, StampDarkensTowardTheGreyAndNeverLightens) {
    struct Case {
        int cover;
        int target;
        int grey;
        int after;
    };
    // Order is coverage, target, grey, result. Coverage 128 over white toward 0 leaves 127.
    // Targets darker than the grey, 100 against 150 and 50 against 100, stay as they are, and so
    // does a target under coverage 0.
    const Case cases[] = {
        {255, 255, 0, 0}, {128, 255, 0, 127}, {100, 100, 150, 100},
        {0, 200, 0, 200}, {255, 50, 100, 50}, {255, 255, 90, 90},
    };
    for (const Case& c : cases) {
        KRVPixmap brush(1, 1, kPixTypeGrey8);
        brush.inq_row(0)[0] = static_cast<unsigned char>(c.cover);
        KRVPixmap target(2, 2, kPixTypeGrey8);
        for (int r = 0; r < 2; ++r) {
            target.inq_row(r)[0] = target.inq_row(r)[1] = static_cast<unsigned char>(c.target);
        }
        TracedLineQualityWin_PBC::stamp(&target, brush, 1, 1, c.grey);
        EXPECT_EQ(cell(&target, 1, 1), c.after) << c.cover << " " << c.target << " " << c.grey;
        // The brush has one cell, so the opposite corner must keep its value.
        EXPECT_EQ(cell(&target, 0, 0), c.target);
    }
    // A brush hanging over the target's edge touches only cells inside.
    KRVPixmap brush(3, 3, kPixTypeGrey8);
    std::fill(brush.inq_data(), brush.inq_data() + 9, 255);
    KRVPixmap target(2, 2, kPixTypeGrey8);
    // Fills by bytes per row, so the whole of both rows turns white even if a row is longer than
    // its two pixels.
    std::fill(target.inq_data(), target.inq_data() + 2 * target.inq_bytes_per_row(), 255);
    // At x -2 and y 1 the brush spans columns -2 to 0 and rows 1 to 3. Row 1, column 0 is the one
    // cell it shares with the target.
    TracedLineQualityWin_PBC::stamp(&target, brush, -2, 1, 0);
    EXPECT_EQ(cell(&target, 1, 0), 0);
    EXPECT_EQ(cell(&target, 0, 0), 255);
    EXPECT_EQ(cell(&target, 1, 1), 255);
}

TEST(TracedLineQuality, PreviewIsOneDiagonalStrokeInTheGrey) {
    TracedLineQualityWin_PBC win;
    win.set_grey_value(60);
    // Full smoothness gives the stroke's middle the exact grey 60 instead of a blend with the
    // white ground.
    win.set_smoothness(255.0f);
    win.set_line_width(5);
    win.update();
    const KRVPixmap* p = win.inq_preview_pixmap();
    ASSERT_EQ(p->inq_width(), 128);
    // Samples the diagonal from 2 to 121, keeping clear of the two ends.
    for (int x = 2; x < 126; x += 7) {
        EXPECT_EQ(cell(p, x, x), 60) << x;
    }
    // The two corners off the diagonal must stay white.
    EXPECT_EQ(cell(p, 0, 127), 255);
    EXPECT_EQ(cell(p, 127, 0), 255);
}

TEST(TracedLineQuality, DialogSlidersAndWellSetTheValues) {
    tools_qt_app();
    TracedLineQualityWin win;
    win.show();
    KRVForm* form = win.inq_dialog();
    ASSERT_NE(form, nullptr);
    auto* width = form->control<QSlider>(TracedLineQualityWin::width_slider);
    auto* smooth = form->control<QSlider>(TracedLineQualityWin::smoothness_slider);
    auto* well = form->control<KRVColourWell>(TracedLineQualityWin::grey_well);
    // The three controls are used without further checks below, so a missing one ends the test
    // here.
    ASSERT_TRUE(width && smooth && well);
    EXPECT_EQ(width->minimum(), 1);
    EXPECT_EQ(width->maximum(), 20);
    EXPECT_EQ(width->value(), 3);
    EXPECT_EQ(smooth->value(), TracedLineQualityWin::smoothness_to_slider(26.0));
    // The slider moves in whole steps. On a straight scale, position 90 gives 25 and 89 gives 28,
    // so a value sent back by the slider would replace the 26.
    EXPECT_EQ(win.inq_smoothness(), 26.0f) << "showing the values must not change them";

    smooth->setValue(50);
    // The slider runs against the value: 0 is 255 and 100 is 0. Position 50 is 127.5, cut to 127.
    EXPECT_EQ(win.inq_smoothness(), 127.0f);
    smooth->setValue(0);
    EXPECT_EQ(win.inq_smoothness(), 255.0f);
    smooth->setValue(100);
    EXPECT_EQ(win.inq_smoothness(), 0.0f);
    width->setValue(12);
    EXPECT_EQ(win.inq_line_width(), 12);
    // A moved slider rebuilds the brush by itself; update is not called here.
    EXPECT_EQ(win.inq_brush_pixmap()->inq_width(), 12);
    // Emits the well's signal directly, so no colour dialog is needed. Half of 255 is 127.5 and
    // becomes 127.
    emit well->colour_changed(KRVColour(0.5));
    EXPECT_EQ(win.inq_grey_value(), 127);

    // Values set by the program (the Trace Sample tool) reach the controls.
    win.set_line_width(7);
    win.set_smoothness(255.0f);
    // The setters alone do not move the sliders in this window; update does that and clears the
    // flag checked below.
    win.update();
    EXPECT_EQ(width->value(), 7);
    EXPECT_EQ(smooth->value(), 0);
    EXPECT_FALSE(win.inq_needs_ui_update());

    form->close();
    EXPECT_FALSE(win.inq_is_visible());
    TracedLineQualityWin_PBC::show_traced_qual();
    // Closing hides the dialog, and showing it through the static function finds the same form
    // again.
    EXPECT_EQ(win.inq_dialog(), form) << "the dialog is kept";
    EXPECT_TRUE(win.inq_is_visible());
}

TEST(TracedLineQuality, PreviewCanvasShowsTheStrokeAndTheDialogGrabs) {
    tools_qt_app();
    TracedLineQualityWin win;
    win.set_line_width(10);
    win.show();
    win.update();
    const QImage image = GraphicCanvas::render_visible(win.inq_canvas());
    ASSERT_FALSE(image.isNull());
    // The stroke runs from the top-left to the bottom-right corner.
    const int mid_x = image.width() / 2;
    const int mid_y = image.height() / 2;
    // Counts dark pixels among seven on the diagonal around the centre. At least five are needed,
    // so a slight shift caused by scaling does not fail the test.
    int dark = 0;
    for (int d = -3; d <= 3; ++d) {
        dark += qGray(image.pixel(mid_x + d, mid_y + d)) < 100;
    }
    EXPECT_GT(dark, 4);
    // A point near the top-right corner, far from the stroke, must be light.
    EXPECT_GT(qGray(image.pixel(image.width() - 4, 3)), 200);
    EXPECT_TRUE(grabs_png(win.inq_dialog(), "traced_line_quality.png"));
}

TEST(TraceViewing, WithoutKeysAllOffInTheirColours) {
    {
        // The inner scope destroys the window before the last check, which expects the static
        // pointer to be null again.
        LightboxOptionsWin win;
        EXPECT_EQ(LightboxOptionsWin_PBC::inq_window(), &win);
        // The list follows the numeric order of LightboxOptionsType, because the loop casts its
        // index to that type.
        const KRVColour colours[] = {KRVColour(0, 0, 0), KRVColour(1, 0, 0), KRVColour(0, 0, 1),
                                     KRVColour(0, 1, 0)};
        for (int i = 0; i < 4; ++i) {
            const auto o = static_cast<LightboxOptionsType>(i);
            EXPECT_FALSE(win.inq_option(o)) << i;
            EXPECT_EQ(win.inq_colour(o), colours[i]) << i;
        }
    }
    EXPECT_EQ(LightboxOptionsWin_PBC::inq_window(), nullptr);
}

TEST(TraceViewing, ReadsKeysAndGarbageGivesDefaults) {
    // Keys are stored before the window exists, since its constructor reads them. Two hold usable
    // values; the other two hold text that is neither a colour nor a switch, so their defaults,
    // green and off, must come out.
    KRVDefaults::set_default("LightboxNextOn", true);
    KRVDefaults::set_default("LightboxPreviousColour", KRVColour(0.25, 0.5, 0.75));
    KRVDefaults::set_default("UneraseLayerColour", "green-ish");
    KRVDefaults::set_default("OverrideTraceOn", "perhaps");
    {
        LightboxOptionsWin win;
        EXPECT_TRUE(win.inq_option(LightboxNext));
        EXPECT_EQ(win.inq_colour(LightboxPrevious), KRVColour(0.25, 0.5, 0.75));
        EXPECT_EQ(win.inq_colour(UneraseLayer), KRVColour(0, 1, 0));
        EXPECT_FALSE(win.inq_option(OverrideTrace));

        // Inactive options read as off but are not lost: the one switched on by its key returns
        // when they are made active again.
        win.set_options_active(false);
        EXPECT_FALSE(win.inq_option(LightboxNext));
        win.set_options_active(true);
        EXPECT_TRUE(win.inq_option(LightboxNext));
        // Out-of-range options read as off and are ignored by the setters.
        win.set_option(static_cast<LightboxOptionsType>(4), true);
        // Value 4 is one past the last option, so the setter drops it and the getter answers
        // false.
        EXPECT_FALSE(win.inq_option(static_cast<LightboxOptionsType>(4)));
    }
    for (const char* key :
         {"LightboxNextOn", "LightboxPreviousColour", "UneraseLayerColour", "OverrideTraceOn"}) {
        // The defaults belong to the whole process. Left in place, these keys would break the test
        // that expects none.
        KRVDefaults::remove_default(key);
    }
}

TEST(TraceViewing, DialogTicksAndWellsReachTheWindowAndBack) {
    tools_qt_app();
    LightboxOptionsWin win;
    win.set_option(LightboxPrevious, true);  // before the dialog exists
    LightboxOptionsWin_PBC::show_lightbox_options();
    KRVForm* form = win.inq_dialog();
    ASSERT_NE(form, nullptr);
    // The dialog did not exist when this option was set, so it must pick up stored options when it
    // is built.
    EXPECT_TRUE(form->inq_check(LightboxOptionsWin::check_id(LightboxPrevious)));
    // The controls used here are numbered in pairs, a check box at an even id and its well at the
    // next: 1002 and 1003 for LightboxPrevious, 1004 and 1005 for LightboxNext. 1006 is the box of
    // UneraseLayer.
    EXPECT_EQ(form->control<QCheckBox>(1006)->text(), QString("Erased"));

    form->control<QCheckBox>(1006)->click();
    EXPECT_TRUE(win.inq_option(UneraseLayer));
    emit form->control<KRVColourWell>(1003)->colour_changed(KRVColour(0.2, 0.3, 0.4));
    EXPECT_EQ(win.inq_colour(LightboxPrevious), KRVColour(0.2, 0.3, 0.4));

    win.set_option(OverrideTrace, true);
    // An open dialog follows the setter at once, with no update call in between.
    EXPECT_TRUE(form->inq_check(1000));
    win.set_colour(LightboxNext, KRVColour(1, 1, 0));
    EXPECT_EQ(form->control<KRVColourWell>(1005)->inq_colour(), KRVColour(1, 1, 0));

    EXPECT_TRUE(grabs_png(form, "trace_viewing.png"));
    form->close();
    EXPECT_FALSE(win.inq_is_visible());
    // Set while the dialog is hidden, so the tick must be there when the same form is shown again.
    win.set_option(LightboxNext, true);
    win.show();
    EXPECT_EQ(win.inq_dialog(), form);
    EXPECT_TRUE(win.inq_is_visible());
    EXPECT_TRUE(form->inq_check(1004));
    // Still ticked from the click above, so closing and showing the form did not lose the user's
    // choice.
    EXPECT_TRUE(form->inq_check(1006));
}
