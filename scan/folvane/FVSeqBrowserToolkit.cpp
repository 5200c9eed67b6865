#include "scan/folvane/FVSeqBrowserToolkit.h"

#include "platform/panelkit/KRVKeyEvent.h"
#include "scan/folvane/FVApp_PBC.h"

FVSeqBrowserToolkit::FVSeqBrowserToolkit(std::function<void()> selection_changed, FVApp_PBC* app)
    : m_selection_changed(std::move(selection_changed)), m_app(app) {}

FVSeqBrowserToolkit::~FVSeqBrowserToolkit() = default;

void FVSeqBrowserToolkit::mouse_down(const KRVMouseEvent* event) {
    SeqBrowserToolkit::mouse_down(event);
    if (m_selection_changed) {
        m_selection_changed();
    }
}

bool FVSeqBrowserToolkit::handle_keydown(const KRVKeyEvent* event) {
    if (event != nullptr && m_app != nullptr) {
        const int code = event->inq_key_code();
        const bool insertion = code == KRVKeyEvent::KeyInsert;
        const bool deletion = code == KRVKeyEvent::KeyDelete || code == KRVKeyEvent::KeyBackspace;
        if ((insertion || deletion) && m_app->browser_key(insertion)) {
            return true;
        }
    }
    const bool taken = SeqBrowserToolkit::handle_keydown(event);
    if (taken && m_selection_changed) {
        m_selection_changed();
    }
    return taken;
}
