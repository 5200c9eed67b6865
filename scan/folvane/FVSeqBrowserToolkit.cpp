/*
 * Sorts clicks in the browser into picture clicks and name clicks, and offers the insertion and
 * deletion keys to the application before the base toolkit sees them. In both handlers the base
 * toolkit acts first and the callback runs after it, so the receiver reads a canvas selection that
 * is already up to date.
 */
#include "scan/folvane/FVSeqBrowserToolkit.h"

#include "platform/panelkit/KRVKeyEvent.h"
#include "platform/panelkit/KRVMouseEvent.h"
#include "platform/pgfvui/SeqBrowserCanvas_PBC.h"
#include "scan/folvane/FVApp_PBC.h"

FVSeqBrowserToolkit::FVSeqBrowserToolkit(std::function<void(Kind)> selection_changed,
                                         FVApp_PBC* app)
    : m_selection_changed(std::move(selection_changed)), m_app(app) {}

FVSeqBrowserToolkit::~FVSeqBrowserToolkit() = default;

void FVSeqBrowserToolkit::mouse_down(const KRVMouseEvent* event) {
    Kind kind = Kind::images;
    // The click is tested against the name areas before the base class handles it. A null event,
    // no browser, or a point on no cell leaves the kind at images.
    if (SeqBrowserCanvas_PBC* b = inq_browser(); b != nullptr && event != nullptr) {
        const int pos = b->position_at(event->inq_location());
        if (pos >= 0 && b->inq_name_area(pos).is_inside(event->inq_location())) {
            kind = Kind::names;
        }
    }
    SeqBrowserToolkit::mouse_down(event);
    if (m_selection_changed) {
        m_selection_changed(kind);
    }
}

bool FVSeqBrowserToolkit::handle_keydown(const KRVKeyEvent* event) {
    if (event != nullptr && m_app != nullptr) {
        const int code = event->inq_key_code();
        const bool insertion = code == KRVKeyEvent::KeyInsert;
        // The keypad's Delete (its decimal key with Num Lock off) deletes too.
        const bool deletion = code == KRVKeyEvent::KeyDelete || code == KRVKeyEvent::KeyBackspace ||
                              code == KRVKeyEvent::KeyPadDecimal;
        // A key browser_key takes ends here, with no selection callback.
        if ((insertion || deletion) && m_app->browser_key(insertion)) {
            return true;
        }
    }
    const bool taken = SeqBrowserToolkit::handle_keydown(event);
    if (taken && m_selection_changed) {
        m_selection_changed(Kind::same);
    }
    return taken;
}
