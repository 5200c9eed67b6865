// The image-import delegate: installed at start-up, choosing image files
// through the "Import Image" panel, and the question about images numbered
// beyond the scene's end.

#include <gtest/gtest.h>

#include <QImage>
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
#include "scene/KRVScene.h"
#include "tests/fixtures/ScratchFolder.h"
#include "xsheet/model/XSheet.h"

using namespace orvanetest;

namespace {

class ImageImportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(harness.start(app));
        app.new_scene();
        ui_scene = app.inq_current_ui_scene();
        ASSERT_NE(ui_scene, nullptr);
    }

    std::string write_png(const std::string& name) {
        const std::string path = scratch / name;
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(Qt::red);
        EXPECT_TRUE(image.save(QString::fromStdString(path), "PNG"));
        return path;
    }
    std::string write_text(const std::string& name) {
        const std::string path = scratch / name;
        write_text_file(path, "not a picture\n");
        return path;
    }
    XSheet* sheet() const { return ui_scene->inq_scene()->inq_xsheet(); }
    ImageImportDelegate* delegate() const {
        return dynamic_cast<ImageImportDelegate*>(CNodeImageDLLInitialiser::inq_ui_delegate());
    }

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
    std::unique_ptr<KRVStringSet> files(delegate()->inq_image_files(extensions, 1));

    const auto& asked = harness.ui().inq_questions();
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

TEST_F(ImageImportTest, NothingIsImportedWhenThePanelIsCancelledOrNoImageIsLeft) {
    KRVStringSet extensions;
    extensions.add("png");
    harness.ui().queue_open_answer(std::nullopt);
    EXPECT_EQ(delegate()->inq_image_files(extensions, 1), nullptr);
    EXPECT_EQ(harness.ui().inq_questions().size(), 1u);

    harness.ui().queue_open_answer(
        std::vector<KRVString>{KRVString(write_text("x.png")), KRVString(scratch / "missing.png")});
    EXPECT_EQ(delegate()->inq_image_files(extensions, 1), nullptr);
    EXPECT_EQ(harness.ui().inq_questions().size(), 4u);
}

TEST_F(ImageImportTest, TheQuestionSpeaksOfOneImageOrOfSeveral) {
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
