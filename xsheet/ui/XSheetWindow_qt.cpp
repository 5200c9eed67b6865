/*
 * Puts the scene's exposure-sheet window on screen with Qt: it wraps the base class's canvas in a
 * frame window with a tool bar and a header form, and fills in the display operations the base
 * class leaves pure virtual. Text committed in the header's frame, production or footage field
 * reaches a handler here, which passes it to the base class or the cover sheet and then shows what
 * was stored. The other way, the show functions copy cover sheet values into the header's members
 * and refresh its controls. Edit commands go to the open cell editor first and to the sheet's
 * selection otherwise.
 */
#include "xsheet/ui/XSheetWindow_qt.h"

#include <memory>

#include <QToolBar>

#include "app/UIKRVScene.h"
#include "app/coversheet/CoverSheetWindow_qt.h"
#include "coversheet/CoverSheet.h"
#include "platform/panelkit/KRVSplitter_qt.h"
#include "platform/panelkit/KRVWindowStyle.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/ui/CellTextEditor_qt.h"
#include "xsheet/ui/DisplayXSheet.h"
#include "xsheet/ui/XSheetCanvas.h"
#include "xsheet/ui/XSheetCellEditor.h"
#include "xsheet/ui/XSheetClipboard.h"
#include "xsheet/ui/XSheetHeader_qt.h"
#include "xsheet/ui/XSheetMDIWindow_qt.h"
#include "xsheet/ui/XSheetScrollHandler.h"
#include "xsheet/ui/XSheetToolkit_qt.h"

namespace {

// Command ids that handle_command acts on itself; they must equal the ids the senders use, since
// any other id goes on to the base class.
constexpr int cmd_cut = 57635;
constexpr int cmd_copy = 57634;
constexpr int cmd_paste = 57637;
constexpr int cmd_delete = 51002;
constexpr int cmd_print = 57607;

}  // namespace

// The order matters: the frame window must exist before inq_header can answer the header to
// connect, and the toolkit needs its default tool and canvas set before that tool is activated.
// The header starts hidden, and hide_header_area has an effect only once the frame window is
// there.
XSheetWindow::XSheetWindow(UIKRVScene* ui_scene) : XSheetWindow_PBC(ui_scene) {
    XSheetCanvas* canvas = inq_main_canvas();
    canvas->set_cell_editor(std::make_unique<CellTextEditor>(canvas));
    m_frame_window = new XSheetMDIWindow(this);
    m_frame_window->Create(this, "XSheet", krv_ws_child | krv_ws_visible | krv_ws_overlappedwindow,
                           KRVRectangle());
    inq_header()->set_window(this);
    connect_header();

    m_toolkit = std::make_unique<XSheetToolkit>(this);
    QToolBar* bar = m_toolkit->get_ui(canvas);
    m_frame_window->set_tool_bar(bar);
    m_toolkit->set_default_tool(2);
    m_toolkit->set_canvas(canvas);
    m_toolkit->activate_default_tool();
    set_toolkit(m_toolkit.get());
    hide_header_area();
}

XSheetWindow::~XSheetWindow() {
    // Done here and not left to the base destructor, because by then the display operations this
    // class overrides can no longer be called.
    if (inq_display_xsheet() != nullptr) {
        uninstall_xsheet();
    }
    // The base class holds a plain pointer to the toolkit, so it is cleared before the toolkit is
    // deleted.
    set_toolkit(nullptr);
    m_toolkit.reset();
    // A focus change while the frame goes must not reach this window.
    if (XSheetHeader* header = inq_header()) {
        header->set_window(nullptr);
        // The handlers set in connect_header capture this window, so each one is cleared here; a
        // handler added there needs its counterpart in this block.
        header->set_height_changed_handler({});
        for (int id :
             {XSheetHeader::frame_id, XSheetHeader::production_id, XSheetHeader::footage_id}) {
            header->set_commit_handler(id, {});
        }
        header->set_refusal_words(XSheetHeader::footage_id, {});
    }
}

// Null while there is no frame window, which is why the handlers and show functions test the
// result.
XSheetHeader* XSheetWindow::inq_header() const {
    return m_frame_window != nullptr ? m_frame_window->inq_header() : nullptr;
}

