/*
 * Builds the tool bar from the shared toolkit description and places it in the window's MDI frame.
 * The base constructor has to run first, because it sets the canvas that create_ui is given.
 */
#include "scan/tessary/SpliceToolkit_qt.h"

#include <QToolBar>

#include "platform/panelkit/KRVToolBar_qt.h"
#include "scan/tessary/SpliceDialogBuilder_qt.h"
#include "scan/tessary/SpliceMDIWindow_qt.h"
#include "scan/tessary/SpliceWindow_qt.h"

SpliceToolkit::SpliceToolkit(SpliceWindow* window) : SpliceToolkit_PBC(window) {
    get_ui(window);
}

SpliceToolkit::~SpliceToolkit() {
    // The base class lets go of the tool bar before it is destroyed.
    set_toolkitui(nullptr);
    m_tool_bar.reset();
}

void SpliceToolkit::get_ui(SpliceWindow* window) {
    const ToolkitDescription* description = inq_splice_description();
    m_tool_bar = std::make_unique<KRVToolBar>(this, description, nullptr);
    for (int i = 0; i < description->count; ++i) {
        const ToolkitEntry& entry = description->entries[i];
        // Entries with tag -1 get no icon. For the others the bitmap name ends in the command
        // number, as in "IDR_SPLICETOOLKIT_40034".
        if (entry.tag != -1) {
            m_tool_bar->set_icon(entry.tag,
                                 SpliceDialogBuilder::bitmap(KRVString("IDR_SPLICETOOLKIT_") +
                                                             KRVString(entry.command_id)));
        }
    }
    SpliceMDIWindow* frame = window != nullptr ? window->inq_mdi_frame() : nullptr;
    QToolBar* bar =
        m_tool_bar->create_ui(inq_canvas(), frame != nullptr ? frame->inq_client() : nullptr);
    if (frame != nullptr && bar != nullptr) {
        bar->setIconSize(QSize(16, 16));
        frame->set_tool_bar(bar);
    }
    set_toolkitui(m_tool_bar.get());
}
