// Add Image with hostile image files: each is refused with the usual alert
// naming the reader's reason, and Tessary goes on working; none ends the
// process or stalls it.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/rasterkit/ImageFileAccess.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/TiffWriter.h"
#include "scan/tessary/DisplaySpliceImage.h"
#include "scan/tessary/SpliceWindow_PBC.h"
#include "scan/tessary/tests/TessaryTestSupport.h"
#include "tests/fixtures/BuildPaths.h"
#include "tests/fixtures/HostileImageFiles.h"
#include "tests/fixtures/ImageRefusal.h"

namespace {

constexpr int id_add_image = 40002;

// The hostile files kept with rasterkit's tests.
std::string hostile_file(const char* name) {
    return celvan_test::source_path("platform/rasterkit/tests/data/") + name;
}

class HostileImageTest : public tsytest::TessaryTest {};

}  // namespace

TEST_F(HostileImageTest, AddImageRefusesEachHostileFileAndTakesAGoodOneAfterIt) {
    ScratchFolder folder;
    const std::string good = folder / "good.tif";
    std::unique_ptr<KRVPixmap> pixmap(
        tsytest::make_pixmap(40, 30, 1, 8, 100, [](int x, int y, int) { return x + y; }));
    ASSERT_TRUE(write_tiff_file(*pixmap, good.c_str(), 0, 10.0f, true));
    DisplaySpliceImage* image = TessaryApp_PBC::inq_splice_window()->inq_splice_image();
    std::vector<std::string> paths = {hostile_file("abort-3196.dpx"),
                                      hostile_file("slow-2050.dpx")};
    // Files others handed us: GIFs claiming gigabytes ended Tessary or
    // stalled it for half a minute, the SGI file whose row overruns its
    // image ended it in the image library's assertion, losing the splice;
    // the TIFF and the Cineon files were taken for images of whatever
    // memory held, the cut progressive JPEGs for coarser pictures.
    for (const hostile_images::File& f : hostile_images::files()) {
        ASSERT_TRUE(hostile_images::write_file(folder / f.name, f.bytes));
        paths.push_back(folder / f.name);
    }
    std::size_t alerts = 0;
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(std::filesystem::is_regular_file(path)) << path;
        ui().queue_open_answer(std::vector<KRVString>{path.c_str()});
        ASSERT_TRUE(harness->choose_menu_item(id_add_image));
        EXPECT_EQ(image->section_count(), 0);
        ASSERT_EQ(alert_messages().size(), ++alerts);
        // The reader's reason follows the headline, naming the file once.
        const std::string name = std::filesystem::path(path).filename().string();
        const std::string headline = "Could not load image.\n" + name + ": ";
        EXPECT_EQ(alert_messages().back().substr(0, headline.size()), headline);
        EXPECT_EQ(alert_messages().back().find("Could not read"), std::string::npos);
        std::string reason = image_refusal(path);
        ASSERT_FALSE(reason.empty());
        reason.erase(0, ("Could not read '" + path + "': ").size());
        EXPECT_EQ(alert_messages().back(), headline + reason);
    }
    // Good files after them are taken: a TIFF, a PNG, read through the
    // image library after it stopped on the SGI file, and a PNG carrying
    // 400 compressed text chunks of 7.9 MB of zeros each, which held the
    // reader past its time limit while it inflated them.
    const std::string good_png = folder / "good.png";
    ImageFileAccess::WriteOptions at_100_dpi;
    at_100_dpi.dpi_x = at_100_dpi.dpi_y = 100;
    std::string message;
    ASSERT_TRUE(ImageFileAccess::write_image(
        "png", good_png,
        RasterBuffer(pixmap->inq_data(), 40, 30, 1, 8,
                     static_cast<std::size_t>(pixmap->inq_bytes_per_row())),
        at_100_dpi, message))
        << message;
    const std::string notes = folder / "notes.png";
    ASSERT_TRUE(hostile_images::write_file(notes, hostile_images::png_with_text_bombs()));
    int sections = 0;
    for (const std::string& path : {good, good_png, notes}) {
        SCOPED_TRACE(path);
        ui().queue_open_answer(std::vector<KRVString>{path.c_str()});
        ASSERT_TRUE(harness->choose_menu_item(id_add_image));
        EXPECT_EQ(image->section_count(), ++sections);
        // The last records no resolution: it is taken, with the warning
        // that it counts as 60 dpi beside the splice's 100.
        if (path == notes) {
            ASSERT_EQ(alert_messages().size(), ++alerts);
            EXPECT_EQ(
                alert_messages().back().rfind("The resolution of the new image is 60 DPI.", 0), 0u)
                << alert_messages().back();
        } else {
            EXPECT_EQ(alert_messages().size(), alerts) << alert_messages().back();
        }
    }
}
