#pragma once
// DWRenderWorker: evaluates the compositing graph below one node on a
// background thread of its own for the drawing window.
//
// The user-interface thread sets a request, schedules it, polls the status
// and takes the pixmap; it touches the evaluation (set_request, take_pixmap,
// inq_image_box, destruction) only while the status is 0, 1, 4 or 5, which
// BackgroundWorker guarantees to be the worker thread's idle states. The
// worker thread runs only the evaluation's generated passes with the abort
// panel, so an abort ends the job after the running node operation.

#include <memory>

#include "drawwindow/DWRenderAbortPanel.h"
#include "drawwindow/DWRenderRequest.h"
#include "platform/krvlib/BackgroundWorker.h"
#include "platform/krvlib/IntBBox.h"

class CNode;
class GraphExec;
class GraphExecReporter;
class KRVPixmap;

class DWRenderWorker : public BackgroundWorker {
  public:
    // Builds the evaluation of node's output channel for image data;
    // temporarily disabled nodes stay disabled. The reporter (not owned, may
    // be null) must outlive the worker.
    DWRenderWorker(GraphExecReporter* reporter, CNode* node, int channel);
    // Stops the thread first (an aborted job ends at once, a running one
    // after its node operation), then deletes the evaluation.
    ~DWRenderWorker() override;

    // Only while idle (status 0, 1, 4 or 5): false, changing nothing,
    // otherwise. Runs the request pass on the calling thread.
    bool set_request(const DWRenderRequest& request);
    // The finished image (the caller owns it); null when there is none or the
    // worker is not idle. Taking twice after one request writes
    // "Read Pixmap Twice\n" to the error stream and takes what the root data
    // then holds.
    KRVPixmap* take_pixmap();
    // The image's box in window pixels, y upwards; empty while not idle.
    IntBBox inq_image_box() const;
    // Starts the job at once; false while one is under way.
    bool schedule() { return BackgroundWorker::schedule(0); }
    GraphExec* inq_exec() const { return m_exec.get(); }
    bool inq_is_idle() const;

  protected:
    void work() override;

  private:
    std::unique_ptr<GraphExec> m_exec;
    std::unique_ptr<DWRenderAbortPanel> m_panel;
    GraphExecReporter* m_reporter;
    bool m_pixmap_taken = false;
};
