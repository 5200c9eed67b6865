/*
 * Keeps one palette window behind a function-local pointer and stores the options given to it.
 * Once delete_window has run, inq_curr_window answers null and the next inq_window makes a new
 * window with default options.
 */
#include "pigmora/app/PalWin.h"

#include <memory>

namespace {

std::unique_ptr<PalWin>& the_window() {
    static std::unique_ptr<PalWin> window;
    return window;
}

}  // namespace

PalWin* PalWin::inq_window() {
    if (!the_window()) {
        // The constructor is private, so std::make_unique could not call it; a member function
        // can.
        the_window().reset(new PalWin());
    }
    return the_window().get();
}

PalWin* PalWin::inq_curr_window() {
    return the_window().get();
}

void PalWin::delete_window() {
    the_window().reset();
}

void PalWin::set_editable_flags(bool palette, bool templ, bool arrangement) {
    m_palette_editable = palette;
    m_template_editable = templ;
    m_arrangement_editable = arrangement;
}

void PalWin::set_behaviour_control(bool empty_click_deselects, bool source_drags) {
    m_empty_click_deselects = empty_click_deselects;
    m_source_drags = source_drags;
}
