/*
 * Takes a sub-column and its display out of a parent column and puts them back, for undo and redo.
 * Undoing stores the list index in m_place, and the next do_action reads it to find the spot
 * again. m_owns flips with each direction, so the destructor deletes the pair while it is out of
 * the sheet and leaves it alone while it is in.
 */
#include "xsheet/ui/AddColumnEvt.h"

#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "xsheet/model/Column.h"
#include "xsheet/ui/DisplayColumn.h"
#include "xsheet/ui/XSheetUIHelpers.h"

namespace {

DisplayColumn* display_of(Column* column) {
    return column ? dynamic_cast<DisplayColumn*>(column->inq_display_graphic()) : nullptr;
}

}  // namespace

AddColumnEvt::AddColumnEvt(SubColumn* sub_column, Column* parent, bool owns)
    : ChangeEvt(nullptr, owns), m_sub_column(sub_column), m_parent(parent), m_owns(owns) {}

AddColumnEvt::~AddColumnEvt() {
    if (m_owns && m_sub_column) {
        // The display is reached through the sub-column, so it has to be deleted first.
        delete m_sub_column->inq_display_graphic();
        delete m_sub_column;
    }
}

void AddColumnEvt::do_action() {
    if (!m_sub_column || !m_parent) {
        return;
    }
    const KRVLinkedList* siblings = m_parent->inq_sub_column_list();
    // With three siblings, places 0 to 2 are inside the list; -1 or 3 falls through to a plain
    // append.
    const bool placed = m_place >= 0 && m_place < siblings->count();
    SubColumn* after =
        placed && m_place > 0 ? static_cast<SubColumn*>(siblings->inq_at(m_place - 1)) : nullptr;
    m_parent->add_sub_column(m_sub_column, after);
    // A null after means append in add_sub_column, so the first place needs this extra move to the
    // front.
    if (placed && m_place == 0) {
        m_parent->move_sub_column(m_sub_column, nullptr);
    }
    if (DisplayColumn* parent_display = display_of(m_parent)) {
        DisplaySubColumn* display = m_sub_column->inq_display_graphic();
        if (display == nullptr) {
            display = parent_display->create_new_display_sub_column(m_sub_column);
        }
        if (display != nullptr) {
            parent_display->add_sub_column_in_model_place(display);
        }
        parent_display->set_needs_update();
        parent_display->set_needs_column_size_recalc();
        // A column added past the right edge would otherwise go unseen.
        xsui::scroll_horiz_to_show(m_sub_column->inq_display_graphic());
    }
    m_owns = false;
}

void AddColumnEvt::do_opp_action() {
    if (!m_sub_column || !m_parent) {
        return;
    }
    // Read the index before remove_sub_column below, while the sub-column is still in the list.
    m_place = m_parent->inq_sub_column_list()->find_index_of(m_sub_column);
    if (DisplayColumn* parent_display = display_of(m_parent)) {
        if (DisplaySubColumn* display = m_sub_column->inq_display_graphic()) {
            // The destructor may later delete this display, so the canvas must not keep it among
            // its selection.
            if (display->is_selected()) {
                if (GraphicCanvas_PBC* canvas = display->inq_canvas()) {
                    canvas->remove_selection(display);
                }
                display->set_selected(false);
            }
            parent_display->remove_sub_column(display);
        }
        parent_display->set_needs_update();
    }
    m_parent->remove_sub_column(m_sub_column);
    m_owns = true;
}
