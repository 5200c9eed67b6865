// The image-import delegate: installed at start-up, choosing image files
// through the "Import Image" panel, and the question about images numbered
// beyond the scene's end.

#include <gtest/gtest.h>

#include <QImage>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "OrvaneTestSupport.h"
#include "app/ImageImportDelegate.h"
#include "app/ImageUIDLLInitialiser.h"
#include "app/UIKRVScene.h"
#include "compositor/imagenodes/CNodeImageDLLInitialiser.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/krvlib/KRVStringSet.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/TiffWriter.h"
#include "scene/KRVScene.h"
#include "tests/fixtures/ScratchFolder.h"
#include "xsheet/model/XSheet.h"

using namespace orvanetest;

namespace {

// Starts the app with a new scene for each test, then drives the image-import delegate that
// start-up installed. Answers to panels and alerts are queued on the scripted UI before the
// delegate is called, and the questions it asked are read back from the same place afterwards, so
// a test checks both what came back and what the user was told. Image and text files are written
// into a scratch folder, and the scene's sheet shows whether its length changed.
class ImageImportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(harness.start(app));
        app.new_scene();
        ui_scene = app.inq_current_ui_scene();
        ASSERT_NE(ui_scene, nullptr);
    }

    // The format is given to the save outright, so the content is PNG whatever the name; the 8 by
    // 6 picture only has to be readable.
    std::string write_png(const std::string& name) {
        const std::string path = scratch / name;
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(Qt::red);
        EXPECT_TRUE(image.save(QString::fromStdString(path), "PNG"));
        return path;
    }
    // The name may end in .png while the content is plain text, which gives a file that passes by
    // extension and fails when read.
    std::string write_text(const std::string& name) {
        const std::string path = scratch / name;
        write_text_file(path, "not a picture\n");
        return path;
    }
    XSheet* sheet() const { return ui_scene->inq_scene()->inq_xsheet(); }
    // Looked up on each call because the installed delegate can change during a test. The cast
    // gives null when none is installed or it is of another type.
    ImageImportDelegate* delegate() const {
        return dynamic_cast<ImageImportDelegate*>(CNodeImageDLLInitialiser::inq_ui_delegate());
    }

    // Members are destroyed in reverse order, so the app goes before the harness it was started
    // with, and the folder goes last.
    ScratchFolder scratch;
    KRVAppTestHarness harness;
    TestOrvaneApp app;
    UIKRVScene* ui_scene = nullptr;
};

TEST_F(ImageImportTest, StartUpInstallsTheDelegateAfterTheImageFamily) {
    ASSERT_NE(delegate(), nullptr);
    // A later initialiser installs its own and takes it away when it goes,
    // so the image nodes never keep a deleted delegate.
    CNodeRasterImageLoadDelegate* installed = CNodeImageDLLInitialiser::inq_ui_delegate();
    {
        ImageUIDLLInitialiser other;
        EXPECT_EQ(CNodeImageDLLInitialiser::inq_ui_delegate(), other.inq_delegate());
    }
    EXPECT_EQ(CNodeImageDLLInitialiser::inq_ui_delegate(), nullptr);
    // When the other initialiser goes it leaves no delegate instead of bringing back the earlier
    // one, so the start-up delegate is put back by hand.
    CNodeImageDLLInitialiser::set_delegate(installed);
}

TEST_F(ImageImportTest, ChosenFilesThatAreNotImagesAreReportedAndLeftOut) {
    const std::string picture = write_png("a.png");
    const std::string notes = write_text("b.png");
    const std::string second = write_png("c.png");
    harness.ui().queue_open_answer(
        std::vector<KRVString>{KRVString(picture), KRVString(notes), KRVString(second)});
    KRVStringSet extensions;
    extensions.add("png");
    extensions.add("tif");
    // The caller owns the returned set, hence the unique_ptr.
    std::unique_ptr<KRVStringSet> files(delegate()->inq_image_files(extensions, 1));

    const auto& asked = harness.ui().inq_questions();
    // One question is the panel itself and the other is the report on b.png; the two real pictures
    // raise none.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].kind, KRVScriptedUIServices::Kind::file_open);
    EXPECT_EQ(asked[0].title.str(), "Import Image");
    EXPECT_TRUE(asked[0].several);
    EXPECT_EQ(asked[1].message.str(), "File " + notes + " is not an image or not of valid type!");
    ASSERT_NE(files, nullptr);
    ASSERT_EQ(files->count(), 2);
    EXPECT_EQ(files->inq_at(0).str(), picture);
    EXPECT_EQ(files->inq_at(1).str(), second);
}

// Keeps the panel the delegate asked for, and answers as scripted.
class PanelKeeper : public KRVScriptedUIServices {
  public:
    PanelKeeper() : KRVScriptedUIServices(false) {}
    bool run_file_open_panel(const FilePanel& panel, std::vector<KRVString>& chosen) override {
        // Copied because the test asks the panel what it offers after the call that passed it has
        // returned.
        asked = panel;
        return KRVScriptedUIServices::run_file_open_panel(panel, chosen);
    }
    FilePanel asked;
};

