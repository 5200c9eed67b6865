#pragma once
// DWRenderAbortPanel: turns the render worker's abort status into the
// evaluation's user-abort query, so an evaluation stops at the next node
// operation after the drawing window aborts it.

#include "platform/krvlib/AbortPanel.h"

class DWRenderWorker;

class DWRenderAbortPanel : public AbortPanel {
  public:
    explicit DWRenderAbortPanel(const DWRenderWorker* worker) : m_worker(worker) {}
    ~DWRenderAbortPanel() override;

    // True while the worker's status is 3 (abort requested); safe from any
    // thread.
    bool inq_user_abort() override;

  private:
    const DWRenderWorker* m_worker;
};
