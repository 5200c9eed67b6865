#include "xsheet/ui/CellTextEditor_PBC.h"

#include <cmath>

#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "xsheet/ui/BaseDisplayCell.h"
#include "xsheet/ui/DisplaySubColumn.h"
#include "xsheet/ui/XSheetFont.h"

namespace {

// Rows this far up lie above every header: an editor placed there is off
// the canvas.
constexpr int off_canvas_row = -100;

}  // namespace

CellTextEditor_PBC::CellTextEditor_PBC(GraphicCanvas_PBC* canvas) : m_canvas(canvas) {}

CellTextEditor_PBC::~CellTextEditor_PBC() = default;

void CellTextEditor_PBC::set_cell(BaseDisplayCell* cell) {
    // Another cell taking an open editor: what was typed goes to the cell
    // it was typed for first.
    if (m_editing && cell != m_cell) {
        take_text();
    }
    m_cell = cell;
    if (cell) {
        if (XSheetFont* font = cell->inq_font()) {
            set_font(font->inq_font());
        }
    }
}

void CellTextEditor_PBC::set_text(const KRVString& text) {
    m_text = text;
}

void CellTextEditor_PBC::start_edit(const KRVRectangle& rect) {
    m_editing = true;
    open_control(inq_pixel_rect(rect), m_text);
}

void CellTextEditor_PBC::place(const KRVRectangle& rect) {
    // A closed editor stays closed: its control is hidden and its cell may
    // have gone.
    if (m_editing) {
        move_control(inq_pixel_rect(rect));
    }
}

KRVString CellTextEditor_PBC::take_text() {
    if (!m_editing) {
        return m_text;
    }
    // Closed before the focus moves, so the focus loss this causes finds
    // nothing left to take.
    m_editing = false;
    close_control();
    m_text = cut_text(inq_control_text());
    text_finished(m_text);
    // The cell stays bound but is no longer edited: it must not move or
    // finish an editor that is closed.
    if (m_cell) {
        m_cell->set_is_editing_text(false);
    }
    return m_text;
}

void CellTextEditor_PBC::cancel() {
    if (!m_editing) {
        return;
    }
    // Closed before the focus moves, so the focus loss finds nothing to take.
    m_editing = false;
    close_control();
    if (m_cell) {
        m_cell->set_is_editing_text(false);
        m_cell->need_redraw();
    }
    m_cell = nullptr;
}

void CellTextEditor_PBC::finish(int end_code) {
    const bool was_open = m_editing;
    if (was_open) {
        take_text();
    }
    BaseDisplayCell* cell = m_cell;
    if (end_code == 0 || !cell) {
        m_cell = nullptr;
        return;
    }
    if (was_open) {
        // Opening the next cell binds it (start_text_edit); when none opens
        // the cell stays bound.
        cell->move_to_editing_next_cell(direction_for(end_code));
    }
}

void CellTextEditor_PBC::text_finished(const KRVString& text) {
    if (m_cell) {
        m_cell->have_finished_text_edit(text);
    }
}

void CellTextEditor_PBC::follow_scroll() {
    if (!m_editing || !m_cell) {
        return;
    }
    DisplaySubColumn* display = m_cell->inq_disp_sub_column();
    if (!display) {
        return;
    }
    if (m_cell->inq_is_on_screen()) {
        place(m_cell->inq_text_edit_rectangle());
    } else {
        place(display->inq_bounds_for_row(off_canvas_row));
    }
}

bool CellTextEditor_PBC::edit_command(EditCommand command) {
    if (!m_editing) {
        return false;
    }
    apply_edit_command(command);
    return true;
}

void CellTextEditor_PBC::set_font(const KRVFont& font) {
    m_font = font;
    control_font_changed(font);
}

int CellTextEditor_PBC::direction_for(int end_code) {
    switch (end_code) {
        case end_tab:
            return 1;
        case end_back_tab:
            return -1;
        default:
            return 0;
    }
}

KRVString CellTextEditor_PBC::cut_text(const KRVString& text) {
    const std::string& s = text.str();
    int characters = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // A byte that is not a UTF-8 continuation byte starts a character.
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (characters == max_text_length) {
                return KRVString(s.substr(0, i));
            }
            ++characters;
        }
    }
    return text;
}

CellTextEditor_PBC::PixelRect CellTextEditor_PBC::inq_pixel_rect(const KRVRectangle& rect) const {
    PixelRect px;
    if (!m_canvas) {
        return px;
    }
    // Screen units have y upward from the bottom of the view; the view's
    // pixels count down from its top.
    const double height = m_canvas->inq_s_area().inq_height();
    Vector2 top_left = m_canvas->canvas2screen(Vector2(rect.inq_left(), rect.inq_top()));
    Vector2 bottom_right = m_canvas->canvas2screen(Vector2(rect.inq_right(), rect.inq_bottom()));
    px.left = static_cast<int>(std::trunc(top_left.x));
    px.top = static_cast<int>(std::trunc(height - top_left.y));
    px.width = static_cast<int>(std::trunc(bottom_right.x)) - px.left;
    px.height = static_cast<int>(std::trunc(height - bottom_right.y)) - px.top;
    return px;
}

void CellTextEditor_PBC::open_control(const PixelRect&, const KRVString&) {}

void CellTextEditor_PBC::move_control(const PixelRect&) {}

void CellTextEditor_PBC::close_control() {}

KRVString CellTextEditor_PBC::inq_control_text() const {
    return m_text;
}

void CellTextEditor_PBC::control_font_changed(const KRVFont&) {}

void CellTextEditor_PBC::apply_edit_command(EditCommand) {}
