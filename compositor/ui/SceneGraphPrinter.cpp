/*
 * Prints a graph by borrowing the window's own canvas: it saves the canvas's frame and view, sets
 * them for paper, sends one region per page to the print helper and puts the saved state back.
 * print_command() runs the dialog first and hands its file choice to print_graph(). The layout
 * must be computed before its area and page count are read. Failure is reported after the canvas
 * has been restored, so the alert appears over the normal view.
 */
#include "compositor/ui/SceneGraphPrinter.h"

#include <cstdio>

#include "compositor/ui/GraphPrintLayout.h"
#include "compositor/ui/PrintBordersGraphic.h"
#include "compositor/ui/SceneGraphCanvas.h"
#include "compositor/ui/SceneGraphContext.h"
#include "compositor/ui/SceneGraphWindow.h"
#include "platform/krvlib/KRVUIServices.h"
#include "platform/panelkit/KRVAlertPanel.h"
#include "platform/panelkit/KRVPrintHelper_PBC.h"

bool SceneGraphPrinter::print_graph(SceneGraphWindow* window, const KRVString& file_name) {
    SceneGraphCanvas* canvas = window != nullptr ? window->inq_scene_graph_canvas() : nullptr;
    GraphPrintLayout* layout = window != nullptr ? window->inq_print_layout() : nullptr;
    SceneGraphContext* context = window != nullptr ? window->inq_context() : nullptr;
    if (canvas == nullptr || layout == nullptr || context == nullptr) {
        return false;
    }
    KRVPrintHelper_PBC* helper = KRVPrintHelper_PBC::inq_print_helper();
    // Taken before anything changes. Whether there was a frame is kept apart from its rectangle,
    // because a canvas without one must get clear_frame() back, not a rectangle.
    const bool had_frame = canvas->inq_has_frame();
    const KRVRectangle frame = canvas->inq_frame();
    const Vector2 origin = canvas->inq_zoom_xy();
    const double zoom = canvas->inq_zoom();

    layout->compute();
    const KRVRectangle area = layout->print_area();
    canvas->set_frame(area);
    // The scene-graph canvas keeps the global view still; printing places
    // the view itself, so the base's view is set directly.
    canvas->GraphicCanvas_PBC::set_zoom_xy(area.inq_left(), area.inq_bottom());
    canvas->set_zoom_no_stack(GraphPrintLayout::print_zoom);
    context->set_printing(true);
    canvas->set_start_printing();
    // Corner marks and headers are the borders graphic's, shown on screen
    // or not.
    PrintBordersGraphic* borders = window->inq_print_borders_graphic();
    // Borders already shown on screen belong to the window's display, so those added here are
    // remembered and taken off again afterwards, and the others stay.
    const bool borders_added = borders != nullptr && borders->inq_canvas() != canvas;
    if (borders_added) {
        canvas->add_graphic_at_front(borders);
    }
    if (borders != nullptr) {
        borders->set_bounds();
    }

    helper->set_canvas(canvas);
    helper->set_num_pages(layout->page_count());
    helper->set_filename(file_name);
    helper->set_page_orient(0);
    const bool begun = helper->begin_job();
    if (begun) {
        const double m = GraphPrintLayout::margin;
        for (int r = 0; r < layout->inq_rows(); ++r) {
            for (int c = 0; c < layout->inq_columns(); ++c) {
                // Pages count from 1, row by row: with 3 columns, row 1 and column 2 give 1 * 3 +
                // 2 + 1 = page 6.
                const int p = r * layout->inq_columns() + c + 1;
                const KRVRectangle printed = layout->printed_rect(p);
                // The printed region's bottom-left corner lands at the
                // paper's margin.
                const Vector2 at = canvas->canvas2screen(printed.inq_bottom_left());
                // The offset is what must be added to the corner's screen position to reach the
                // margin: a corner at (120, 40) needs (m - 120, m - 40).
                helper->set_page_offset(m - at.x, m - at.y);
                helper->set_print_bounds(printed);
                helper->print_canvas_region(canvas, printed);
                helper->print_page();
            }
        }
    }
    // end_job() stands first so that it runs even when begin_job() failed; the other way round, &&
    // would skip it.
    const bool ok = helper->end_job() && begun;

    if (borders_added) {
        canvas->remove_graphic(borders, false);
    }
    canvas->set_stop_printing();
    context->set_printing(false);
    if (had_frame) {
        canvas->set_frame(frame);
    } else {
        canvas->clear_frame();
    }
    canvas->GraphicCanvas_PBC::set_zoom_xy(origin.x, origin.y);
    canvas->set_zoom_no_stack(zoom);
    canvas->need_redraw();
    if (!ok) {
        if (!file_name.is_null()) {
            // Nothing half written is left to pass for a print.
            std::remove(file_name.c_str());
        }
        KRVString message("The scene graph could not be printed.");
        if (!helper->inq_error_msg().is_null()) {
            message = message + KRVString("\n") + helper->inq_error_msg();
        }
        ui_run_alert_panel(message.c_str(), "Print", "OK", nullptr, nullptr);
    }
    return ok;
}

bool SceneGraphPrinter::print_command(SceneGraphWindow* window) {
    if (window == nullptr || window->inq_graph() == nullptr) {
        return false;
    }
    KRVUIServices::PrintRequest request;
    request.title = KRVString("Print");
    request.allow_selection = false;
    request.allow_page_range = false;
    // A cancelled dialog returns before the helper's page size is touched and before the canvas is
    // borrowed.
    if (!KRVUIServices::inq_ui_services()->run_print_dialog(request)) {
        return false;
    }
    KRVPrintHelper_PBC* helper = KRVPrintHelper_PBC::inq_print_helper();
    helper->set_page_size(KRVPrintHelper_PBC::page_size_a4);
    // The dialog's PDF file, or none for the printer it chose.
    return print_graph(window, helper->inq_dialog_file());
}
