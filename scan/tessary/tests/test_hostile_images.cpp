// Add Image with hostile image files: each is refused with the usual alert
// and Tessary goes on working; none ends the process.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/TiffWriter.h"
#include "scan/tessary/DisplaySpliceImage.h"
#include "scan/tessary/SpliceWindow_PBC.h"
#include "scan/tessary/tests/TessaryTestSupport.h"
#include "tests/fixtures/BuildPaths.h"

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
    std::size_t alerts = 0;
    for (const char* name : {"abort-3196.dpx", "slow-2050.dpx"}) {
        SCOPED_TRACE(name);
        const std::string path = hostile_file(name);
        ASSERT_TRUE(std::filesystem::is_regular_file(path)) << path;
        ui().queue_open_answer(std::vector<KRVString>{path.c_str()});
        ASSERT_TRUE(harness->choose_menu_item(id_add_image));
        EXPECT_EQ(image->section_count(), 0);
        ASSERT_EQ(alert_messages().size(), ++alerts);
        // The reader's reason follows the headline, naming the file once.
        const std::string headline = std::string("Could not load image.\n") + name + ": ";
        EXPECT_EQ(alert_messages().back().substr(0, headline.size()), headline);
        EXPECT_EQ(alert_messages().back().find("Could not read"), std::string::npos);
    }
    ui().queue_open_answer(std::vector<KRVString>{good.c_str()});
    ASSERT_TRUE(harness->choose_menu_item(id_add_image));
    EXPECT_EQ(image->section_count(), 1);
    EXPECT_EQ(alert_messages().size(), alerts);
}
