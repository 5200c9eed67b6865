/*
 * Runs a palette window through a borrowed canvas, which holds the palette and the selection, and
 * an owned wrapper around the attribute editor, which follows a colour source. The canvas is given
 * first, since a source made by get_canvas_src is built on it. Setting a palette hands it to the
 * canvas and rebuilds the title. Palette, selection and column state are not kept here but read
 * back from the canvas, while the map is remembered in the window itself.
 */
#include "pigmora/app/VPalWin_PBC.h"

#include "platform/drawstore/ztstore/CurrLColManager.h"
#include "platform/drawstore/ztstore/PalPalette.h"
#include "platform/krvlib/KRVFile.h"
#include "platform/panelkit/KRVKeyEvent.h"
#include "platform/swatchui/AttributeEditor_PBC.h"
#include "platform/swatchui/CAECreatedAttCBack.h"
#include "platform/swatchui/CurrAttrEditor.h"
#include "platform/swatchui/PalCanvasCLSrc.h"
#include "platform/swatchui/PalCanvas_PBC.h"

VPalWin_PBC::VPalWin_PBC(std::unique_ptr<AttributeEditor_PBC> editor)
    : m_attr_editor(
          std::make_unique<CurrAttrEditor>(CurrLColManager::inq_sysmanager(), std::move(editor))) {}

VPalWin_PBC::~VPalWin_PBC() = default;

// The pointer is stored before the null test, so passing null leaves the window without a canvas.
void VPalWin_PBC::init(PalCanvas_PBC* canvas) {
    m_canvas = canvas;
    if (m_canvas == nullptr) {
        return;
    }
    m_canvas->init();
    m_canvas->set_shortcut_top_left(1, 0);
    // The callback is handed a raw pointer to the wrapper this window owns, so it is good only as
    // long as the window lives.
    m_canvas->set_created_callback(new CAECreatedAttCBack(m_attr_editor.get()));
    m_canvas->set_multiple_selection_allowed(true);
    m_canvas->set_editable_flags(true, true, true);
    m_canvas->set_behaviour_control(true, true);
    // The cast drops the fraction: a row height of 17.8 reaches the scroller as 17.
    set_scroller(static_cast<int>(m_canvas->inq_height_for_one_row()));
}

void VPalWin_PBC::init(CurrLColSource* source) {
    // Ownership is taken on this path too: with no wrapper to receive the source it is deleted
    // here, so the caller must not free it.
    if (!m_attr_editor) {
        delete source;
        return;
    }
    m_attr_editor->set_source(source);
    m_attr_editor->set_syspal_editable(true);
    m_attr_editor->set_regular_palettes_editable(true);
}

void VPalWin_PBC::set(const LCol2VisAtt* map, PalPalette* palette) {
    m_map = map;
    if (AttributeEditor_PBC* editor = inq_attr_editor()) {
        editor->set_lcol2visatt(map);
    }
    if (m_canvas != nullptr) {
        m_canvas->set_palette(palette);
    }
    set_title_for(palette);
}

// Leaves m_map and the editor's map as they were; the form with two arguments replaces them as
// well.
void VPalWin_PBC::set(PalPalette* palette) {
    if (m_canvas != nullptr) {
        m_canvas->set_palette(palette);
    }
    set_title_for(palette);
}

// A palette named Autumn whose location is /work/pals/autumn.pal gives "Autumn (in pals) - Palette
// Window": get_path drops the file name and get_file takes the last folder.
void VPalWin_PBC::set_title_for(const PalPalette* palette) {
    KRVString title;
    if (palette != nullptr) {
        title += palette->get_name();
        if (const KRVFile* location = palette->inq_location()) {
            title += " (in ";
            title += location->inq_local_path().get_path().get_file();
            title += ")";
        }
        title += " - ";
    }
    title += "Palette Window";
    set_title(title);
}

const LCol2VisAtt* VPalWin_PBC::inq_lcol2visatt() const {
    return m_map;
}

const PalPalette* VPalWin_PBC::inq_palette() const {
    return m_canvas != nullptr ? m_canvas->inq_palette() : nullptr;
}

PalPalette* VPalWin_PBC::inq_palette4readwrite() const {
    return m_canvas != nullptr ? m_canvas->inq_palette4readwrite() : nullptr;
}

GraphicCanvas_PBC* VPalWin_PBC::get_canvas() {
    return m_canvas;
}

// Call this after the canvas has been given: the pointer is passed on as it stands, without a null
// test.
std::unique_ptr<CurrLColSource> VPalWin_PBC::get_canvas_src() {
    return std::make_unique<PalCanvasCLSrc>(m_canvas);
}

AttributeEditor_PBC* VPalWin_PBC::inq_attr_editor() const {
    return m_attr_editor ? m_attr_editor->inq_editor() : nullptr;
}

// Without a canvas the answer is 0, which a caller cannot tell from a canvas whose group is 0.
int VPalWin_PBC::inq_selection_group() const {
    return m_canvas != nullptr ? m_canvas->selection_group : 0;
}

void VPalWin_PBC::set_selection_group(int group) {
    if (m_canvas != nullptr) {
        m_canvas->selection_group = group;
    }
}

void VPalWin_PBC::set_multiple_selection_allowed(bool allowed) {
    if (m_canvas != nullptr) {
        m_canvas->set_multiple_selection_allowed(allowed);
    }
}

