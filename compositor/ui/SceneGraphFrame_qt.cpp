#include "compositor/ui/SceneGraphFrame_qt.h"

#include <QToolBar>
#include <QVBoxLayout>

#include "compositor/ui/SceneGraphDialogBar_qt.h"
#include "compositor/ui/SceneGraphToolkit.h"
#include "compositor/ui/SceneGraphWindow.h"
#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "platform/panelkit/KRVDropTarget_qt.h"
#include "platform/panelkit/KRVToolBar_qt.h"

SceneGraphFrame::SceneGraphFrame(SceneGraphWindow* window) : m_scene_graph_window(window) {}

SceneGraphFrame::~SceneGraphFrame() = default;

KRVToolBar* SceneGraphFrame::inq_shared_tool_bar() {
    // Kept for the whole run, as the bar serves every scene-graph window.
    static KRVToolBar* bar =
        new KRVToolBar(nullptr, SceneGraphToolkit::inq_scene_graph_description(), nullptr);
    return bar;
}

void SceneGraphFrame::create_client() {
    GraphicCanvas_PBC* canvas = m_scene_graph_window->get_canvas();
    auto* client = new QWidget;
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_tool_bar = inq_shared_tool_bar()->create_ui(canvas, client);
    m_tool_bar->setIconSize(QSize(16, 16));
    layout->addWidget(m_tool_bar);
    m_view = new GraphicCanvasView(client);
    m_view->setObjectName(QStringLiteral("0xE900"));
    m_view->set_partner(canvas);
    // set_partner gives the canvas its ScrollDelegate (both bars).
    layout->addWidget(m_view, 1);
    set_client(client);
    m_bar = new SceneGraphDialogBar(m_scene_graph_window);
    set_dialog_bar(m_bar);
    // The status line names what the pointer rests on: were it to come and
    // go, the graph would jump under the pointer.
    keep_message_place();
    resize(480, 400);
}

void SceneGraphFrame::install_drop_handler(KRVDropHandler* handler,
                                           std::vector<KRVString> formats) {
    m_drop_target.reset();
    if (handler != nullptr && m_view != nullptr) {
        m_drop_target =
            std::make_unique<KRVDropTarget>(m_view->viewport(), handler, std::move(formats));
    }
}
