/*
 * Gives the neutral answers of a submitter whose subclass overrides nothing, and finds the one
 * submitter the process uses. The lookup walks the class registry for a suitable descriptor, lets
 * that descriptor make the object and keeps the pointer in a static, which later calls return
 * without another search.
 */
#include "batch/BatchRenderSubmit.h"

#include <memory>

#include "batch/BatchRenderSubmitDescriptor.h"
#include "platform/jobqueue/BatchManager.h"
#include "platform/krvlib/ClassIterator.h"
#include "platform/krvlib/KRVTextOStream.h"

KRV_DEFINE_ABSTRACT_PERSISTENT(BatchRenderSubmit, "KRVObject", -1)

BatchRenderSubmit* BatchRenderSubmit::our_batch_render_submit = nullptr;

BatchRenderSubmit::BatchRenderSubmit() = default;

BatchRenderSubmit::BatchRenderSubmit(KRVIStream& is) : KRVObject(is) {}

BatchRenderSubmit::~BatchRenderSubmit() {
    // Destroying an instance other than the cached one leaves the cache alone. Once the cached one
    // goes, the next lookup searches again instead of returning a dangling pointer.
    if (our_batch_render_submit == this) {
        our_batch_render_submit = nullptr;
    }
}

void BatchRenderSubmit::storer(KRVOStream& os) {
    KRVObject::storer(os);
}

bool BatchRenderSubmit::submit_render_job(const KRVString&, const BatchSceneInfo&) {
    cerrp << "BatchRenderSubmit::submit_render_job called on base-class\n";
    return false;
}

KRVString BatchRenderSubmit::inq_frames_folder(const KRVString&) {
    return KRVString();
}

KRVString BatchRenderSubmit::inq_report_path(const KRVString&) {
    return KRVString();
}

BatchRenderSubmit::JobState BatchRenderSubmit::inq_job_state(const KRVString&) {
    return job_unknown;
}

bool BatchRenderSubmit::inq_frame_size(const KRVString&, int*, int*) {
    return false;
}

BatchManager* BatchRenderSubmit::inq_batch_manager() {
    return BatchManager::inq_batch_manager();
}

BatchRenderSubmit* BatchRenderSubmit::inq_batch_render_submit() {
    if (our_batch_render_submit != nullptr) {
        return our_batch_render_submit;
    }
    std::unique_ptr<ClassIterator> it(ClassManager::inq_main()->new_iterator());
    while (ClassDescriptor* cd = it->next()) {
        // cd describes a registered class, while own describes the class of cd itself. Testing own
        // is what makes the static_cast below valid.
        const ClassDescriptor* own = cd->inq_class_descriptor();
        if (own != nullptr && own->is_subclass_of("BatchRenderSubmitDescriptor")) {
            our_batch_render_submit =
                static_cast<BatchRenderSubmitDescriptor*>(cd)->new_batchrendersubmit();
            break;
        }
    }
    return our_batch_render_submit;
}
