/*
 * Turns a dropped text into a new node in the scene-graph window. drop checks the format, has
 * read_payload validate and split the text, looks the class up in the registry, wraps it in a
 * short-lived placeholder and hands that to the window with the drop point in canvas coordinates.
 * False means the payload was refused; true means the drop was dealt with, even if no node was
 * added.
 */
#include "compositor/ui/NodeDropTarget.h"

#include <memory>
#include <string>

#include "compositor/core/CNodeDescriptor.h"
#include "compositor/core/MacroStandInCNode.h"
#include "compositor/core/StandInCNode.h"
#include "compositor/ui/SceneGraphWindow.h"
#include "platform/krvlib/ClassManager.h"
#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "platform/panelkit/KRVAlertPanel.h"
#include "platform/panelkit/KRVApp_PBC.h"
#include "platform/panelkit/KRVDragPayload.h"

namespace {

// Decodes each sequence to its code point: the lead byte gives the length and top bits, and each
// following byte adds six bits. E2 82 AC starts as 2, becomes 0x82, then 0x20AC.
bool valid_utf8(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        int extra = 0;
        unsigned min = 0;
        unsigned code = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            min = 0x80;
            code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            min = 0x800;
            code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            min = 0x10000;
            code = c & 0x07;
        } else {
            return false;
        }
        // The last byte needed is at i + extra, so a sequence cut off by the end of the text is
        // refused before it is read.
        if (i + static_cast<size_t>(extra) >= s.size()) {
            return false;
        }
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            code = (code << 6) | (next & 0x3F);
        }
        // Refuses overlong forms (C0 80 decodes to 0, below 0x80), values past the Unicode range
        // and surrogates, which UTF-8 does not allow.
        if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        i += static_cast<size_t>(extra) + 1;
    }
    return true;
}

}  // namespace

NodeDropTarget::NodeDropTarget(SceneGraphWindow* window) : m_window(window) {}

NodeDropTarget::~NodeDropTarget() = default;

bool NodeDropTarget::accepts_format(const KRVString& name) const {
    return name == KRVString(format_name);
}

bool NodeDropTarget::read_payload(const KRVDragPayload& payload, KRVString& class_name,
                                  KRVString& path) {
    KRVString text;
    if (!payload.as_text(text, max_payload) || !valid_utf8(text.c_str())) {
        return false;
    }
    const std::string s = text.c_str();
    // "A B C" gives class "A" and path "B C". With no blank, or only a trailing one, the path is
    // empty.
    const size_t blank = s.find(' ');
    class_name = KRVString(s.substr(0, blank).c_str());
    path = KRVString(blank == std::string::npos ? "" : s.substr(blank + 1).c_str());
    return true;
}

bool NodeDropTarget::drop(const KRVDragPayload& payload, const Vector2& point) {
    if (!accepts_format(payload.inq_format())) {
        return false;
    }
    KRVString class_name;
    KRVString path;
    if (!read_payload(payload, class_name, path)) {
        return false;
    }
    ClassDescriptor* record = ClassManager::inq_main()->find_cd_for(class_name.c_str());
    // The cast gives null both for an unknown class and for one that is no node type, so one test
    // below covers both.
    auto* desc = dynamic_cast<CNodeDescriptor*>(record);
    // Hidden types have no panel entry (macros come as the hidden macro
    // type with their scene's path); a drop naming another comes from
    // elsewhere and would add what the user cannot add.
    const bool macro = desc != nullptr &&
                       KRVString(desc->inq_class_name()) == KRVString("CNodeUniversalMacro") &&
                       !path.is_null();
    if (desc == nullptr || (desc->inq_is_hidden() && !macro)) {
        ui_run_alert_panel("Dropped class not recognized", "Scene Graph Error");
        return true;
    }
    // Freed when drop returns, so the pointer passed to the window is good only during that call.
    std::unique_ptr<CNode> placeholder;
    if (path.is_null()) {
        placeholder = std::make_unique<StandInCNode>(desc);
    } else {
        placeholder = std::make_unique<MacroStandInCNode>(desc, path);
    }
    GraphicCanvas_PBC* canvas = m_window != nullptr ? m_window->get_canvas() : nullptr;
    if (canvas == nullptr) {
        return true;
    }
    // Flips y, which counts downward in the view: in a canvas 300 high, 40 becomes 260.
    const Vector2 at =
        canvas->screen2canvas(Vector2(point.x, canvas->inq_s_area().inq_height() - point.y));
    if (KRVApp_PBC::the_krv_app != nullptr) {
        KRVApp_PBC::the_krv_app->reset_drag_state();
    }
    m_window->add_node_from_descriptor(placeholder.get(), at);
    return true;
}
