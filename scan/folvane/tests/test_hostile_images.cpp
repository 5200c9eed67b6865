// Tools > Image > Open File with image files others handed us: each is
// refused with an alert giving the reader's reason, the good page among
// them is scanned, and nothing of the refused ones reaches the level. The
// SGI file whose row overruns its image ended Folvane in the image
// library's assertion; the cut progressive JPEGs were scanned as coarser
// pages.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingList.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/drawstore/ztstore/tests/StoreFixtures.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/rasterkit/ImageFileAccess.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/TargaWriter.h"
#include "scan/folvane/FVApp_qt.h"
#include "tests/fixtures/BuildPaths.h"
#include "tests/fixtures/HostileImageFiles.h"
#include "tests/fixtures/ImageRefusal.h"
#include "tests/fixtures/ScratchFolder.h"

using namespace store_fixtures;

namespace {

constexpr int id_open_file = 2401;  // Tools > Image > Open File

class FolvaneHostileImages : public StoreTest {
  protected:
    void SetUp() override {
        StoreTest::SetUp();
        app = std::make_unique<FVApp>();
        ASSERT_TRUE(harness.start(*app));
        harness.choose_menu_item(id_open_file);
    }
    void TearDown() override {
        app->close_document("Closing");
        app.reset();
        StoreTest::TearDown();
    }

    ScratchFolder home;
    ScopedEnv env{"CELVAN_HOME", home.path().c_str()};
    KRVAppTestHarness harness;
    std::unique_ptr<FVApp> app;
};

}  // namespace

TEST_F(FolvaneHostileImages, EachIsRefusedWithItsReasonAndTheGoodPageIsScanned) {
    harness.ui().queue_save_answer(KRVString((dir / "L.lvl").string()));
    harness.ui().queue_string_answer(KRVString("L"));
    app->menu_command(FVApp_PBC::tag_new_level);
    ASSERT_NE(app->inq_drawings(), nullptr);

    std::vector<std::string> hostile = {
        celvan_test::source_path("platform/rasterkit/tests/data/abort-3196.dpx"),
        celvan_test::source_path("platform/rasterkit/tests/data/slow-2050.dpx")};
    for (const hostile_images::File& f : hostile_images::files()) {
        ASSERT_TRUE(hostile_images::write_file((dir / f.name).string(), f.bytes));
        hostile.push_back((dir / f.name).string());
    }
    // One at a time, as a user would try each.
    std::size_t questions = 0;
    for (const std::string& path : hostile) {
        SCOPED_TRACE(path);
        harness.ui().queue_string_answer(KRVString("1"));
        harness.ui().queue_open_answer(std::vector<KRVString>{KRVString(path.c_str())});
        harness.choose_menu_item(id_open_file);
        const auto& asked = harness.ui().inq_questions();
        std::vector<std::string> alerts;
        for (std::size_t i = questions; i < asked.size(); ++i) {
            if (asked[i].kind == KRVScriptedUIServices::Kind::alert) {
                alerts.push_back(asked[i].message.str());
                EXPECT_EQ(asked[i].title.str(), "Open File");
            }
        }
        questions = asked.size();
        // An alert of its own with the reader's reason.
        const std::string reason = image_refusal(path);
        ASSERT_FALSE(reason.empty());
        // The file is named once, then the reader's reason.
        const std::string named = "Could not read '" + path + "': ";
        ASSERT_EQ(reason.rfind(named, 0), 0u) << reason;
        EXPECT_EQ(alerts,
                  std::vector<std::string>{"The image file " + path +
                                           " could not be read: " + reason.substr(named.size())});
        EXPECT_EQ(app->inq_drawings()->size(), 0);
    }
    KRVPixmap page(40, 30, kPixTypeGrey8);
    for (int row = 0; row < 30; ++row) {
        for (int x = 0; x < 40; ++x) {
            page.inq_row(row)[x] = (x >= 10 && x < 14) ? 10 : 240;
        }
    }
    TargaWriter writer(0);
    const KRVString good_base((dir / "page").string());
    ASSERT_TRUE(writer.write_pixmap(good_base, &page));
    harness.ui().queue_string_answer(KRVString("1"));
    harness.ui().queue_open_answer(
        std::vector<KRVString>{writer.inq_path_with_extension(good_base)});
    harness.choose_menu_item(id_open_file);
    // And a sound page carrying 400 compressed text chunks of 7.9 MB of
    // zeros each, which held the reader past its time limit while it
    // inflated them, and was refused.
    const std::string notes = (dir / "notes.png").string();
    ASSERT_TRUE(hostile_images::write_file(notes, hostile_images::png_with_text_bombs()));
    harness.ui().queue_string_answer(KRVString("2"));
    harness.ui().queue_open_answer(std::vector<KRVString>{KRVString(notes.c_str())});
    harness.choose_menu_item(id_open_file);
    const auto& asked = harness.ui().inq_questions();
    for (std::size_t i = questions; i < asked.size(); ++i) {
        EXPECT_NE(asked[i].kind, KRVScriptedUIServices::Kind::alert) << asked[i].message.str();
    }
    // Only the good pages became drawings.
    DrawingList* list = app->inq_drawings();
    ASSERT_EQ(list->size(), 2);
    // Named by its file, as Open File names every drawing it brings in.
    EXPECT_EQ(DrawingProvider::inq_header(list->inq_id(0))->inq_name().str(), "L page");
    EXPECT_EQ(DrawingProvider::inq_header(list->inq_id(1))->inq_name().str(), "L notes");
    std::vector<std::string> folders;
    for (const auto& e : fs::directory_iterator(dir / "L.lvl")) {
        if (e.is_directory()) {
            folders.push_back(e.path().filename().string());
        }
    }
    std::sort(folders.begin(), folders.end());
    EXPECT_EQ(folders, (std::vector<std::string>{"1.drw", "2.drw"}));
}
