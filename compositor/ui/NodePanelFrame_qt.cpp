#include "compositor/ui/NodePanelFrame_qt.h"

#include <QResizeEvent>
#include <QTabBar>
#include <QVBoxLayout>
#include <algorithm>

#include "compositor/ui/RepositoryWindow.h"
#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "platform/panelkit/KRVForm_qt.h"
#include "platform/panelkit/ScrollDelegate.h"
#include "platform/panelkit/ScrollHandler.h"

NodePanelFrame::NodePanelFrame(RepositoryWindow* panel, GraphicCanvas_PBC* canvas)
    : m_panel(panel), m_canvas(canvas) {}

NodePanelFrame::~NodePanelFrame() = default;

void NodePanelFrame::create_client() {
    m_form = new KRVForm;
    m_form->setObjectName(QStringLiteral("0xE900"));
    auto* layout = new QVBoxLayout(m_form);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_tabs = new QTabBar(m_form);
    m_tabs->setExpanding(false);
    m_form->add_control(tabs_id, m_tabs);
    layout->addWidget(m_tabs);
    m_view = new GraphicCanvasView(m_form);
    m_view->setAccessibleName(QStringLiteral("Canvas name"));
    m_view->setFrameShape(QFrame::Box);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (m_canvas != nullptr) {
        // The panel scrolls up and down only: its cells are laid out to its
        // width. A sideways bar, shown when a wide node overflows, would take
        // its height from the foot of the view and push the first row of
        // entries out at the top.
        if (ScrollHandler* handler = m_canvas->inq_scroll_handler()) {
            handler->set_view(m_view);
        } else {
            m_canvas->set_scroll_delegate(new ScrollDelegate(m_canvas, m_view, false, true));
        }
        m_view->set_partner(m_canvas);
    }
    m_form->add_control(canvas_id, m_view);
    layout->addWidget(m_view, 1);
    set_client(m_form);
    resize(240, 360);
}

int NodePanelFrame::inq_width_for_tabs() const {
    if (m_tabs == nullptr || m_form == nullptr) {
        return width();
    }
    // What the frame adds round its form: its border.
    const int border = std::max(0, sizeHint().width() - m_form->sizeHint().width());
    return m_tabs->sizeHint().width() + border;
}

void NodePanelFrame::resizeEvent(QResizeEvent* event) {
    KRVMDIWindow::resizeEvent(event);
    if (m_panel != nullptr) {
        m_panel->arrange_nodes();
    }
}
