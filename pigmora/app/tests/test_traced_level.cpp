// New Traced Level: the questions, the blank drawing aligned on the middle
// of the image, what is written at once, and replacing a level only once
// the new one is complete.

#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pigmora/app/PGBrowserWindow_PBC.h"
#include "pigmora/app/PGDocumentFns.h"
#include "pigmora/app/PigmoraCommandTable.h"
#include "pigmora/app/tests/AppTestFixtures.h"
#include "pigmora/app/tests/onscreen/DemoLevel.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/drawstore/ztstore/DrawingUtils.h"
#include "platform/krvlib/ChangeMngr.h"
#include "platform/krvlib/KRVDefaults.h"
#include "platform/krvlib/KRVFile.h"
#include "platform/krvlib/KRVFileReferenceList.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/MipMap.h"
#include "platform/rasterkit/TiffWriter.h"
#include "platform/rasterkit/TiledMipMap.h"
#include "tests/fixtures/FilePanelHand.h"
#include "tests/fixtures/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

// Writes a one-level test image with the given size, resolution and pixel type and hands back its
// path as a string. A failed write is recorded with EXPECT, since ASSERT cannot be used in a
// function that returns a value, so the path comes back even then.
std::string write_image_traced_level(const fs::path& path, int width, int height, double dpi,
                                     PixType type) {
    KRVPixmap pixmap(width, height, type);
    pixmap.set_dpi(dpi, 1.0);
    EXPECT_TRUE(write_tiff_file(pixmap, path.c_str(), 0, 0.0f, true));
    return path.string();
}

class TracedLevel : public ::testing::Test {
  protected:
    // Runs after the test body's locals are gone but before the scratch member is destroyed, so
    // drawings are dropped while their folder is still there. The count must then be zero, or a
    // drawing would carry over into the next test.
    void TearDown() override {
        DrawingProvider::delete_our_objects();
        EXPECT_EQ(DrawingProvider::inq_num_drawings(), 0);
    }
    // Queues the answers for one run of create_traced_level: image, level path, the alert if the
    // path is already taken, then the name. Pass replace only when something exists at the level
    // path, 1 to replace it and 0 to cancel. A name of nullopt cancels the name question.
    std::unique_ptr<KRVFile> make(KRVScriptedUIServices& ui, const std::string& image,
                                  const fs::path& level, std::optional<int> replace,
                                  std::optional<std::string> name) {
        ui.queue_open_answer(std::vector<KRVString>{KRVString(image.c_str())});
        ui.queue_save_answer(KRVString(level.c_str()));
        if (replace) {
            ui.queue_alert_answer(*replace);
        }
        ui.queue_string_answer(name ? std::optional<KRVString>(KRVString(name->c_str()))
                                    : std::nullopt);
        return create_traced_level(&undo);
    }
    ScratchFolder scratch;
    ChangeMngr undo{20};
};

}  // namespace

