// The panels of Tessary: the control panel's texts and buttons, the overlay
// controls' thresholds, and the preferences with their panel.

#include <gtest/gtest.h>

#include <memory>

#include "platform/krvlib/BinOStream.h"
#include "platform/krvlib/KRVIStream.h"
#include "scan/tessary/ControlPanel_PBC.h"
#include "scan/tessary/DisplaySpliceImage.h"
#include "scan/tessary/ImageSection.h"
#include "scan/tessary/OverlayControlsPanel_PBC.h"
#include "scan/tessary/OverlaySection.h"
#include "scan/tessary/SplicePrefs.h"
#include "scan/tessary/SplicePrefsPanel_PBC.h"
#include "scan/tessary/SpliceWindow_PBC.h"
#include "scan/tessary/tests/TessaryTestSupport.h"

using tsytest::flat_pixmap;
using tsytest::make_pixmap;
using tsytest::tiled;

// Checks the panels by calling their handlers directly and reading back both the shown values and
// the objects behind them. The text, threshold and stream tests need no application, while those
// on PanelTest share a started one and its splice image. There a handler changes the section or
// the preferences, and the test compares that stored value with what the panel displays. Sections
// added straight to the image reach the control and overlay panels only through update(), which
// the tests call themselves. The preferences object is shared beyond one test, so the test that
// edits its distances puts them back.
TEST(ControlPanelTexts, MemoryReadsInBytesKilobytesOrMegabytesWithTheTiledEstimate) {
    struct Case {
        std::int64_t bytes;
        const char* text;
    };
    // The tiled estimate is four thirds of the size: 18000000 gives 24000000 bytes, or 22.9Mb.
    // Kilobytes drop the fraction, so 2048 bytes give 2730 tiled, which still reads 2Kb. Each
    // figure picks its own unit, as 900 bytes with 1Kb shows. The last size does not fit in 32
    // bits.
    const Case cases[] = {
        {18000000, "17.2Mb (22.9Mb tiled)"},
        {900, "900 bytes, (1Kb tiled)"},
        {700, "700 bytes, (933 bytes tiled)"},
        {2048, "2Kb (2Kb tiled)"},
        {0, ""},
        {std::int64_t{6} << 30, "6144.0Mb (8192.0Mb tiled)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ControlPanel_PBC::memory_text(c.bytes).str(), c.text) << c.bytes;
    }
}

// The arguments are the section count and an index, with the highest index on top. A lone section
// is both top and bottom, and reads "Top".
TEST(ControlPanelTexts, OrderingCountsFromTheTop) {
    EXPECT_EQ(ControlPanel_PBC::ordering_text(3, 2).str(), "Top");
    EXPECT_EQ(ControlPanel_PBC::ordering_text(3, 1).str(), "1 from top");
    EXPECT_EQ(ControlPanel_PBC::ordering_text(3, 0).str(), "Bottom");
    EXPECT_EQ(ControlPanel_PBC::ordering_text(1, 0).str(), "Top");
}

namespace {

class PanelTest : public tsytest::TessaryTest {
  protected:
    void SetUp() override {
        tsytest::TessaryTest::SetUp();
        image = TessaryApp_PBC::inq_splice_window()->inq_splice_image();
    }
    DisplaySpliceImage* image = nullptr;
};

}  // namespace

TEST_F(PanelTest, ControlPanelShowsTheImageAndTheSelectedSection) {
    ControlPanel_PBC* panel = app->inq_control_panel(true);
    ASSERT_NE(panel, nullptr);
    panel->update();
    EXPECT_EQ(panel->inq_selection_mode(), 0);
    EXPECT_EQ(panel->inq_text(ControlPanel_PBC::id_message).str(), "No Images Selected");

    // 3000 x 2000 colour pixels of 8 bits: 18 000 000 bytes.
    image->add_section(tiled(flat_pixmap(3000, 2000, 3, 8, 300, 10)));
    panel->update();
    panel->update();  // the first pass only takes the resolution
    EXPECT_EQ(panel->inq_text(ControlPanel_PBC::id_memory).str(), "17.2Mb (22.9Mb tiled)");
    // 3000 pixels at 300 dpi are 10 inches.
    EXPECT_EQ(panel->inq_text(ControlPanel_PBC::id_width).str(), KRVString(10.0).str());
    EXPECT_EQ(panel->inq_text(ControlPanel_PBC::id_ordering).str(), "Top");
    EXPECT_EQ(panel->inq_selection_mode(), 1);

    image->add_section(tiled(flat_pixmap(30, 20, 3, 8, 300, 10)));
    image->add_section(tiled(flat_pixmap(30, 20, 3, 8, 300, 10)));
    image->select_section(image->inq_section(1));
    panel->update();
    EXPECT_EQ(panel->inq_text(ControlPanel_PBC::id_ordering).str(), "1 from top");
    // The section below is 10 inches wide, yet this one sits at 8: the step between new sections
    // does not follow their width.
    EXPECT_EQ(panel->inq_text(ControlPanel_PBC::id_x).str(), KRVString(8.0).str());

    // Locking greys the position buttons out; unlocking enables them again.
    panel->lock_clicked(true);
    // There is no update() between the click and the checks, so lock_clicked has to refresh the
    // buttons itself.
    EXPECT_TRUE(image->selected_is_locked());
    for (int id : {ControlPanel_PBC::id_move_up, ControlPanel_PBC::id_move_down,
                   ControlPanel_PBC::id_move_left, ControlPanel_PBC::id_move_right}) {
        EXPECT_FALSE(panel->inq_enabled(id)) << id;
    }
    panel->lock_clicked(false);
    for (int id : {ControlPanel_PBC::id_move_up, ControlPanel_PBC::id_move_down,
                   ControlPanel_PBC::id_move_left, ControlPanel_PBC::id_move_right}) {
        EXPECT_TRUE(panel->inq_enabled(id)) << id;
    }
    // The orientation buttons turn the selected section.
    panel->orientation_clicked(ControlPanel_PBC::id_orientation_1);
    EXPECT_EQ(image->inq_section(1)->inq_orientation(), 1);
    EXPECT_EQ(panel->inq_orientation_button(), ControlPanel_PBC::id_orientation_1);
    panel->orientation_clicked(ControlPanel_PBC::id_orientation_0);
}

TEST_F(PanelTest, OverlayThresholdsStayApartAndWithinRange) {
    // Makes a 40 x 30 grey scan whose left half is dark (10) and whose right half has the given
    // paper value.
    auto scan = [](int paper) {
        return tiled(make_pixmap(40, 30, 1, 8, 100, [paper](int x, int, int) {
            return x < 20 ? 10 : paper;  // a drawn half, then bare paper
        }));
    };
    // The two scans together become one overlay section, which is left selected.
    image->add_overlay_from_files(scan(200), scan(120));
    ASSERT_EQ(image->section_count(), 1);
    ASSERT_TRUE(image->inq_selected()->is_overlay());
    // The cast is unchecked, so the assertion above must stop the test for any other kind of
    // section.
    auto* overlay = static_cast<OverlaySection*>(image->inq_selected());

    OverlayControlsPanel_PBC* panel = app->inq_overlay_controls_panel(true);
    panel->update();
    ASSERT_TRUE(panel->inq_enabled());
    // The panel shows a tenth of the stored threshold: 250 reads 25.0 and 40 reads 4.0.
    EXPECT_DOUBLE_EQ(panel->inq_alpha_value(), 25.0);
    EXPECT_DOUBLE_EQ(panel->inq_image_value(), 4.0);

    // 3 would be stored as 30, so it is raised to one step above the image threshold, 41.
    panel->alpha_entered(3);  // below the image threshold of 40
    EXPECT_EQ(overlay->inq_alpha_threshold(), 41);
    EXPECT_DOUBLE_EQ(panel->inq_alpha_value(), 4.1);
    EXPECT_TRUE(overlay->inq_built());

    panel->alpha_entered(25);
    // 30 would be 300; it is lowered to one step under alpha, 249. Whichever value is being
    // entered gives way, and the other one stays.
    panel->image_entered(30);  // not below the alpha threshold of 250
    EXPECT_EQ(overlay->inq_image_threshold(), 249);
    EXPECT_DOUBLE_EQ(panel->inq_image_value(), 24.9);

    // 200 would be 2000 and is held at the top of the range, 1000; the negative entry below is
    // held at 0.
    panel->alpha_entered(200);
    EXPECT_EQ(overlay->inq_alpha_threshold(), 1000);
    EXPECT_DOUBLE_EQ(panel->inq_alpha_value(), 100.0);
    panel->image_entered(-5);
    EXPECT_EQ(overlay->inq_image_threshold(), 0);

    // A plain section selected: the panel edits nothing.
    image->add_section(tiled(flat_pixmap(40, 30, 1, 8, 100, 10)));
    panel->update();
    EXPECT_FALSE(panel->inq_enabled());
    EXPECT_EQ(panel->inq_section(), nullptr);
}

TEST(OverlayThresholds, EqualScaledValuesAreSeparatedByOneStep) {
    struct Case {
        int image, alpha, a, b;
    };
    // Thresholds of 0 to 1000 scale to 0 to 255 with the fraction dropped, so 250 gives 63. 500
    // and 501 both give 127, and the upper one moves up to 128. 900 and 901 both give 229, and
    // there the lower one moves down to 228, as it must at 255, where nothing higher is left.
    const Case cases[] = {
        {40, 250, 10, 63}, {500, 501, 127, 128}, {900, 901, 228, 229}, {1000, 1000, 254, 255}};
    for (const Case& c : cases) {
        int a = 0;
        int b = 0;
        OverlaySection::scaled_thresholds(c.image, c.alpha, a, b);
        EXPECT_EQ(a, c.a) << c.image;
        EXPECT_EQ(b, c.b) << c.alpha;
    }
}

TEST(SplicePrefsStream, EveryFieldSurvivesARoundTrip) {
    // The three distances differ, as do the colours and the two blend flags, so fields swapped
    // between writing and reading would show.
    SplicePrefs written;
    written.set_unit(2);
    written.set_image_border_colour(KRVColour(0.1, 0.2, 0.3));
    written.set_section_border_colour(KRVColour(0.4, 0.5, 0.6));
    written.set_visible_section_border_colour(KRVColour(0.7, 0.8, 0.9));
    written.set_background_colour(KRVColour(0.25));
    written.set_horizontal_blend(false);
    written.set_vertical_blend(true);
    written.set_horizontal_distance(0.75);
    written.set_vertical_distance(1.25);
    written.set_third_distance(3.5);
    BinOStream os;
    os.insert_with_class_hdr(&written);
    KRVIStream is(os.inq_bytes());
    // The caller owns the object read; the pointer can be null when the stream cannot be read.
    std::unique_ptr<SplicePrefs> owned(SplicePrefs::read_owned_from(is));
    SplicePrefs* read = owned.get();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->inq_unit(), 2);
    EXPECT_EQ(read->inq_image_border_colour(), KRVColour(0.1, 0.2, 0.3));
    EXPECT_EQ(read->inq_section_border_colour(), KRVColour(0.4, 0.5, 0.6));
    EXPECT_EQ(read->inq_visible_section_border_colour(), KRVColour(0.7, 0.8, 0.9));
    EXPECT_EQ(read->inq_background_colour(), KRVColour(0.25));
    EXPECT_FALSE(read->inq_horizontal_blend());
    EXPECT_TRUE(read->inq_vertical_blend());
    EXPECT_DOUBLE_EQ(read->inq_horizontal_distance(), 0.75);
    EXPECT_DOUBLE_EQ(read->inq_vertical_distance(), 1.25);
    EXPECT_DOUBLE_EQ(read->inq_third_distance(), 3.5);
}

