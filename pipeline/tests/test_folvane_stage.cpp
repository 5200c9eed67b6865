// The shot's first stage, in Folvane: a colour model and a level made with
// File > New, and the pages brought into the level through the Open File
// image service.

#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <string>

#include "pipeline/tests/ShotStages.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingList.h"
#include "platform/drawstore/ztstore/DrawingListUtils.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/krvlib/KRVFile.h"
#include "platform/krvlib/KRVFileReferenceList.h"
#include "platform/naming/ImageCreationService.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "scan/folvane/FVApp_qt.h"

namespace fs = std::filesystem;

namespace {

// The pages as they come off the scanner: 8-bit grey images "1.png" ...
void draw_pages(const fs::path& folder) {
    fs::create_directories(folder);
    for (int n = 1; n <= shot::drawings; ++n) {
        QImage page(shot::width, shot::height, QImage::Format_Grayscale8);
        for (int y = 0; y < shot::height; ++y) {
            uchar* row = page.scanLine(y);
            for (int x = 0; x < shot::width; ++x) {
                row[x] = shot::is_line(n, x, y) ? 0 : 255;
            }
        }
        const fs::path path = folder / (std::to_string(n) + ".png");
        ASSERT_TRUE(page.save(QString::fromStdString(path.string()), "PNG")) << path;
    }
}

}  // namespace

TEST(ShotStage, Folvane) {
    const char* root_env = std::getenv("CELVAN_SHOT");
    if (root_env == nullptr) {
        GTEST_SKIP() << "a stage of PaperToFrames; it runs inside that test";
    }
    const fs::path root(root_env);
    draw_pages(shot::pages(root));

    KRVAppTestHarness harness;
    FVApp app;
    ASSERT_TRUE(harness.start(app));
    shot::ShotHand hand;
    KRVUIServices* before = KRVUIServices::set_ui_services(&hand);

    // File > New > Model (Ctrl+M): its folder, then its name.
    hand.queue_save_answer(KRVString(shot::model(root).string()));
    hand.queue_string_answer(KRVString("Bounce"));
    ASSERT_TRUE(harness.press_key("Ctrl+M"));
    ASSERT_NE(app.inq_document(), nullptr);
    EXPECT_TRUE(fs::exists(shot::model(root) / "kvd"));

    // File > New > Level (Ctrl+L): the model is closed, the level made.
    hand.queue_save_answer(KRVString(shot::level(root).string()));
    hand.queue_string_answer(KRVString("B"));
    ASSERT_TRUE(harness.press_key("Ctrl+L"));
    ASSERT_NE(app.inq_drawings(), nullptr);
    EXPECT_EQ(app.inq_document()->inq_string_value("Name").str(), "B");

    // Tools > Image > Open File, with the level open: the names, then the
    // pages chosen from the folder's listing.
    hand.queue_string_answer(KRVString("1-6"));
    hand.list_images_from(shot::pages(root));
    ASSERT_TRUE(harness.choose_menu_item(2401));
    EXPECT_EQ(app.inq_current_image_creation_service()->inq_name().str(), "Open File");
    ASSERT_EQ(hand.image_panels.size(), 1u);

    DrawingList* list = app.inq_drawings();
    ASSERT_EQ(list->size(), shot::drawings);
    for (int i = 0; i < shot::drawings; ++i) {
        const Drawing* d = DrawingProvider::inq_header(list->inq_id(i));
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->inq_name().str(), "B " + std::to_string(i + 1));
        EXPECT_EQ(DrawingListUtils::inq_process_status(list, i), 1) << "processed";
    }
    // File > Save (Ctrl+S); the scans were saved as they came in.
    ASSERT_TRUE(harness.press_key("Ctrl+S"));
    EXPECT_FALSE(app.inq_document_changed());
    app.close_document("Closing");
    KRVUIServices::set_ui_services(before);

    const KRVFile saved(KRVString(shot::level(root).string()), false, true);
    ASSERT_NE(saved.inq_reference_list_value("Drawings"), nullptr);
    EXPECT_EQ(saved.inq_reference_list_value("Drawings")->inq_size(),
              static_cast<size_t>(shot::drawings));
    for (int n = 1; n <= shot::drawings; ++n) {
        EXPECT_TRUE(fs::exists(shot::level(root) / (std::to_string(n) + ".drw") / "kvd")) << n;
    }
}