TEST_F(TracedLevel, OneBlankDrawingAlignedOnTheImageIsWrittenAtOnce) {
    const fs::path folder = scratch.path();
    const std::string image =
        write_image_traced_level(folder / "bg.tif", 250, 150, 100.0, kPixTypeGrey8);
    KRVScriptedUIServices ui;
    std::unique_ptr<KRVFile> level =
        make(ui, image, folder / "kitchen.lvl", std::nullopt, std::string("A"));
    ASSERT_NE(level, nullptr);
    // No alert comes between the panels and the name, because kitchen.lvl does not exist yet. The
    // count is asserted first so that the indexing below stays in range.
    ASSERT_EQ(ui.inq_questions().size(), 3u);
    EXPECT_EQ(ui.inq_questions()[0].title, KRVString("Image To Trace From"));
    EXPECT_EQ(ui.inq_questions()[1].title, KRVString("New Traced Level"));
    EXPECT_EQ(ui.inq_questions()[2].title, KRVString("Set level name"));
    // The name offered first is K for kitchen.lvl, while the answer given is A, so the stored name
    // below shows that the answer wins over the proposal.
    EXPECT_EQ(ui.inq_questions()[2].choices.at(0), KRVString("K"));

    KRVFile stored(KRVString((folder / "kitchen.lvl").c_str()));
    EXPECT_EQ(stored.inq_string_value("Name"), KRVString("A"));
    std::unique_ptr<KRVFileReferenceList> drawings = stored.inq_reference_list_value("Drawings");
    ASSERT_NE(drawings, nullptr);
    ASSERT_EQ(drawings->inq_size(), 1u);
    const KRVFile& drawing_file = drawings->inq_at(0).inq_target();
    EXPECT_TRUE(fs::exists(drawing_file.inq_local_path().c_str()));
    KRVFile drawing_kvd(drawing_file.inq_local_path());
    EXPECT_EQ(drawing_kvd.inq_string_value("Name"), KRVString("A 1"));
    EXPECT_EQ(drawing_kvd.inq_reference_list_value("RefImages")->inq_size(), 1u);
    // Compared as files rather than as path strings, so the test does not depend on how the
    // reference is spelled in the drawing.
    EXPECT_TRUE(KRVFile(KRVString(image.c_str()))
                    .is_same_file(KRVFile(DrawingUtils::inq_ref_image(drawing_kvd))));

    const int id = DrawingProvider::get_drawing(drawing_file, true);
    Drawing* d = DrawingProvider::lock(id);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->inq_width(), 50);
    EXPECT_EQ(d->inq_height(), 50);
    EXPECT_EQ(d->inq_process_status(), 0);
    TiledMipMap source(KRVString(image.c_str()), nullptr, nullptr, 0, false);
    const Vector2 origin = d->inq_align_info().inq_fc_origin();
    // Centred on the 250 by 150 image, the 50 by 50 drawing starts (250 - 50) / 2 = 100 pixels in
    // one way and (150 - 50) / 2 = 50 the other. At 100 dpi the expected 60 and 30 are these times
    // 60/100, so origins count 60 units to the inch. The image's own origin is added, not taken to
    // be zero.
    EXPECT_NEAR(origin.x, source.inq_origin().x + 60.0, 1e-9);
    EXPECT_NEAR(origin.y, source.inq_origin().y + 30.0, 1e-9);
    DrawingProvider::unlock(id);
    DrawingProvider::release_drawing(drawing_file);
    // Nothing is left beside the level.
    int entries = 0;
    // The iterator does not descend into folders, so whatever the level holds counts as one entry;
    // a temporary left beside it would make three.
    for (const auto& entry : fs::directory_iterator(folder)) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 2);  // the image and the level
}

TEST_F(TracedLevel, ImagesThatCannotBeTracedAreRefused) {
    const fs::path folder = scratch.path();
    const std::string deep =
        write_image_traced_level(folder / "deep.tif", 20, 20, 100.0, kPixTypeGrey16);
    const std::string broken = (folder / "broken.tif").string();
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // file is opened as an image.
    std::ofstream(broken) << "no image";
    for (const std::string& image : {deep, broken}) {
        KRVScriptedUIServices ui;
        ui.queue_open_answer(std::vector<KRVString>{KRVString(image.c_str())});
        ui.queue_alert_answer(1);
        EXPECT_EQ(create_traced_level(&undo), nullptr) << image;
        // Only the image panel and the error alert were shown: the image is refused before a place
        // for the level is asked for.
        ASSERT_EQ(ui.inq_questions().size(), 2u) << image;
        EXPECT_EQ(ui.inq_questions()[1].message,
                  KRVString("There was an error loading the selected image. Please contact your "
                            "system administrator."))
            << image;
    }
}

