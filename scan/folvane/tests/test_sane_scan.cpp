// Scanning into a level through SANE's "test" backend, which makes pictures
// without hardware: scanned pages become processed drawings saved in the
// level's folder, the threshold cleans them, and the scanner's settings are
// kept beside each drawing when asked to.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <fstream>
#include <memory>
#include <string>

#include "platform/capturekit/ScannerSettings.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingList.h"
#include "platform/drawstore/ztstore/DrawingListUtils.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/drawstore/ztstore/tests/StoreFixtures.h"
#include "platform/krvlib/KRVDefaults.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "scan/folvane/FVApp_qt.h"
#include "tests/fixtures/ScratchFolder.h"

using namespace store_fixtures;

namespace {

// SANE reads $SANE_CONFIG_DIR once per process, so every test here shares
// one folder: the test backend only, one scanner, a grey ramp of 20 x 10 mm.
const ScratchFolder& sane_folder() {
    static ScratchFolder folder;
    static const bool written = [] {
        std::ofstream(folder / "dll.conf") << "test\n";
        std::ofstream(folder / "test.conf")
            << "number_of_devices 1\nbr_x 20\nbr_y 10\nresolution 127\n"
               "test-picture \"Color pattern\"\n";
        setenv("SANE_CONFIG_DIR", folder.path().c_str(), 1);
        return true;
    }();
    (void)written;
    return folder;
}

class FolvaneSaneScan : public StoreTest {
  protected:
    void SetUp() override {
        sane_folder();
        StoreTest::SetUp();
        DrawingProvider::set_loader(nullptr);
        app = std::make_unique<FVApp>();
        ASSERT_TRUE(harness.start(*app));
        app->select_image_creation_service(
            static_cast<int>(app->inq_services().find_image_service("Scan")));
        ASSERT_NE(app->inq_current_image_creation_service(), nullptr);
    }
    void TearDown() override {
        KRVDefaults::set_default("SaveScannerSettings", true);
        app->close_document("Closing");
        app.reset();
        StoreTest::TearDown();
    }
    // An empty level "L" at <dir>/<folder>, open.
    void open_empty_level(const std::string& folder) {
        harness.ui().queue_save_answer(KRVString((dir / folder).string()));
        harness.ui().queue_string_answer(KRVString("L"));
        app->menu_command(FVApp_PBC::tag_new_level);
        ASSERT_NE(app->inq_drawings(), nullptr);
    }
    // Pixels of the drawing at pos from 230 up to just below white.
    int light_greys(int pos) {
        const int id = app->inq_drawings()->inq_id(pos);
        Drawing* d = DrawingProvider::lock(id);
        int n = 0;
        if (d != nullptr && d->inq_grey_pixmap() != nullptr) {
            const KRVPixmap* grey = d->inq_grey_pixmap();
            for (int y = 0; y < grey->inq_height(); ++y) {
                for (int x = 0; x < grey->inq_width(); ++x) {
                    const int v = grey->inq_row_RO(y)[x];
                    n += v >= 230 && v < 255;
                }
            }
        }
        if (d != nullptr) {
            DrawingProvider::unlock(id);
        }
        return n;
    }

    std::string asked() {
        std::string text;
        for (const auto& q : harness.ui().inq_questions()) {
            text += q.title.str() + ": " + q.message.str() + "\n";
        }
        return text;
    }

    ScratchFolder home;
    ScopedEnv env{"CELVAN_HOME", home.path().c_str()};
    KRVAppTestHarness harness;
    std::unique_ptr<FVApp> app;
};

}  // namespace

TEST_F(FolvaneSaneScan, ScansBecomeProcessedDrawingsOfTheLevel) {
    struct Case {
        int threshold;
        bool save_settings;
    };
    const Case cases[] = {{255, true}, {128, false}};
    int level = 0;
    for (const Case& c : cases) {
        const std::string folder = "L" + std::to_string(++level) + ".lvl";
        open_empty_level(folder);
        app->set_browser_threshold(c.threshold);
        KRVDefaults::set_default("SaveScannerSettings", c.save_settings);
        // The scanner brings one page per request, so one name each.
        for (const char* name : {"1", "2"}) {
            harness.ui().queue_string_answer(KRVString(name));
            harness.ui().queue_alert_answer(1);  // Scan
            app->menu_command(FVApp_PBC::tag_run_image_service);
        }
        DrawingList* list = app->inq_drawings();
        ASSERT_EQ(list->size(), 2) << c.threshold << "\n" << asked();
        const char* names[] = {"L 1", "L 2"};
        const char* folders[] = {"1.drw", "2.drw"};
        for (int i = 0; i < 2; ++i) {
            const Drawing* d = DrawingProvider::inq_header(list->inq_id(i));
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->inq_name().str(), names[i]);
            EXPECT_EQ(DrawingListUtils::inq_process_status(list, i), 1);
            const fs::path path = dir / folder / folders[i];
            EXPECT_EQ(d->inq_file()->inq_local_path().str(), path.string());
            EXPECT_TRUE(fs::exists(path / "kvd"));
            const KRVString settings = ScannerSettings::settings_path_for(KRVString(path.string()));
            EXPECT_EQ(fs::exists(settings.str()), c.save_settings) << settings.str();
        }
        // The test picture holds light greys: left alone they stay; a
        // threshold of 128 turns them white.
        if (c.threshold == 255) {
            EXPECT_GT(light_greys(0), 0);
        } else {
            EXPECT_EQ(light_greys(0), 0);
        }
        EXPECT_FALSE(app->inq_document_changed());
        app->close_document("Closing");
    }
}