void XSheetWindow::connect_header() {
    XSheetHeader* header = inq_header();
    if (header == nullptr) {
        return;
    }
    header->set_commit_handler(XSheetHeader::frame_id, [this] { frame_left(); });
    header->set_commit_handler(XSheetHeader::production_id, [this] { production_left(); });
    header->set_commit_handler(XSheetHeader::footage_id, [this] { footage_left(); });
    // A length that is no number is refused in the cover sheet's words (and
    // the sheet's number cells'): what was typed, and what stays.
    header->set_refusal_words(XSheetHeader::footage_id, [this](const KRVString& typed) {
        // Without a sheet the message names 0 as the value that stays.
        const int stored = inq_xsheet() != nullptr ? inq_xsheet()->inq_scene_length() : 0;
        return KRVString("\"") + typed + KRVString("\" is not a number: the value stays ") +
               KRVString(stored) + KRVString(".");
    });
    // Its boxes go into more or fewer rows as the window's width changes:
    // the shown header keeps the height they need.
    header->set_height_changed_handler([this] {
        // isHidden is true only after an explicit hide, so a change of width does not bring back a
        // header that hide_header_area put away.
        if (XSheetHeader* shown = inq_header(); shown != nullptr && !shown->isHidden()) {
            show_header_area();
        }
    });
}

void XSheetWindow::frame_left() {
    XSheetHeader* header = inq_header();
    if (header == nullptr) {
        return;
    }
    // Text that cannot be read changes no frame: the field is filled again from the header's frame
    // member.
    if (!header->read_controls()) {
        show_frame_number(header->frame);
        return;
    }
    change_frame(header->frame);
}

// The field shows the cover sheet's production text: leaving it stores
// what was typed there, and the current frame stays where it is.
void XSheetWindow::production_left() {
    XSheetHeader* header = inq_header();
    CoverSheet* cover = inq_cover_sheet();
    if (header == nullptr || cover == nullptr) {
        return;
    }
    const KRVString text = header->inq_text(XSheetHeader::production_id);
    // Leaving the field with its text unchanged must not mark the cover sheet as needing a save.
    if (text != cover->inq_string(1)) {
        // An open cover sheet shows the production too: it takes the text
        // through its own page so that both stay the same.
        UIKRVScene* ui = inq_ui_scene();
        if (ui != nullptr && ui->inq_has_cover_sheet_window()) {
            ui->inq_cover_sheet_window()->set_string(text.c_str(), 1);
        } else {
            cover->set_string(text, 1);
            cover->set_needs_saving();
            if (ui != nullptr) {
                ui->note_change_without_step();
            }
        }
    }
    // Runs on both paths, so the field ends up with what the cover sheet holds.
    show_production();
}

// Turns the typed number into a scene length in whole frames. Every path past the first test ends
// by showing the cover sheet's length again, so a refused entry does not stay in the field.
void XSheetWindow::footage_left() {
    XSheetHeader* header = inq_header();
    if (header == nullptr || inq_xsheet() == nullptr) {
        return;
    }
    const int stored = inq_xsheet()->inq_scene_length();
    if (!header->read_controls()) {
        show_length_text(KRVString());
        return;
    }
    const double typed = header->footage;
    // Converting a double outside the range of int is undefined, so large values are clamped
    // first. The limit of 1000000000 lies above max_scene_length, so 5e12 still reaches
    // change_length as a length it refuses. The cast drops the fraction: 98.7 becomes 98.
    const int length = typed > 1e9    ? 1000000000
                       : typed < -1e9 ? -1000000000
                                      : static_cast<int>(typed);
    // An unchanged length must not become an undo step; with 98 stored, typing 98.7 only restores
    // the field.
    if (length == stored) {
        show_length_text(KRVString());
        return;
    }
    change_length(length);
    show_length_text(KRVString());
}

void XSheetWindow::hide_header_area() {
    if (m_frame_window == nullptr || m_frame_window->inq_splitter() == nullptr) {
        return;
    }
    KRVSplitter* splitter = m_frame_window->inq_splitter();
    // A row of height 0 alone comes back when the splitter is first laid
    // out: the form is hidden as well.
    inq_header()->hide();
    splitter->set_row_info(0, 0, 0);
    splitter->recalc_layout();
}

