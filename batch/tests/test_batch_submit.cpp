// The batch-render interface: job descriptions and finding the submitter
// that a plug-in registered.

#include <gtest/gtest.h>

#include <memory>

#include "batch/BatchRenderSubmit.h"
#include "batch/BatchRenderSubmitDescriptor.h"
#include "batch/BatchSceneInfo.h"
#include "platform/krvlib/BinOStream.h"
#include "platform/krvlib/ClassManager.h"
#include "platform/krvlib/KRVIStream.h"

namespace {

// Exercises the batch-render classes through their public calls: the three ranges of a
// BatchSceneInfo, the search behind inq_batch_render_submit, and descriptors that pass through a
// stream. Constructing a BatchRenderSubmitDescriptor on the main ClassManager is enough to
// register it, and it drops out of the search when it goes out of scope. The submitter that a
// search finds is remembered between calls, so the search test deletes each one it gets and leaves
// nothing for later tests.
struct Ranges {
    int frame[2], selected[2], key[2];
};

Ranges ranges_of(const BatchSceneInfo& info) {
    Ranges r{};
    info.inq_frame_range(&r.frame[0], &r.frame[1]);
    info.inq_selected_range(&r.selected[0], &r.selected[1]);
    info.inq_key_range(&r.key[0], &r.key[1]);
    return r;
}

// A submitter that records what it was given.
class RecordingSubmit : public BatchRenderSubmit {
  public:
    bool submit_render_job(const KRVString& path, const BatchSceneInfo&) override {
        last_path = path;
        return true;
    }
    KRVString last_path;
    // Counts factory calls, not living objects, so deleting a submitter does not lower it. Nothing
    // resets it: the 0, 1 and 2 expected below hold only while no other test runs make_recording.
    static int made;
};
int RecordingSubmit::made = 0;

BatchRenderSubmit* make_recording() {
    ++RecordingSubmit::made;
    return new RecordingSubmit;
}
// A factory that exists but yields nothing, unlike the null factory pointer of the last test.
BatchRenderSubmit* make_nothing() {
    return nullptr;
}

}  // namespace

TEST(BatchSceneInfo, RangesStartTogetherAndChangeOneAtATime) {
    BatchSceneInfo info(KRVString("/scenes/a.scene"), 1, 100);
    Ranges r = ranges_of(info);
    for (const int* range : {r.frame, r.selected, r.key}) {
        EXPECT_EQ(range[0], 1);
        EXPECT_EQ(range[1], 100);
    }
    EXPECT_DOUBLE_EQ(info.inq_camera_aspect_ratio(), 1.68);
    info.set_key_range(10, 20);
    r = ranges_of(info);
    EXPECT_EQ(r.key[0], 10);
    EXPECT_EQ(r.key[1], 20);
    // One end of each untouched range is enough to show that set_key_range wrote only its own
    // pair.
    EXPECT_EQ(r.frame[0], 1);
    EXPECT_EQ(r.selected[1], 100);
}

TEST(BatchSceneInfo, StreamKeepsRatioAndRangesButNotThePath) {
    BatchSceneInfo info(KRVString("/scenes/a.scene"), 3, 40);
    info.set_camera_aspect_ratio(1.85);
    // Each end gets a different number, so a range read back into the wrong place would show.
    info.set_selected_range(5, 6);
    info.set_key_range(7, 8);
    BinOStream os;
    os.insert_with_class_hdr(&info);
    KRVIStream is(os.inq_bytes());
    std::unique_ptr<BatchSceneInfo> back(BatchSceneInfo::read_owned_from(is));
    // Must be an ASSERT, because the lines after it dereference back.
    ASSERT_NE(back, nullptr) << is.inq_error_message();
    EXPECT_TRUE(back->inq_scene_path().is_null());
    EXPECT_DOUBLE_EQ(back->inq_camera_aspect_ratio(), 1.85);
    Ranges r = ranges_of(*back);
    EXPECT_EQ(r.frame[0], 3);
    EXPECT_EQ(r.frame[1], 40);
    EXPECT_EQ(r.selected[0], 5);
    EXPECT_EQ(r.key[1], 8);
}