bool VPalWin_PBC::inq_multiple_selection_allowed() const {
    return m_canvas != nullptr && m_canvas->inq_multiple_selection_allowed();
}

void VPalWin_PBC::set_editable_flags(bool palette, bool templ, bool arrangement) {
    if (m_canvas != nullptr) {
        m_canvas->set_editable_flags(palette, templ, arrangement);
    }
    // The palette flag reaches the editor even without a canvas, so that both agree on whether
    // regular palettes can change. The other two flags concern the canvas alone.
    if (m_attr_editor) {
        m_attr_editor->set_regular_palettes_editable(palette);
    }
}

bool VPalWin_PBC::inq_palette_editable() const {
    return m_canvas != nullptr && m_canvas->inq_palette_editable();
}

bool VPalWin_PBC::inq_template_editable() const {
    return m_canvas != nullptr && m_canvas->inq_template_editable();
}

bool VPalWin_PBC::inq_arrangement_editable() const {
    return m_canvas != nullptr && m_canvas->inq_arrangement_editable();
}

void VPalWin_PBC::set_behaviour_control(bool empty_click_deselects, bool source_drags) {
    if (m_canvas != nullptr) {
        m_canvas->set_behaviour_control(empty_click_deselects, source_drags);
    }
}

bool VPalWin_PBC::inq_empty_click_deselects() const {
    return m_canvas != nullptr && m_canvas->inq_empty_click_deselects();
}

bool VPalWin_PBC::inq_source_drags() const {
    return m_canvas != nullptr && m_canvas->inq_source_drags();
}

void VPalWin_PBC::set_rows_text(int rows) {
    if (m_canvas == nullptr) {
        return;
    }
    m_canvas->set_rows_text(rows);
    // The height of a row can change with its number of text rows, so the scroller is told again
    // once the canvas has the new value.
    set_scroller(static_cast<int>(m_canvas->inq_height_for_one_row()));
}

int VPalWin_PBC::inq_rows_text() const {
    return m_canvas != nullptr ? m_canvas->inq_rows_text() : 0;
}

void VPalWin_PBC::set_va_display_options(char option) {
    if (m_canvas != nullptr) {
        m_canvas->set_va_display(option);
    }
}

char VPalWin_PBC::inq_va_display_options() const {
    return m_canvas != nullptr ? m_canvas->inq_va_display() : 0;
}

void VPalWin_PBC::set_number_columns(int columns) {
    if (m_canvas != nullptr) {
        m_canvas->set_number_columns(columns);
    }
}

int VPalWin_PBC::inq_number_columns() const {
    return m_canvas != nullptr ? m_canvas->inq_number_columns() : 0;
}

bool VPalWin_PBC::key_down(KRVKeyEvent* event) {
    return m_canvas != nullptr && event != nullptr && m_canvas->do_key_down(*event);
}

bool VPalWin_PBC::key_up(KRVKeyEvent* event) {
    if (m_canvas == nullptr || event == nullptr) {
        return false;
    }
    const int key = event->inq_key_code();
    // Both conditions must hold: a Backspace with a modifier bit set is left unhandled, and so is
    // a plain letter key.
    if ((key != KRVKeyEvent::KeyDelete && key != KRVKeyEvent::KeyBackspace) ||
        (event->inq_modifiers() & KRVEvent::AllModifiers) != 0) {
        return false;
    }
    m_canvas->remove_lcol_selection();
    // The key counts as handled whether or not a colour was selected.
    return true;
}

// False can mean that there is no canvas or that the canvas itself answered false.
bool VPalWin_PBC::perform_cut(const KRVEvent& event) {
    return m_canvas != nullptr && m_canvas->perform_cut(event);
}

bool VPalWin_PBC::perform_copy(const KRVEvent& event) {
    return m_canvas != nullptr && m_canvas->perform_copy(event);
}

bool VPalWin_PBC::perform_paste(const KRVEvent& event) {
    return m_canvas != nullptr && m_canvas->perform_paste(event);
}

bool VPalWin_PBC::copy_palette(const KRVEvent& event) {
    return m_canvas != nullptr && m_canvas->copy_palette(event);
}

bool VPalWin_PBC::paste_palette_by(bool by_name, const KRVEvent& event, bool merge_in_place) {
    return m_canvas != nullptr && m_canvas->paste_palette_by(by_name, event, merge_in_place);
}

// Points at the set the canvas hands out, not at a copy made here, so the caller must not delete
// it.
const PalLColSet* VPalWin_PBC::inq_selected_colours() const {
    return m_canvas != nullptr ? &m_canvas->inq_selected_colours() : nullptr;
}

int VPalWin_PBC::inq_selected_colours_change_count() const {
    return m_canvas != nullptr ? m_canvas->inq_change_count() : 0;
}

void VPalWin_PBC::select_all_colours() {
    if (m_canvas != nullptr) {
        m_canvas->select_all();
    }
}

void VPalWin_PBC::update() {
    // The canvas goes first because the editor's source can be built on it; the editor then
    // updates against a canvas that is already up to date.
    if (m_canvas != nullptr) {
        m_canvas->update();
    }
    if (m_attr_editor) {
        m_attr_editor->update();
    }
}