TEST_F(PanelTest, PreferencesPanelShowsAndTakesDistancesInTheUnit) {
    SplicePrefs* prefs = SplicePrefs::inq_prefs();
    // Both ways of asking give the same object, so the checks through prefs see what the panel
    // stores.
    ASSERT_EQ(prefs, app->inq_preferences());
    EXPECT_EQ(prefs->inq_unit(), 0);
    EXPECT_TRUE(prefs->inq_horizontal_blend());
    EXPECT_DOUBLE_EQ(prefs->inq_horizontal_distance(), 0.5);
    EXPECT_EQ(prefs->inq_image_border_colour(), KRVColour(0.1, 0.1, 1));
    EXPECT_EQ(prefs->inq_background_colour(), KRVColour(0.3333));

    SplicePrefsPanel_PBC* panel = app->inq_prefs_panel(true);
    panel->fill();
    panel->unit_chosen(2);  // points
    EXPECT_EQ(panel->inq_unit_label().str(), "pt");
    // Distances are stored in inches whatever the unit: the default 0.5 shows as 36 points, and 72
    // typed points store 1.0.
    EXPECT_DOUBLE_EQ(panel->inq_horizontal_shown(), 36);
    panel->distance_entered(true, 72);
    EXPECT_DOUBLE_EQ(prefs->inq_horizontal_distance(), 1.0);

    // Pixels before the image has a resolution: 100 a inch, and typed values
    // are refused.
    panel->unit_chosen(3);
    EXPECT_DOUBLE_EQ(panel->inq_vertical_shown(), 50);
    panel->distance_entered(false, 20);
    // The refused 20 leaves the stored half inch alone, and the field goes back to 50.
    EXPECT_DOUBLE_EQ(prefs->inq_vertical_distance(), 0.5);
    EXPECT_DOUBLE_EQ(panel->inq_vertical_shown(), 50);
    image->add_section(tiled(flat_pixmap(10, 10, 1, 8, 200, 0)));
    // The section has given the image 200 dpi, so pixels are now accepted: 50 / 200 = 0.25 inch.
    panel->distance_entered(false, 50);
    EXPECT_DOUBLE_EQ(prefs->inq_vertical_distance(), 0.25);
    // The stored preferences go back to the defaults for the tests after.
    panel->unit_chosen(0);
    // The unit goes back to inches first, because an entry is read in the current unit; 0.5 would
    // otherwise mean half a pixel.
    panel->distance_entered(true, 0.5);
    panel->distance_entered(false, 0.5);
    EXPECT_DOUBLE_EQ(prefs->inq_vertical_distance(), 0.5);
}

