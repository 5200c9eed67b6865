/*
 * Fills the parameter graph's frame with a scrolling view of the window's canvas and the dialog
 * bar that controls it.
 */
#include "xsheet/ui/paramgraph/ParameterGraphFrame_qt.h"

#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "xsheet/ui/paramgraph/ParameterGraphDialogBar_qt.h"
#include "xsheet/ui/paramgraph/ParameterGraphWindow.h"

ParameterGraphFrame::ParameterGraphFrame(ParameterGraphWindow* window) : m_graph_window(window) {}

ParameterGraphFrame::~ParameterGraphFrame() = default;

void ParameterGraphFrame::create_client() {
    m_view = new GraphicCanvasView();
    m_view->setObjectName(QStringLiteral("0xE900"));
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The window makes its canvas before its frame, so the canvas already exists here.
    m_view->set_partner(m_graph_window->get_canvas());
    set_client(m_view);
    m_bar = new ParameterGraphDialogBar(m_graph_window);
    m_bar->setObjectName(QStringLiteral("IDD_PARAMGRAPH_DIALOGBAR"));
    set_dialog_bar(m_bar);
    // Shows the fields, which the bar's constructor has only loaded, in the controls.
    m_bar->update_data(false);
    resize(520, 420);
}
