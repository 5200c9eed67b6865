/*
 * Runs one graph evaluation in two halves: set_request fills the root data and makes the request
 * pass on the calling thread, then work generates the data on the worker thread. take_pixmap and
 * inq_image_box read the result from that same root data. No lock guards the evaluation here; the
 * idle check in each of these calls keeps the two threads apart.
 */
#include "drawwindow/DWRenderWorker.h"

#include <functional>
#include <utility>

#include "compositor/core/CDataImage.h"
#include "compositor/core/GraphExec.h"
#include "compositor/core/OrvaneRenderModes.h"
#include "platform/krvlib/KRVTextOStream.h"
#include "platform/rasterkit/ImageReaderProcess.h"
#include "platform/rasterkit/KRVPixmap.h"

namespace {

constexpr int k_image_data = 100;

// For the length of a job, an abort also gives up an image read the job
// waits on: a reader that does not answer would otherwise hold the job,
// and the window's commands that wait for it to be idle, up to a minute.
class AbandonReadsOnAbort {
  public:
    // work holds this object as a local, so the check, which calls back into the worker, is
    // removed however generate_data is left. Copying is forbidden because a copy's destructor
    // would remove the check early.
    explicit AbandonReadsOnAbort(std::function<bool()> aborted) {
        ImageReaderProcess::set_thread_abandon_check(std::move(aborted));
    }
    ~AbandonReadsOnAbort() { ImageReaderProcess::set_thread_abandon_check({}); }
    AbandonReadsOnAbort(const AbandonReadsOnAbort&) = delete;
    AbandonReadsOnAbort& operator=(const AbandonReadsOnAbort&) = delete;
};

}  // namespace

DWRenderWorker::DWRenderWorker(GraphExecReporter* reporter, CNode* node, int channel)
    : m_exec(std::make_unique<GraphExec>(k_image_data, node, channel)),
      m_panel(std::make_unique<DWRenderAbortPanel>(this)),
      m_reporter(reporter) {
    m_exec->set_ignore_temp_disable(false);
    if (m_reporter != nullptr) {
        m_exec->register_reporter(m_reporter);
    }
}

DWRenderWorker::~DWRenderWorker() {
    // No job may run while the evaluation goes.
    stop_worker();
    // Detached only once the thread has stopped, since a running evaluation may still report.
    // m_exec itself goes afterwards, with the other members.
    if (m_reporter != nullptr) {
        m_exec->unregister_reporter(m_reporter);
    }
}

bool DWRenderWorker::inq_is_idle() const {
    // A requested abort still counts as busy, because the job runs on until its current node
    // operation ends.
    const int status = inq_status_safe();
    return status != k_status_working && status != k_status_abort_requested;
}

bool DWRenderWorker::set_request(const DWRenderRequest& r) {
    if (!inq_is_idle()) {
        return false;
    }
    m_pixmap_taken = false;
    m_exec->set_is_restricted(r.restricted);
    // Missing settings or filters turned off count as fast too. With a quality setting of 3, a
    // request that is not interactive passes 3 when filters run and 1 when they do not.
    const bool fast = r.interactive || r.params == nullptr || !r.params->inq_run_filters();
    m_exec->set_is_interactive(fast);
    if (auto* data = dynamic_cast<CDataRender*>(m_exec->inq_root_data())) {
        data->reset_data();
        const bool colour = r.params == nullptr || r.params->inq_is_colour();
        const bool deep = r.params != nullptr && r.params->inq_is_16_bps();
        const int quality = fast || r.params == nullptr ? 1 : r.params->inq_quality();
        data->set_request_data(r.frame, colour, deep, quality, r.transform, r.rectangle);
        const int pg = fast || r.params == nullptr ? 1 : (r.params->inq_pg_quality() ? 1 : 0);
        data->set_pigmora_quality(pg);
    }
    m_exec->set_interactive_node(r.interactive_node);
    if (r.disabled != nullptr && r.disabled_count > 0) {
        m_exec->set_disabled_nodes(r.disabled, r.disabled_count);
    } else {
        // Without this, the labels of an earlier request would stay disabled.
        m_exec->clear_disabled_nodes();
    }
    // Comes last so that the request pass works from this request's root data, flags and disabled
    // nodes, not from those of the one before.
    m_exec->setup_data();
    return true;
}

KRVPixmap* DWRenderWorker::take_pixmap() {
    if (!inq_is_idle()) {
        return nullptr;
    }
    if (m_pixmap_taken) {
        cerrp << "Read Pixmap Twice\n";
    }
    // Only an accepted set_request resets this flag, so a second take is noticed even when the
    // first gave null.
    m_pixmap_taken = true;
    auto* data = dynamic_cast<CDataImage*>(m_exec->inq_root_data());
    return data != nullptr ? data->extract_pixmap() : nullptr;
}

IntBBox DWRenderWorker::inq_image_box() const {
    auto* data = dynamic_cast<CDataRender*>(m_exec->inq_root_data());
    if (!inq_is_idle() || data == nullptr) {
        return IntBBox();
    }
    return data->inq_image_ibbox_v();
}

void DWRenderWorker::work() {
    const AbandonReadsOnAbort abandon([this] { return inq_abort_requested(); });
    m_exec->generate_data(m_panel.get());
}
