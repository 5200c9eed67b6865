#include "xsheet/ui/paramgraph/ParameterGraphWindow.h"

#include <QObject>

#include "app/OrvaneApp_PBC.h"
#include "platform/panelkit/KRVWindowStyle.h"
#include "xsheet/model/Column.h"
#include "xsheet/model/NumericSubColumn.h"
#include "xsheet/model/XSNode.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/ui/columns/DisplayNumericSubColumn.h"
#include "xsheet/ui/columns/NumericColumnSubInspector_PBC.h"
#include "xsheet/ui/paramgraph/ParameterFairingEditor.h"
#include "xsheet/ui/paramgraph/ParameterGraphFrame_qt.h"
#include "xsheet/ui/paramgraph/ParameterGraphScrollHandler.h"

namespace {

// The label of the node whose column holds track (node labels start at
// 1); 0 when none does.
unsigned int node_label_of(const NumericSubColumn* track) {
    for (const Column* column = track != nullptr ? track->inq_column() : nullptr; column != nullptr;
         column = column->inq_column()) {
        if (const XSNode* node = column->inq_node()) {
            return node->inq_label();
        }
    }
    return 0;
}

const bool registered = [] {
    NumericColumnSubInspector_PBC::set_graph_window_maker(
        [](const char* name) -> NumericGraphWindow* { return new ParameterGraphWindow(name); });
    return true;
}();

}  // namespace

ParameterGraphWindow::ParameterGraphWindow(const char* name)
    : m_name(name), m_canvas(new ParameterFairingEditor()) {
    make_frame();
    m_canvas->initialize(this);
    m_handler = new ParameterGraphScrollHandler(m_canvas, nullptr, true, true);
    set_scroll_handler(m_handler);
    m_canvas->set_scroll_handler(m_handler);
    m_canvas->set_window(this);
    // Whole-track curves: every point is a key and values may leave the
    // unit square while dragged.
    m_canvas->set_points_are_keys(true);
    m_canvas->set_free_heights(true);
    m_canvas->set_bounds();
    m_canvas->set_watched_column(nullptr);
    m_canvas->set_edit_callback([this] { curve_edited(); });
    m_canvas->set_edit_end_callback([this] { edit_ended(); });
    m_canvas->show_all_x();
    m_canvas->show_all_y();
}

ParameterGraphWindow::~ParameterGraphWindow() {
    m_canvas->set_edit_callback(nullptr);
    m_canvas->set_edit_end_callback(nullptr);
    m_canvas->take_curve(nullptr);
    m_canvas->set_watched_column(nullptr);
    m_canvas->set_scroll_handler(nullptr);
    // The view goes with the frame; canvas and handler are the window's.
    set_frame_widget(nullptr);
    m_frame = nullptr;
    delete m_canvas;
    delete m_handler;
}

void ParameterGraphWindow::make_frame() {
    m_frame = new ParameterGraphFrame(this);
    QObject::connect(m_frame, &QObject::destroyed, [this] { m_frame = nullptr; });
    m_frame->Create(this, "Parameter Graph", krv_ws_child | krv_ws_overlappedwindow,
                    KRVRectangle());
}

GraphicCanvas_PBC* ParameterGraphWindow::get_canvas() {
    return m_canvas;
}

void ParameterGraphWindow::set_graph_column(NumericSubColumn* track) {
    m_canvas->set_watched_column(track);
    m_canvas->take_curve(track ? track->extract_column_fairing() : nullptr);
}

NumericSubColumn* ParameterGraphWindow::inq_graph_column() const {
    return m_canvas->inq_watched_column();
}

void ParameterGraphWindow::curve_edited() {
    NumericSubColumn* track = inq_graph_column();
    Fairing* curve = m_canvas->get_current_fairing();
    auto* shown =
        track ? dynamic_cast<DisplayNumericSubColumn*>(track->inq_display_graphic()) : nullptr;
    if (!shown || !curve) {
        return;
    }
    m_canvas->begin_edit();
    m_edited_sheet = shown->inq_xsheet();
    // While the curve is being dragged the drawing window renders the
    // track's node fast; the edit's end has it render fully.
    OrvaneApp_PBC* app = OrvaneApp_PBC::inq_orvane_app();
    if (const unsigned int node = node_label_of(track); app != nullptr && node != 0) {
        app->set_dw_interactive(node);
    }
    shown->apply_fairing(curve);
    if (GraphicCanvas_PBC* sheet = shown->inq_canvas()) {
        sheet->update();
    }
    m_canvas->end_edit();
}

void ParameterGraphWindow::edit_ended() {
    XSheet* sheet = m_edited_sheet;
    m_edited_sheet = nullptr;
    // A track that went during the edit took its sheet's history with it.
    NumericSubColumn* track = inq_graph_column();
    auto* shown =
        track ? dynamic_cast<DisplayNumericSubColumn*>(track->inq_display_graphic()) : nullptr;
    if (sheet != nullptr && shown != nullptr && shown->inq_xsheet() == sheet) {
        sheet->end_change("edit graph");
    }
    if (sheet != nullptr) {
        if (OrvaneApp_PBC* app = OrvaneApp_PBC::inq_orvane_app()) {
            app->finish_dw_interactive();
        }
    }
}

void ParameterGraphWindow::order_front() {
    // The frame goes when the main frame does; the window outlives it.
    if (!m_frame) {
        make_frame();
    }
    order_to_front();
}

void ParameterGraphWindow::order_out() {
    GraphicWindow::order_out();
}

bool ParameterGraphWindow::is_visible() const {
    return inq_is_visible();
}