TEST(BatchRenderSubmit, TheBaseRefusesWithAMessage) {
    // Overrides nothing, so the call lands in the base class's own submit_render_job.
    class Plain : public BatchRenderSubmit {};
    Plain plain;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(plain.submit_render_job(KRVString("x"), BatchSceneInfo(KRVString("x"), 1, 1)));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "BatchRenderSubmit::submit_render_job called on base-class\n");
}

TEST(BatchRenderSubmit, FirstRegisteredSubmitterWinsAndAFailedFactoryStopsTheSearch) {
    // Holds only while no submitter is registered. The later success also shows that an empty
    // search is not remembered.
    EXPECT_EQ(BatchRenderSubmit::inq_batch_render_submit(), nullptr);

    ClassManager* main = ClassManager::inq_main();
    {
        // The first descriptor's factory gives nothing: the second is not
        // tried, and nothing is remembered.
        BatchRenderSubmitDescriptor failing("FailingSubmit", "BatchRenderSubmit", nullptr, -1, main,
                                            &make_nothing);
        BatchRenderSubmitDescriptor working("WorkingSubmit", "BatchRenderSubmit", nullptr, -1, main,
                                            &make_recording);
        EXPECT_EQ(BatchRenderSubmit::inq_batch_render_submit(), nullptr);
        // The null result alone would not prove that the second factory was left alone; the count
        // does.
        EXPECT_EQ(RecordingSubmit::made, 0);
    }
    // The two descriptors of the block above are gone by now. Were they still registered,
    // FailingSubmit would come first and the search would give null again.
    BatchRenderSubmitDescriptor first("FirstSubmit", "BatchRenderSubmit", nullptr, -1, main,
                                      &make_recording);
    BatchRenderSubmitDescriptor second("SecondSubmit", "BatchRenderSubmit", nullptr, -1, main,
                                       &make_nothing);
    BatchRenderSubmit* submitter = BatchRenderSubmit::inq_batch_render_submit();
    ASSERT_NE(submitter, nullptr);
    EXPECT_EQ(RecordingSubmit::made, 1);
    // Made once and kept.
    EXPECT_EQ(BatchRenderSubmit::inq_batch_render_submit(), submitter);
    EXPECT_EQ(RecordingSubmit::made, 1);
    EXPECT_TRUE(submitter->submit_render_job(
        KRVString("/tmp/scratch.scene"), BatchSceneInfo(KRVString("/tmp/scratch.scene"), 1, 9)));
    // The cast is sound because make_recording is the only factory here that returns an object.
    EXPECT_EQ(static_cast<RecordingSubmit*>(submitter)->last_path, "/tmp/scratch.scene");
    // Deleting the submitter makes the next call look again.
    delete submitter;
    BatchRenderSubmit* again = BatchRenderSubmit::inq_batch_render_submit();
    ASSERT_NE(again, nullptr);
    // The count proves a new object was made; comparing pointers would not, since the allocator
    // may hand out the freed address again.
    EXPECT_EQ(RecordingSubmit::made, 2);
    delete again;
}

TEST(BatchRenderSubmit, AReadDescriptorWithoutItsPluginReportsTheMissingFactory) {
    BatchRenderSubmitDescriptor live("StoredSubmit", "BatchRenderSubmit", nullptr, -1, nullptr,
                                     &make_recording);
    BinOStream os;
    os.insert_with_class_hdr(&live);
    KRVIStream is(os.inq_bytes());
    std::unique_ptr<BatchRenderSubmitDescriptor> stored(
        BatchRenderSubmitDescriptor::read_owned_from(is));
    ASSERT_NE(stored, nullptr) << is.inq_error_message();
    // The name survives the stream but the function pointer does not, although live was given one.
    EXPECT_EQ(stored->inq_factory(), nullptr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(stored->new_batchrendersubmit(), nullptr);
    std::string err = testing::internal::GetCapturedStderr();
    // Searches for the message instead of comparing the whole text, so other output on stderr does
    // not fail the test.
    EXPECT_NE(err.find("Can not make new BatchRenderSubmit (null function): StoredSubmit.\n"),
              std::string::npos)
        << err;
}
