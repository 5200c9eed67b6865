/*
 * Turns what the evaluation reports into text that another thread can copy out. Both kinds of
 * report replace the status text, while errors also set the error text and may go on to the
 * console. The readers return copies made under the lock, so a later report cannot change a string
 * already handed out.
 */
#include "drawwindow/DWRenderReporter.h"

#include <memory>

#include "platform/krvlib/KRVConsole.h"
#include "platform/krvlib/KRVError.h"

DWRenderReporter::DWRenderReporter() = default;

DWRenderReporter::~DWRenderReporter() = default;

bool DWRenderReporter::signal_exception(KRVError* error) {
    if (error == nullptr) {
        return true;
    }
    const KRVString text = error->inq_description();
    bool told = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_text = text;
        m_error = text;
        // The second part of insert's result is false for a text already in the set, so told is
        // false at the first meeting and true from then on.
        told = !m_told.insert(text.str()).second;
    }
    // Every render of the window (the fast one and the full one, each frame
    // shown) meets the same damaged image again: its reason is written once.
    if (told) {
        delete error;
        return true;
    }
    // Called after the lock is released, so a slow console write does not hold up a thread reading
    // the texts.
    KRVConsole::inq_console()->report(error);
    return true;
}

void DWRenderReporter::report_status(KRVError* status) {
    std::unique_ptr<KRVError> owned(status);
    if (!owned) {
        return;
    }
    const KRVString text = owned->inq_description();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_text = text;
}

KRVString DWRenderReporter::inq_status_text() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_text;
}

void DWRenderReporter::clear_status_text() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_text = KRVString();
}

KRVString DWRenderReporter::inq_error_text() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_error;
}

void DWRenderReporter::clear_error_text() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_error = KRVString();
}
