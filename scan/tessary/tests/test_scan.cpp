// Scanning into the splice image through SANE's "test" backend, which makes
// pictures without hardware: a scanned image becomes a section, and Scan
// Overlay combines two scans into an overlay section.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "platform/naming/ImageCreationParams.h"
#include "scan/tessary/DisplaySpliceImage.h"
#include "scan/tessary/ImageSection.h"
#include "scan/tessary/SpliceWindow_PBC.h"
#include "scan/tessary/tests/TessaryTestSupport.h"

namespace {

constexpr int id_scan_image = 40004;
constexpr int id_scan_overlay = 40005;

// SANE reads $SANE_CONFIG_DIR once per process, so every test of this
// program shares one folder (made on first use), whose files say: the test
// backend only, one scanner, a small grid picture of 20 x 10 mm.
const ScratchFolder& sane_folder() {
    static ScratchFolder folder;
    static const bool written = [] {
        std::ofstream(folder / "dll.conf") << "test\n";
        std::ofstream(folder / "test.conf")
            << "number_of_devices 1\nbr_x 20\nbr_y 10\ntest-picture \"Grid\"\n";
        setenv("SANE_CONFIG_DIR", folder.path().c_str(), 1);
        return true;
    }();
    (void)written;
    return folder;
}

class ScanTest : public tsytest::TessaryTest {
  protected:
    void SetUp() override {
        sane_folder();
        tsytest::TessaryTest::SetUp();
        window = TessaryApp_PBC::inq_splice_window();
        image = window->inq_splice_image();
        // The scanner's own resolution, as a user would have set it: the
        // test backend's default does not give a usable scan.
        ASSERT_NE(app->inq_scan_service(), nullptr);
        app->inq_image_creation_params()->set_dpi(127);
    }
    SpliceWindow_PBC* window = nullptr;
    DisplaySpliceImage* image = nullptr;
};

}  // namespace

TEST_F(ScanTest, AScannedImageBecomesASection) {
    ui().queue_alert_answer(1);  // Scan
    ui().queue_alert_answer(0);  // Stop
    ASSERT_TRUE(harness->choose_menu_item(id_scan_image));
    ASSERT_EQ(image->section_count(), 1) << testing::PrintToString(alert_messages());
    EXPECT_DOUBLE_EQ(image->resolution(), 127);
    EXPECT_EQ(image->inq_samples_per_pixel(), 3);  // scanned in colour
    const ImageSection* section = image->inq_section(0);
    EXPECT_EQ(section->inq_position(), IntVector2(0, 0));
    EXPECT_GT(section->inq_image_width(), 0);
    EXPECT_TRUE(window->inq_document_edited());
    const std::vector<std::string> messages = alert_messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].rfind("Place the next image on the scanner.", 0), 0u) << messages[0];

    // The next scan is asked at the splice image's resolution and lands
    // eight inches to the right.
    ui().queue_alert_answer(1);
    ui().queue_alert_answer(0);
    ASSERT_TRUE(harness->choose_menu_item(id_scan_image));
    ASSERT_EQ(image->section_count(), 2);
    EXPECT_EQ(app->inq_image_creation_params()->inq_dpi(),
              static_cast<int>(std::lround(image->resolution())));
    EXPECT_EQ(
        image->inq_section(1)->registration_point() - image->inq_section(0)->registration_point(),
        Vector2(8 * image->resolution(), 0));
}

TEST_F(ScanTest, ScanOverlayCombinesTwoScansIntoAnOverlay) {
    ui().queue_alert_answer(1);  // Scan the first backing paper
    ui().queue_alert_answer(1);  // and the second
    ASSERT_TRUE(harness->choose_menu_item(id_scan_overlay));
    ASSERT_EQ(image->section_count(), 1) << testing::PrintToString(alert_messages());
    EXPECT_TRUE(image->inq_section(0)->is_overlay());
    EXPECT_EQ(image->inq_samples_per_pixel(), 4);  // an overlay carries alpha
    const std::vector<std::string> messages = alert_messages();
    ASSERT_EQ(messages.size(), 2u);  // the request ends after the second scan
    EXPECT_EQ(messages[0].rfind("Place overlay with first backing paper on the scanner.", 0), 0u)
        << messages[0];
    EXPECT_EQ(messages[1].rfind("Place overlay with second backing paper on the scanner.", 0), 0u)
        << messages[1];
    EXPECT_EQ(window->inq_overlay_mode(), SpliceWindow_PBC::overlay_combine);
}

TEST_F(ScanTest, ScanOverlayOverASelectedSectionAsksHowToUseIt) {
    ui().queue_alert_answer(1);  // Scan
    ui().queue_alert_answer(0);  // Stop
    ASSERT_TRUE(harness->choose_menu_item(id_scan_image));
    ASSERT_EQ(image->section_count(), 1);

    ui().queue_alert_answer(-1);  // Cancel: no request
    ASSERT_TRUE(harness->choose_menu_item(id_scan_overlay));
    EXPECT_EQ(window->inq_overlay_mode(), SpliceWindow_PBC::overlay_none);
    EXPECT_EQ(window->inq_overlay_countdown(), 0);
    ASSERT_EQ(alert_messages().size(), 3u);
    EXPECT_EQ(alert_messages()[2],
              "There is a selected image section in the image window.  Do you want to combine "
              "it with the next scanned image to form an overlay, or start making a new overlay "
              "with the next scanned image?");
    const auto& q = ui().inq_questions().back();
    ASSERT_EQ(q.choices.size(), 3u);
    EXPECT_EQ(q.choices[0].str(), "Use Selected Image");
    EXPECT_EQ(q.choices[1].str(), "Start New Overlay");
    EXPECT_EQ(q.choices[2].str(), "Cancel");

    ui().queue_alert_answer(1);  // Use Selected Image
    ui().queue_alert_answer(1);  // Scan the second backing paper
    ASSERT_TRUE(harness->choose_menu_item(id_scan_overlay));
    ASSERT_EQ(image->section_count(), 1);
    EXPECT_TRUE(image->inq_section(0)->is_overlay());
    EXPECT_EQ(alert_messages().size(), 5u);  // one scan, then the request ended
    EXPECT_EQ(alert_messages()[4].rfind("Place overlay with second backing paper", 0), 0u);
}
