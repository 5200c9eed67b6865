// The raster image node: columns and keys made from image files, the
// image-import delegate, and its stream forms.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "compositor/imagenodes/CNodeImageDLLInitialiser.h"
#include "compositor/imagenodes/CNodeRasterImage.h"
#include "compositor/imagenodes/CNodeRasterImageLoadDelegate.h"
#include "compositor/imagenodes/CNodeRasterImageOp.h"
#include "compositor/imagenodes/CNodeRostrum.h"
#include "compositor/imagenodes/KRVMissingImageError.h"
#include "compositor/imagenodes/tests/FamilyFixtures.h"
#include "platform/krvlib/KRVStringSet.h"
#include "tests/fixtures/OldNodeLayout.h"
#include "xsheet/model/BaseCellList.h"
#include "xsheet/model/Column.h"
#include "xsheet/model/KeyCell.h"
#include "xsheet/model/RasterSeqSubColumn.h"

namespace {

// Answers the files it is given and records what it is told; lengthens
// the scene when asked to.
class TestDelegate : public CNodeRasterImageLoadDelegate {
  public:
    // Notes what it was asked, then answers with a newly allocated set that it does not keep, so
    // the set passes to the caller. Null means that nothing was chosen.
    KRVStringSet* inq_image_files(const KRVStringSet& extensions, int flag) override {
        asked_extensions = extensions.count();
        asked_flag = flag;
        if (files.empty()) {
            return nullptr;
        }
        auto* set = new KRVStringSet();
        for (const std::string& f : files) {
            set->add(KRVString(f));
        }
        return set;
    }
    // Lengthening happens inside the call, so the node code can see the new scene length when it
    // goes on to place its keys.
    void images_beyond_scene_end(XSheet* sheet, int last_number, int count) override {
        told.push_back({last_number, count});
        if (lengthen) {
            sheet->set_length(last_number);
        }
    }
    std::vector<std::string> files;
    // One entry per announcement: the highest file number, then how many files lie beyond the
    // scene end.
    std::vector<std::pair<int, int>> told;
    bool lengthen = false;
    int asked_extensions = 0;
    int asked_flag = 0;
};

class RasterImages : public ::testing::Test, public FamilyScene {
  protected:
    void SetUp() override { CNodeImageDLLInitialiser::set_delegate(&delegate); }
    // The delegate is a member of the fixture and dies with it, so the global pointer must be
    // cleared after each test.
    void TearDown() override { CNodeImageDLLInitialiser::set_delegate(nullptr); }

