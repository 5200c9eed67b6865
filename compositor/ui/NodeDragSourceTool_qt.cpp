/*
 * Turns a mouse press on a panel entry into a drag. mouse_down finds the entry, has its text
 * built, picks a widget to drag from and runs the drag with that text. An empty text, from a press
 * on no entry or on one without a descriptor, starts nothing. The press leaves a mark that update
 * later clears.
 */
#include "compositor/ui/NodeDragSourceTool_qt.h"

#include "compositor/core/CNode.h"
#include "compositor/core/CNodeDescriptor.h"
#include "compositor/core/MacroStandInCNode.h"
#include "compositor/ui/DisplayCNode.h"
#include "compositor/ui/NodeDropTarget.h"
#include "platform/panelkit/GraphicCanvasHost.h"
#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "platform/panelkit/KRVApp_PBC.h"
#include "platform/panelkit/KRVDragPayload.h"
#include "platform/panelkit/KRVDragSource_qt.h"
#include "platform/panelkit/KRVMouseEvent.h"

NodeDragSourceTool::NodeDragSourceTool(int id, Toolkit_PBC* toolkit, QWidget* source)
    : GraphicTool(id, toolkit), m_source(source) {}

NodeDragSourceTool::~NodeDragSourceTool() = default;

CNode* NodeDragSourceTool::entry_at(GraphicCanvas_PBC* canvas, const Vector2& point) {
    if (canvas == nullptr) {
        return nullptr;
    }
    for (DisplayGraphic* g = canvas->inq_first_graphic(); g != nullptr; g = g->inq_next()) {
        auto* display = dynamic_cast<DisplayCNode*>(g);
        if (display != nullptr && display->inq_pick_priority(point) > 0) {
            return display->inq_node();
        }
    }
    return nullptr;
}

KRVString NodeDragSourceTool::payload_text(const CNode* entry) {
    const CNodeDescriptor* desc = entry != nullptr ? entry->inq_desc() : nullptr;
    if (desc == nullptr) {
        return KRVString();
    }
    std::string text = desc->inq_class_name();
    text += ' ';
    if (auto* macro = dynamic_cast<const MacroStandInCNode*>(entry)) {
        // The blank is already appended, so the compared name ends in one too. The path goes last
        // and may itself hold blanks, because the reader splits at the first blank only.
        if (text == "CNodeUniversalMacro ") {
            text += macro->inq_filename().c_str();
        }
    }
    return KRVString(text.c_str());
}

void NodeDragSourceTool::mouse_down(const KRVMouseEvent* event) {
    const int button = event->inq_button();
    if (button == KRVMouseEvent::LeftButton || button == KRVMouseEvent::RightButton) {
        CNode* entry = entry_at(inq_canvas(), event->inq_location());
        const KRVString text = payload_text(entry);
        GraphicCanvas_PBC* canvas = inq_canvas();
        // The cast gives null when the canvas has no partner or the partner is no widget; the
        // tool's own source then steps in, itself null once that widget is destroyed.
        QWidget* source =
            canvas != nullptr ? dynamic_cast<QWidget*>(canvas->inq_partner()) : nullptr;
        if (source == nullptr) {
            source = m_source.data();
        }
        if (!text.is_null() && source != nullptr) {
            KRVDragSource::run_drag(source,
                                    KRVDragPayload::from_text(NodeDropTarget::format_name, text));
        }
    }
    if (KRVApp_PBC::the_krv_app != nullptr) {
        KRVApp_PBC::the_krv_app->reset_drag_state();
    }
    // Set for every button, even when no drag ran, so update resets the drag state after any
    // press.
    m_dragged = true;
}

void NodeDragSourceTool::update() {
    if (m_dragged) {
        m_dragged = false;
        if (KRVApp_PBC::the_krv_app != nullptr) {
            KRVApp_PBC::the_krv_app->reset_drag_state();
        }
    }
}