void XSheetWindow::show_header_area() {
    if (m_frame_window == nullptr || m_frame_window->inq_splitter() == nullptr) {
        return;
    }
    XSheetHeader* header = inq_header();
    KRVSplitter* splitter = m_frame_window->inq_splitter();
    // The rows the boxes take at the width the header is about to get.
    header->fit_to_width(splitter->width());
    const int height = header->sizeHint().height();
    header->show();
    splitter->set_row_info(0, height, height);
    splitter->recalc_layout();
}

bool XSheetWindow::handle_command(int command_id) {
    XSheetCellEditor* editor = inq_main_canvas()->inq_cell_editor();
    // Answers true only if the editor is open and accepted the command; in every other case the
    // caller falls back to the sheet's selection.
    auto on_line = [editor](XSheetCellEditor::EditCommand command) {
        return editor != nullptr && editor->is_editing() && editor->edit_command(command);
    };
    switch (command_id) {
        // With the cell editor open the commands act on its text.
        case cmd_cut:
            if (!on_line(XSheetCellEditor::EditCommand::cut)) {
                XSheetClipboard::inq_clipboard()->cut(inq_display_xsheet());
            }
            return true;
        case cmd_copy:
            if (!on_line(XSheetCellEditor::EditCommand::copy)) {
                XSheetClipboard::inq_clipboard()->copy(inq_display_xsheet());
            }
            return true;
        case cmd_paste:
            if (!on_line(XSheetCellEditor::EditCommand::paste)) {
                XSheetClipboard::inq_clipboard()->paste(inq_display_xsheet(), false);
            }
            return true;
        case cmd_delete:
            if (!on_line(XSheetCellEditor::EditCommand::clear)) {
                XSheetClipboard::delete_selection(inq_display_xsheet());
            }
            return true;
        case cmd_print:
            print();
            return true;
        default:
            return XSheetWindow_PBC::handle_command(command_id);
    }
}

// ---- The header's display operations

void XSheetWindow::show_length_text(const KRVString&) {
    XSheetHeader* header = inq_header();
    CoverSheet* cover = inq_cover_sheet();
    if (header == nullptr || cover == nullptr) {
        return;
    }
    header->footage = cover->inq_scene_length();
    header->refresh_controls();
}

void XSheetWindow::show_frame_number(int frame) {
    if (XSheetHeader* header = inq_header()) {
        header->frame = frame;
        header->refresh_controls();
    }
}

void XSheetWindow::refresh_scroll_bars() {
    inq_xsheet_scroll_handler()->setup_scrollbars();
    inq_main_canvas()->need_redraw();
}

namespace {

// Shared by the text fields: member picks the header field to fill and index the cover sheet
// string to read. For example, show_sequence copies string 2 into the header's sequence. Without a
// header or a cover sheet nothing changes.
void show_text(XSheetHeader* header, CoverSheet* cover, KRVString XSheetHeader::*member,
               int index) {
    if (header == nullptr || cover == nullptr) {
        return;
    }
    header->*member = cover->inq_string(index);
    header->refresh_controls();
}

}  // namespace

void XSheetWindow::show_production() {
    // Index 1 must match the one production_left writes, or an edit would be stored in one string
    // and shown from another.
    show_text(inq_header(), inq_cover_sheet(), &XSheetHeader::production, 1);
}

void XSheetWindow::show_sequence() {
    show_text(inq_header(), inq_cover_sheet(), &XSheetHeader::sequence, 2);
}

void XSheetWindow::show_scene_name() {
    show_text(inq_header(), inq_cover_sheet(), &XSheetHeader::scene_name, 3);
}

void XSheetWindow::show_animator() {
    show_text(inq_header(), inq_cover_sheet(), &XSheetHeader::animator, 6);
}

void XSheetWindow::show_synopsis() {
    show_text(inq_header(), inq_cover_sheet(), &XSheetHeader::synopsis, 17);
}

void XSheetWindow::show_special_instructions() {
    show_text(inq_header(), inq_cover_sheet(), &XSheetHeader::instructions, 16);
}

// Pure virtual in the base class, so a body is needed for this window to be created; it shows
// nothing.
void XSheetWindow::show_spare_field() {}