    // Creates a node as if the user had picked these files. With join the node is initialised and
    // added to the graph, which then looks after it; without join the caller owns it and must do
    // both steps itself.
    CNodeRasterImage* make(std::vector<std::string> files, bool join = true) {
        delegate.files = std::move(files);
        bool more = true;
        CNode* node = CNodeRasterImage::new_node_s(&graph, &more);
        EXPECT_FALSE(more);
        // The cast passes null through, so the case where no node is made reaches the caller as
        // null.
        auto* raster = dynamic_cast<CNodeRasterImage*>(node);
        if (raster != nullptr && join) {
            raster->init();
            raster->add_to_graph(&graph);
        }
        return raster;
    }
    // Walks the linked key cells in their stored order, so a comparison with the result checks the
    // order of the keys as well as their numbers.
    static std::vector<int> key_frames(CNodeRasterImage* node) {
        std::vector<int> frames;
        for (BaseCell* c = node->inq_raster_column()->inq_key_cell_list()->inq_first_cell();
             c != nullptr; c = c->inq_next()) {
            frames.push_back(c->inq_number());
        }
        return frames;
    }
    TestDelegate delegate;
};

TEST_F(RasterImages, OneFileNamesTheColumnAndKeysFrameOne) {
    CNodeRasterImage* node = make({"/shots/sc1/scene_0042.tif"});
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(delegate.asked_flag, 1);
    EXPECT_GT(delegate.asked_extensions, 0);
    // A single file names the node after itself, without folder or extension.
    EXPECT_EQ(node->inq_name().str(), "scene_0042");
    ASSERT_NE(node->inq_raster_column(), nullptr);
    EXPECT_EQ(node->inq_raster_column()->inq_header_text()->str(), "BG/OL");
    // A lone file is keyed at frame 1 whatever its number, here 42.
    EXPECT_EQ(key_frames(node), std::vector<int>{1});
    EXPECT_EQ(node->inq_filename(1).str(), "/shots/sc1/scene_0042.tif");
    EXPECT_EQ(node->inq_path().str(), "/shots/sc1/scene_0042.tif");
    EXPECT_EQ(node->inq_n_input_channels(), 0);
    EXPECT_EQ(node->inq_n_output_channels(), 1);
    EXPECT_TRUE(node->inq_is_source_image_node());
    EXPECT_TRUE(node->inq_is_lb_source_image_node());
    // 42 lies beyond the 24 frames of the scene: announced, yet keyed at 1.
    ASSERT_EQ(delegate.told.size(), 1u);
    EXPECT_EQ(delegate.told[0], std::make_pair(42, 1));
}

TEST_F(RasterImages, SeveralFilesKeyByTheirNumbersNeverBackwards) {
    CNodeRasterImage* node = make({"/shots/pan/a1.tif", "/shots/pan/a3.tif", "/shots/pan/a2.tif"});
    ASSERT_NE(node, nullptr);
    // With several files the node takes the name of their folder.
    EXPECT_EQ(node->inq_name().str(), "pan");
    // Files keep the order in which they were given. The first two go to 1 and 3; the third has
    // number 2, which would step back, so it takes the next free frame, 4.
    EXPECT_EQ(key_frames(node), (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(node->inq_filename(4).str(), "/shots/pan/a2.tif");
    // Frame 2 has no key and shows the image of the key before it.
    EXPECT_EQ(node->inq_filename(2).str(), "/shots/pan/a1.tif");

    CNodeRasterImage* plain = make({"/shots/bg/bg.tif", "/shots/bg/ol.tif"});
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->inq_name().str(), "bg");
    // Names without a number simply take the next frame, starting at 1.
    EXPECT_EQ(key_frames(plain), (std::vector<int>{1, 2}));
}

TEST_F(RasterImages, NumbersComeFromTheEndOfTheName) {
    struct Case {
        const char* path;
        int number;
    };
    // Leading zeros do not count, so 0007 gives 7. A letter after the digits is accepted in "shot
    // 12b" but not in plain "12b", which gives 0 just like a name without digits. A run of digits
    // too long for an int stops at 2147483647 instead of overflowing.
    for (const Case& c : {Case{"/a/0007.tif", 7}, Case{"/a/shot 12b.tif", 12},
                          Case{"/a/12b.tif", 0}, Case{"/a/a1.tif", 1}, Case{"/a/bg.tif", 0},
                          Case{"/a/x99999999999999999999.tif", 2147483647}}) {
        EXPECT_EQ(CNodeRasterImage::inq_path_number(KRVString(c.path)), c.number) << c.path;
    }
}

TEST_F(RasterImages, FilesBeyondTheSceneEndAreAnnouncedFirst) {
    sheet.set_length(5);
    // Left out of the graph so that the keys can be seen before the sheet's length cuts them. The
    // test owns the node until then.
    std::unique_ptr<CNodeRasterImage> node(make({"/s/f4.tif", "/s/f6.tif", "/s/f8.tif"}, false));
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(delegate.told.size(), 1u);
    // Files 6 and 8 lie beyond frame 5, hence a count of 2 with 8 as the last number.
    EXPECT_EQ(delegate.told[0], std::make_pair(8, 2));
    // The scene was not lengthened, so numbers past its end are not used: after 4, the other two
    // files take the next frames, 5 and 6.
    EXPECT_EQ(key_frames(node.get()), (std::vector<int>{4, 5, 6}));
    // Joining the sheet of 5 frames cuts the key beyond its end.
    node->init();
    node->add_to_graph(&graph);
    // The graph holds the node now, so release gives up the test's ownership and avoids a second
    // delete.
    EXPECT_EQ(key_frames(node.release()), (std::vector<int>{4, 5}));

    delegate.told.clear();
    // Now the delegate sets the length to 8 during the announcement, and each file gets the frame
    // of its own number.
    delegate.lengthen = true;
    CNodeRasterImage* longer = make({"/t/f4.tif", "/t/f6.tif", "/t/f8.tif"});
    ASSERT_NE(longer, nullptr);
    EXPECT_EQ(sheet.inq_scene_length(), 8);
    EXPECT_EQ(key_frames(longer), (std::vector<int>{4, 6, 8}));
}

TEST_F(RasterImages, NoDelegateOrNoChoiceMakesNoNode) {
    // An empty list makes the delegate return null, which must give no node rather than one
    // without keys.
    EXPECT_EQ(make({}), nullptr);
    // With no delegate there is nobody to ask, and creation has to end quietly, still setting more
    // to false.
    CNodeImageDLLInitialiser::set_delegate(nullptr);
    bool more = true;
    EXPECT_EQ(CNodeRasterImage::new_node_s(&graph, &more), nullptr);
    EXPECT_FALSE(more);
}

TEST_F(RasterImages, FramesWithoutAnImageGiveNothing) {
    CNodeRasterImage* node = make({"/s/f3.tif"});
    ASSERT_NE(node, nullptr);
    // Frame 1 has a key and a file name but no image behind it. An id of -1 says so, and the
    // bounding box is empty to match.
    EXPECT_EQ(node->inq_mipmap_id(1, 8), -1);
    EXPECT_TRUE(node->inq_bounding_box(1).is_empty());
    EXPECT_TRUE(node->inq_node_transform(1).is_identity());
    // Frame 0 comes before the first key, so there is not even a file to name.
    EXPECT_EQ(node->inq_filename(0).str(), "None");
    EXPECT_EQ(node->inq_mipmap_id(0, 16), -1);
    connect(node, root);
    GraphExec exec(100, root, 0);
    CDataImage* out = render(exec, IntBBox(IntVector2(0, 0), IntVector2(4, 4)), 1);
    // A missing image must not stop the render: the result is an empty box and no pixmap.
    EXPECT_TRUE(out->inq_image_ibbox_v().is_empty());
    EXPECT_EQ(out->extract_pixmap(), nullptr);
    auto* op = dynamic_cast<CNodeRasterImageOp*>(exec.inq_ops()[0]);
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->inq_image_id(), -1);
}

TEST_F(RasterImages, CopiesFindTheirOwnTrack) {
    CNodeRasterImage* node = make({"/s/f3.tif"});
    ASSERT_NE(node, nullptr);
    // The copy never joins the graph, so the test frees it.
    std::unique_ptr<CNodeRasterImage> copy(static_cast<CNodeRasterImage*>(node->clone()));
    ASSERT_NE(copy->inq_raster_column(), nullptr);
    // Sharing the column would let edits to one node change the other, so the copy must point at
    // its own, already filled with the same file.
    EXPECT_NE(copy->inq_raster_column(), node->inq_raster_column());
    EXPECT_EQ(copy->inq_filename(1).str(), "/s/f3.tif");
}

// The DWNode part of an older layout, then the legacy path.
class OldRasterWriter : public OldNodeWriter {
  public:
    OldRasterWriter(const ClassDescriptor* cd, int version, int longs, const char* path)
        : OldNodeWriter(cd, version, longs), m_path(path) {}
    // Adds the path behind the common node part, without a class header.
    void write_extra(KRVOStream& os) override { os.insert_without_class_hdr(&m_path); }

