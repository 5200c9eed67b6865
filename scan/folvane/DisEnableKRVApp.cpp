/*
 * Switches the main frame's input off for the length of one request; the m_disabled flag pairs
 * each disable with one enable, and the destructor gives back what is still held.
 */
#include "scan/folvane/DisEnableKRVApp.h"

#include "platform/panelkit/KRVApp_qt.h"
#include "platform/panelkit/KRVMainFrame_qt.h"

DisEnableKRVApp::DisEnableKRVApp(KRVApp* app) : m_app(app) {}

DisEnableKRVApp::~DisEnableKRVApp() {
    // Never leave the program without input when a request is cut short.
    if (m_disabled) {
        enable();
    }
}

bool DisEnableKRVApp::disable() {
    if (m_disabled) {
        return false;
    }
    // The flag is set even without a main frame, so requests still exclude each other.
    m_disabled = true;
    if (m_app != nullptr && m_app->inq_main_frame() != nullptr) {
        m_app->inq_main_frame()->setEnabled(false);
    }
    return true;
}

bool DisEnableKRVApp::enable() {
    if (!m_disabled) {
        return false;
    }
    m_disabled = false;
    if (m_app != nullptr && m_app->inq_main_frame() != nullptr) {
        m_app->inq_main_frame()->setEnabled(true);
    }
    return true;
}
