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
    // stalled it for half a minute; the TIFF and the Cineon files were
    // taken for images of whatever memory held.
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
        ImageFileInfo info;
        std::string reason;
        EXPECT_FALSE(ImageFileAccess::open_image(path, info, reason));
        reason.erase(0, ("Could not read '" + path + "': ").size());
        EXPECT_EQ(alert_messages().back(), headline + reason);
    }
    ui().queue_open_answer(std::vector<KRVString>{good.c_str()});
    ASSERT_TRUE(harness->choose_menu_item(id_add_image));
    EXPECT_EQ(image->section_count(), 1);
    EXPECT_EQ(alert_messages().size(), alerts);
}