TEST_F(ImageImportTest, ThePanelListsImagesWithoutAnExtensionByTheirContent) {
    // A drawing set as Pigmora exports it: TIFFs named without an extension,
    // beside files that are not pictures.
    KRVPixmap grey(6, 4, kPixTypeGrey8);
    ASSERT_TRUE(write_tiff_file(grey, KRVString(scratch / "B_ball1"), TiffWriter::k_lzw, 0, true));
    ASSERT_TRUE(write_tiff_file(grey, KRVString(scratch / "B_ball2"), 0, 0, true));
    write_png("a.png");
    // A PNG without an extension shows that the look at the content is not limited to TIFF.
    std::rename(write_png("c.png").c_str(), (scratch / "C_ball").c_str());
    write_text("notes");
    write_text("readme.txt");
    write_png("UPPER.PNG");
    write_text_file(scratch / "empty", "");

    PanelKeeper keeper;
    // The keeper is a local, so the earlier services must be put back before it goes out of scope;
    // no assertion that could return early stands between the two calls.
    KRVUIServices* before = KRVUIServices::set_ui_services(&keeper);
    keeper.queue_open_answer(std::vector<KRVString>{KRVString(scratch / "B_ball1")});
    KRVStringSet extensions;
    extensions.add("png");
    extensions.add("tif");
    std::unique_ptr<KRVStringSet> files(delegate()->inq_image_files(extensions, 1));
    KRVUIServices::set_ui_services(before);

    struct Case {
        const char* name;
        bool listed;
    };
    const Case cases[] = {
        {"B_ball1", true}, {"B_ball2", true},     {"C_ball", true},
        {"a.png", true},   {"UPPER.PNG", true},   {"notes", false},
        {"empty", false},  {"readme.txt", false}, {"missing", false},
    };
    for (const Case& c : cases) {
        // Upper-case PNG counts as png, and names without an extension go by content, so B_ball1
        // is offered while notes and empty are not.
        EXPECT_EQ(keeper.asked.offers(KRVString(scratch / c.name)), c.listed) << c.name;
    }
    // And the file chosen from the listing is imported.
    ASSERT_NE(files, nullptr);
    ASSERT_EQ(files->count(), 1);
    EXPECT_EQ(files->inq_at(0).str(), scratch / "B_ball1");
}

TEST_F(ImageImportTest, NothingIsImportedWhenThePanelIsCancelledOrNoImageIsLeft) {
    KRVStringSet extensions;
    extensions.add("png");
    // An answer without a value stands for cancelling the panel.
    harness.ui().queue_open_answer(std::nullopt);
    EXPECT_EQ(delegate()->inq_image_files(extensions, 1), nullptr);
    EXPECT_EQ(harness.ui().inq_questions().size(), 1u);

    harness.ui().queue_open_answer(
        std::vector<KRVString>{KRVString(write_text("x.png")), KRVString(scratch / "missing.png")});
    EXPECT_EQ(delegate()->inq_image_files(extensions, 1), nullptr);
    // The count runs on from the cancelled panel: 1, plus the second panel, plus a report for each
    // of the two refused files, makes 4.
    EXPECT_EQ(harness.ui().inq_questions().size(), 4u);
}

TEST_F(ImageImportTest, TheQuestionSpeaksOfOneImageOrOfSeveral) {
    // The count picks the wording (1 image is, 3 images are) and is independent of the last
    // number: 120 goes with 3 images, not with the 20 frames past 100.
    struct Case {
        int last;
        int count;
        const char* text;
    };
    const std::vector<Case> cases = {
        {101, 1,
         "1 image is numbered beyond the end of the scene. Lengthen the scene to 101 frames, or "
         "dope the additional image on 1's following the last valid one, which might result in "
         "some being discarded?"},
        {120, 3,
         "3 images are numbered beyond the end of the scene. Lengthen the scene to 120 frames, "
         "or dope the additional images on 1's following the last valid one, which might result "
         "in some being discarded?"},
    };
    for (const Case& c : cases) {
        // The answer is not an index into the choices: 0 takes "Dope on 1's", listed second, and 1
        // in the next test takes "Lengthen", listed first.
        harness.ui().queue_alert_answer(0);
        delegate()->images_beyond_scene_end(sheet(), c.last, c.count);
        const auto& asked = harness.ui().inq_questions().back();
        EXPECT_EQ(asked.message.str(), c.text);
        EXPECT_EQ(asked.title.str(), "Load Images");
        ASSERT_GE(asked.choices.size(), 2u);
        EXPECT_EQ(asked.choices[0].str(), "Lengthen");
        EXPECT_EQ(asked.choices[1].str(), "Dope on 1's");
    }
    // "Dope on 1's" leaves the scene as it was.
    EXPECT_EQ(sheet()->inq_scene_length(), 100);
    KRVString label;
    EXPECT_FALSE(ui_scene->can_undo(&label));
}

TEST_F(ImageImportTest, LengthenIsOneUndoableEventInTheCallersStep) {
    harness.ui().queue_alert_answer(1);
    // The delegate changes the length from 100 to 120 but leaves the undo step open, so the
    // caller's label covers it and a single undo takes it back.
    delegate()->images_beyond_scene_end(sheet(), 120, 3);
    EXPECT_EQ(sheet()->inq_scene_length(), 120);
    // The image node's step closes it (as adding the node does).
    ui_scene->end_change("Add Node");
    KRVString label;
    ASSERT_TRUE(ui_scene->can_undo(&label));
    EXPECT_EQ(label.str(), "Add Node");
    ui_scene->undo();
    EXPECT_EQ(sheet()->inq_scene_length(), 100);
    ui_scene->redo();
    EXPECT_EQ(sheet()->inq_scene_length(), 120);
}

}  // namespace