TEST(SplicePrefsStream, DamagedStreamsReadWithoutHarm) {
    SplicePrefs written;
    written.set_horizontal_distance(0.75);
    BinOStream os;
    os.insert_with_class_hdr(&written);
    const std::vector<std::uint8_t> bytes = os.inq_bytes();
    // Every truncation, and every byte flipped: no crash, and whatever is
    // read has positive blend distances and a known unit.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        // Lengths run from an empty stream to one byte short of the whole, so no pass here reads a
        // complete stream.
        std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<long>(n));
        KRVIStream is(cut);
        std::unique_ptr<SplicePrefs> read(SplicePrefs::read_owned_from(is));
        if (read != nullptr) {
            EXPECT_GT(read->inq_horizontal_distance(), 0);
        }
    }
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::vector<std::uint8_t> damaged = bytes;
        // Inverts all eight bits of one byte in a fresh copy, so damage does not add up from pass
        // to pass.
        damaged[i] ^= 0xff;
        KRVIStream is(damaged);
        std::unique_ptr<SplicePrefs> read(SplicePrefs::read_owned_from(is));
        // Null is an accepted outcome; only an object that was really read has to keep its values
        // in range.
        if (read != nullptr) {
            EXPECT_GT(read->inq_horizontal_distance(), 0) << i;
            EXPECT_GT(read->inq_vertical_distance(), 0) << i;
            EXPECT_GE(read->inq_unit(), 0) << i;
            EXPECT_LE(read->inq_unit(), 3) << i;
        }
    }
}