TEST_F(TracedLevel, ReplacingLeavesTheOldLevelUntilTheNewOneIsComplete) {
    const fs::path folder = scratch.path();
    const std::string image =
        write_image_traced_level(folder / "bg.tif", 60, 60, 60.0, kPixTypeGrey8);
    const fs::path path = folder / "walk.lvl";
    KRVScriptedUIServices ui;
    ASSERT_NE(make(ui, image, path, std::nullopt, std::string("old")), nullptr);
    // Cancel at the alert, and Replace then Cancel at the name: untouched.
    ui.queue_open_answer(std::vector<KRVString>{KRVString(image.c_str())});
    ui.queue_save_answer(KRVString(path.c_str()));
    // Answer 0 cancels the alert, so no name answer is queued for this run.
    ui.queue_alert_answer(0);
    EXPECT_EQ(create_traced_level(&undo), nullptr);
    // Here Replace is agreed to and the name is then cancelled, so the old level must survive
    // until the name is known. The check below covers both cancelled runs.
    EXPECT_EQ(make(ui, image, path, 1, std::nullopt), nullptr);
    EXPECT_EQ(KRVFile(KRVString(path.c_str())).inq_string_value("Name"), KRVString("old"));
    // Replace with a name: the new level takes its place.
    ASSERT_NE(make(ui, image, path, 1, std::string("new level")), nullptr);
    // The name is stored with its space as an underscore and cut to seven characters: "new level"
    // becomes "new_lev".
    EXPECT_EQ(KRVFile(KRVString(path.c_str())).inq_string_value("Name"), KRVString("new_lev"));
    // Something that is not a level is never deleted.
    const fs::path notes = folder / "notes.lvl";
    fs::create_directories(notes);
    std::ofstream(notes / "mine.txt") << "keep";
    ui.queue_open_answer(std::vector<KRVString>{KRVString(image.c_str())});
    ui.queue_save_answer(KRVString(notes.c_str()));
    // The first 1 agrees to replace, the second answers the alert that the deletion failed.
    ui.queue_alert_answer(1);
    ui.queue_alert_answer(1);
    EXPECT_EQ(create_traced_level(&undo), nullptr);
    EXPECT_EQ(ui.inq_questions().back().message,
              KRVString("Sorry, attempt to delete existing level failed!\nContact your system "
                        "administrator."));
    EXPECT_TRUE(fs::exists(notes / "mine.txt"));
}

// File > New Traced Level with the real panels: the image comes from one
// folder, and the panel for the level starts where levels were last opened
// (by File > Open, whose panel offers levels and models), not beside the
// image.
TEST(TracedLevelPanels, TheLevelPanelStartsWhereLevelsWereLastOpenedNotBesideTheImage) {
    app_fixtures::ensure_qt();
    ScratchFolder settings;
    // Set before the defaults are reloaded, so that they are read with the scratch folder as home.
    ScopedEnv home{"CELVAN_HOME", settings.path().c_str()};
    KRVDefaults::reload();
    ScratchFolder levels;
    ScratchFolder images;
    const std::string level = write_demo_level(levels.path());
    ASSERT_FALSE(level.empty());
    const std::string image = write_image_traced_level(fs::path(images.path()) / "layout.tif", 250,
                                                       150, 100.0, kPixTypeGrey8);
    // The working folder belongs to the whole process, so it is noted here and put back once the
    // application is gone, lest a change reach later tests.
    const std::string start_dir = fs::current_path().string();
    {
        KRVAppTestHarness harness;
        app_fixtures::PlainApp app;
        ASSERT_TRUE(harness.start(app));
        file_panel_hand::ChoosingServices panels;
        KRVUIServices::set_ui_services(&panels);
        panels.choose_next(level);
        const bool opened = harness.choose_menu_item(PigmoraCommandTable::id_open);
        // Only the image is queued, so the level panel that follows has nothing to choose and is
        // cancelled; the folder it started in is what gets checked.
        panels.choose_next(image);
        const bool asked = harness.choose_menu_item(PigmoraCommandTable::id_new_traced_level);
        // panels is destroyed before harness and app, so the services must stop pointing at it
        // first. The two menu results are kept in variables and asserted only after this, since a
        // failing ASSERT returns at once and would skip this line.
        KRVUIServices::set_ui_services(&harness.ui());
        ASSERT_TRUE(opened);
        ASSERT_NE(PGBrowserWindow_PBC::inq_curr_window(), nullptr) << "the level opened";
        ASSERT_TRUE(asked);
        // The last panel shown is the level's, cancelled once up.
        EXPECT_EQ(panels.inq_started_in(), levels.path());
        EXPECT_TRUE(app.about_to_terminate());
        app.terminated();
    }
    fs::current_path(start_dir);
    KRVDefaults::reload();
}
