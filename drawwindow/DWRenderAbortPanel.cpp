/*
 * Polls the worker's status for each abort query, and answers false without a worker.
 */
#include "drawwindow/DWRenderAbortPanel.h"

#include "drawwindow/DWRenderWorker.h"

DWRenderAbortPanel::~DWRenderAbortPanel() = default;

bool DWRenderAbortPanel::inq_user_abort() {
    return m_worker != nullptr &&
           m_worker->inq_status_safe() == BackgroundWorker::k_status_abort_requested;
}