  private:
    KRVString m_path;
};

TEST_F(RasterImages, OlderStreamsAndOldScenePaths) {
    // Up to version 92 one long follows the node part, 93 and 94 have two, and from 95 there are
    // none. The cases 92 and 93, and 94 and 95, sit on either side of those changes.
    for (auto [version, longs] : {std::pair{90, 1}, std::pair{92, 1}, std::pair{93, 2},
                                  std::pair{94, 2}, std::pair{95, 0}, std::pair{150, 0}}) {
        SCOPED_TRACE(version);
        OldRasterWriter writer(marked_descriptor<CNodeRasterImage>("OldRaster"), version, longs,
                               "");
        auto node = read_old_layout<CNodeRasterImage>(writer, version);
        ASSERT_NE(node, nullptr);
        // The marker is read correctly only if the node consumed exactly its own longs and the
        // path, neither more nor less.
        EXPECT_EQ(node->marker, old_layout_marker);
        EXPECT_TRUE(node->inq_legacy_path().is_null());
    }
    OldRasterWriter pr1(marked_descriptor<CNodeRasterImage>("OldRaster"), 150, 0, "/old/bg.pic");
    auto node = read_old_layout<CNodeRasterImage>(pr1, 150);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->inq_legacy_path().str(), "/old/bg.pic");
    ::testing::internal::CaptureStderr();
    // Reading alone only stores the old path. The complaint comes when the load is completed, so
    // just that step is captured.
    node->load_finished_with_abort();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("This version of Orvane can't load PR1 scenes\n"), std::string::npos);
    // The node stays without a column, and the queries below must answer with their defaults
    // instead of following the null pointer.
    EXPECT_EQ(node->inq_raster_column(), nullptr);
    EXPECT_EQ(node->inq_filename(1).str(), "None");
    EXPECT_EQ(node->inq_path().str(), "");
    EXPECT_EQ(node->inq_mipmap_id(1, 8), -1);
}

}  // namespace

namespace {

TEST(MissingImageError, NamesTheImageAndWhyItCouldNotBeRead) {
    struct Case {
        // Held by value, so the loop calls the error's own methods directly and only the clone
        // goes through the base class.
        KRVMissingImageError error;
        const char* description;
    };
    const Case cases[] = {
        {KRVMissingImageError(KRVString("bg_0001.tif")), "Failed to find image bg_0001.tif"},
        {KRVMissingImageError(KRVString("bg_0001.tif"), KRVString("cut short")),
         "Could not read 'bg_0001.tif': cut short"},
    };
    for (const Case& c : cases) {
        // Both ways of constructing the error, with and without a reason, share the same two
        // numbers, and only the description tells them apart.
        EXPECT_EQ(c.error.inq_code(), 100);
        EXPECT_EQ(c.error.inq_second_value(), 200);
        EXPECT_EQ(c.error.inq_description().str(), c.description);
        // clone returns a base pointer owned by the caller. The cast shows that the copy kept its
        // derived class, and the description that it kept its text.
        std::unique_ptr<KRVError> copy(c.error.clone());
        ASSERT_NE(dynamic_cast<KRVMissingImageError*>(copy.get()), nullptr);
        EXPECT_EQ(copy->inq_description().str(), c.description);
    }
}

}  // namespace
