/*
 * Runs an exposure-sheet window: it owns the canvas and its scroll handler, shows one XSheet at a
 * time through a DisplayXSheet, and turns commands into recorded changes. An edit builds a change
 * event, toggles it to take effect, adds it to the sheet's history and closes the step with
 * end_change under a label; the display is then marked for update. Column-order checks are flagged
 * and wait for update or for check_column_order_in_step. The window can exist without a sheet, so
 * m_xsheet and m_display_xsheet may be null. Typed and displayed lengths leave out the trims,
 * which are added back before the sheet changes.
 */
#include "xsheet/ui/XSheetWindow_PBC.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/UIKRVScene.h"
#include "coversheet/CoverSheet.h"
#include "coversheet/TrimmedXSheetConverter.h"
#include "platform/krvlib/ChangeMngr.h"
#include "platform/panelkit/KRVAlertPanel.h"
#include "platform/panelkit/KRVAutoUpdate.h"
#include "scene/KRVScene.h"
#include "xsheet/model/CellType.h"
#include "xsheet/model/Column.h"
#include "xsheet/model/FrameNumberSubColumn.h"
#include "xsheet/model/KeyCell.h"
#include "xsheet/model/NotesSubColumn.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/ui/AddColumnEvt.h"
#include "xsheet/ui/BaseDisplayCell.h"
#include "xsheet/ui/ChangeLengthEvt.h"
#include "xsheet/ui/DisplayColumn.h"
#include "xsheet/ui/DisplayXSheet.h"
#include "xsheet/ui/MotionData.h"
#include "xsheet/ui/XSheetCanvas.h"
#include "xsheet/ui/XSheetCellEditor.h"
#include "xsheet/ui/XSheetPrinter.h"
#include "xsheet/ui/XSheetScrollHandler.h"

namespace {

constexpr const char* cannot_shorten =
    "Cannot shorten scene to this length because there are key cells at later frames.";
// A length below one frame cuts no keys: saying so would send the user
// looking for keys that are not there.
constexpr const char* too_short = "A scene must be at least 1 frame long.";

// Half away from zero.
int round_length(double value) {
    // The half is added away from zero and the cast then cuts toward zero, so 2.5 gives 3 and -2.5
    // gives -3.
    const double r = value >= 0.0 ? value + 0.5 : value - 0.5;
    // The cast to int is undefined for values an int cannot hold, so NaN, infinities and anything
    // beyond the limit come back as 0. The limit also leaves room to add trims to the result.
    if (!std::isfinite(r) || r > 1e9 || r < -1e9) {
        return 0;
    }
    return static_cast<int>(r);
}

// Null both for a missing column and for one without tracks, so callers need a single test.
DisplaySubColumn* first_child(DisplayColumn* column) {
    if (column == nullptr || column->inq_sub_column_list().is_empty()) {
        return nullptr;
    }
    return static_cast<DisplaySubColumn*>(column->inq_sub_column_list().inq_first());
}

}  // namespace

XSheetWindow_PBC::XSheetWindow_PBC(UIKRVScene* ui_scene)
    : m_ui_scene(ui_scene), m_canvas(std::make_unique<XSheetCanvas>()) {
    // Canvas and window each keep a plain pointer to the scroll handler, while m_scroll owns it.
    // The handler takes the canvas in its constructor, so the canvas has to exist first.
    m_canvas->initialize(this);
    m_scroll = std::make_unique<XSheetScrollHandler>(m_canvas.get(), nullptr, true, true);
    m_canvas->set_scroll_handler(m_scroll.get());
    set_scroll_handler(m_scroll.get());
    // Without a UI scene this stays null until install_xsheet takes the scene from the sheet.
    m_scene = ui_scene != nullptr ? ui_scene->inq_scene() : nullptr;
    // The application's idle pass updates the window after each command:
    // the canvas lays out columns added or resized and redraws what changed.
    KRVAutoUpdate::inq_system_auto_update()->add_object_for_update(this);
}

XSheetWindow_PBC::~XSheetWindow_PBC() {
    // Leaving the idle pass comes first, so that no update reaches a window already being taken
    // apart.
    KRVAutoUpdate::inq_system_auto_update()->remove_object_from_update(this);
    if (m_display_xsheet != nullptr) {
        uninstall_xsheet();
    }
    // Canvas and handler point at each other. The canvas's link is cut first, then the canvas
    // goes, and the handler last. Naming the base class calls its version directly, past any
    // override.
    m_canvas->GraphicCanvas_PBC::set_scroll_handler(nullptr);
    m_canvas.reset();
    m_scroll.reset();
}

GraphicCanvas_PBC* XSheetWindow_PBC::get_canvas() {
    return m_canvas.get();
}

CoverSheet* XSheetWindow_PBC::inq_cover_sheet() const {
    // An installed sheet decides alone: if it has no scene the answer is null, without falling
    // back to m_scene.
    KRVScene* scene = m_xsheet != nullptr ? m_xsheet->inq_scene() : m_scene;
    return scene != nullptr ? scene->inq_cover_sheet() : nullptr;
}

// ---- Installing the sheet

void XSheetWindow_PBC::install_xsheet(XSheet* xsheet) {
    // A sheet already shown is taken down first, so passing null simply empties the window.
    if (m_display_xsheet != nullptr) {
        uninstall_xsheet();
    }
    m_xsheet = xsheet;
    if (xsheet == nullptr) {
        return;
    }
    if (m_scene == nullptr) {
        m_scene = xsheet->inq_scene();
    }
    // The order matters: the display joins the canvas before its contents are installed, and it is
    // fitted, laid out and given its bounds before the scroll bars are set from its size.
    m_display_xsheet = new DisplayXSheet(xsheet);
    m_canvas->add_graphic(m_display_xsheet);
    m_canvas->set_display_xsheet(m_display_xsheet);
    m_display_xsheet->install_contents();
    m_display_xsheet->fit_to_canvas();
    m_display_xsheet->recalc_column_positions_and_width();
    m_display_xsheet->set_bounds();
    refresh_scroll_bars();
    update_length(xsheet->inq_scene_length());
    show_frame_number(1);
    show_production();
    show_sequence();
    show_scene_name();
    show_animator();
    show_synopsis();
    show_special_instructions();
    show_spare_field();
    m_display_xsheet->set_needs_update();
}

void XSheetWindow_PBC::uninstall_xsheet() {
    if (m_display_xsheet != nullptr) {
        // The text edit ends first, while the edited cell and its sheet still exist. The selection
        // and the canvas's pointers are then let go before the delete, so that none of them is
        // left on a freed display.
        finish_text_edit();
        m_display_xsheet->uninstall_contents();
        m_canvas->unselect_all();
        m_canvas->remove_graphic(m_display_xsheet, false);
        m_canvas->set_display_xsheet(nullptr);
        delete m_display_xsheet;
        m_display_xsheet = nullptr;
    }
    m_xsheet = nullptr;
}

// ---- Columns

Column* XSheetWindow_PBC::perform_add_column() {
    if (m_xsheet == nullptr) {
        return nullptr;
    }
    auto* column = new Column();
    column->init_after_construction();
    m_canvas->unselect_all();
    auto* evt = new AddColumnEvt(column, m_xsheet, true);
    // toggle carries out the addition. The step is left open on purpose of the callers: each must
    // call end_change, which lets add_column_holding put a track into the same step.
    evt->toggle();
    m_xsheet->add_change_event(evt);
    return column;
}

void XSheetWindow_PBC::add_empty_column() {
    Column* column = perform_add_column();
    if (column == nullptr) {
        return;
    }
    m_xsheet->end_change("add column");
    // perform_add_column has emptied the selection, so the new header cell becomes the only
    // selected one. It is skipped when the header or its display does not exist.
    BaseCell* header = column->inq_header_cell();
    if (BaseDisplayCell* cell = header != nullptr ? header->inq_display_cell() : nullptr) {
        cell->set_selected(true);
        m_canvas->add_selection(cell);
    }
    if (m_display_xsheet != nullptr) {
        m_display_xsheet->set_needs_update();
    }
}

void XSheetWindow_PBC::add_and_display_sub_column(SubColumn* sub, DisplayColumn* display_column) {
    // This call takes over sub: when it cannot be added it is deleted here, so the caller must not
    // use it after a refusal.
    if (m_xsheet == nullptr || sub == nullptr || display_column == nullptr) {
        delete sub;
        return;
    }
    auto* evt = new AddColumnEvt(sub, display_column->inq_column(), true);
    evt->toggle();
    m_xsheet->add_change_event(evt);
    m_xsheet->end_change("add sub column");
    if (m_display_xsheet != nullptr) {
        m_display_xsheet->set_needs_update();
    }
}

void XSheetWindow_PBC::add_frame_number_sub_column() {
    if (m_xsheet == nullptr) {
        return;
    }
    auto* sub = new FrameNumberSubColumn();
    sub->init_after_construction();
    // A frame number track is given the scene's length before it is added; the notes track below
    // is added without this.
    sub->set_length(m_xsheet->inq_scene_length());
    add_column_holding(sub, "add frame number column");
}

void XSheetWindow_PBC::add_notes_sub_column() {
    if (m_xsheet == nullptr) {
        return;
    }
    auto* sub = new NotesSubColumn();
    sub->init_after_construction();
    add_column_holding(sub, "add notes column");
}

void XSheetWindow_PBC::add_column_holding(SubColumn* sub, const char* label) {
    // Column and track are one step: an undo never leaves the empty column.
    Column* column = perform_add_column();
    // The display can only be found once perform_add_column has toggled its event, and it is what
    // gets selected at the end.
    auto* display =
        column != nullptr ? dynamic_cast<DisplayColumn*>(column->inq_display_graphic()) : nullptr;
    // Without a display the track has no place and is deleted. A column already added still gets
    // its step closed, or it would run into the next change.
    if (display == nullptr) {
        delete sub;
        if (column != nullptr) {
            m_xsheet->end_change(label);
        }
        return;
    }
    auto* evt = new AddColumnEvt(sub, column, true);
    evt->toggle();
    m_xsheet->add_change_event(evt);
    m_xsheet->end_change(label);
    m_canvas->unselect_all();
    display->set_selected(true);
    m_canvas->add_selection(display);
    if (m_display_xsheet != nullptr) {
        m_display_xsheet->set_needs_update();
    }
}

void XSheetWindow_PBC::add_east_west_sub_column() {}

void XSheetWindow_PBC::add_north_south_sub_column() {}

void XSheetWindow_PBC::add_numeric_sub_column(int) {}

void XSheetWindow_PBC::add_doping_sub_column() {}

void XSheetWindow_PBC::add_artwork_sub_column() {}

void XSheetWindow_PBC::add_colour_sub_column() {}

// ---- Length and frame

bool XSheetWindow_PBC::refuse_length(int length) {
    // Answers true when the length is refused, after telling the user why. The fixed limits come
    // before the test for keys, so can_set_length is asked only about lengths from 1 to
    // max_scene_length, and a length of 0 gets the message about being too short. The sheet is not
    // tested for null here; both callers do that first.
    if (length > max_scene_length) {
        const std::string message =
            "A scene can be at most " + std::to_string(max_scene_length) + " frames long.";
        ui_run_alert_panel(message.c_str());
        return true;
    }
    if (length < 1) {
        ui_run_alert_panel(too_short);
        return true;
    }
    if (m_xsheet->can_set_length(length)) {
        return false;
    }
    ui_run_alert_panel(cannot_shorten);
    return true;
}

void XSheetWindow_PBC::change_length(int length) {
    if (m_xsheet == nullptr || refuse_length(length)) {
        return;
    }
    // The selection is emptied before the rows change, so that no selected cell is left beyond a
    // shortened end.
    m_canvas->unselect_all();
    auto* evt = new ChangeLengthEvt(m_xsheet, length);
    m_xsheet->add_change_event(evt);
    evt->toggle();
    m_xsheet->end_change("Change length");
    if (m_display_xsheet != nullptr) {
        m_display_xsheet->set_needs_update();
    }
    refresh_scroll_bars();
    update_length(length);
}

void XSheetWindow_PBC::change_length_with_trim(int length, int start_trim, int end_trim) {
    if (m_xsheet == nullptr || refuse_length(length)) {
        return;
    }
    // Length and both trims travel in one event, so a single undo brings all three back.
    auto* evt = new ChangeLengthEvt(m_xsheet, length, start_trim, end_trim);
    m_xsheet->add_change_event(evt);
    evt->toggle();
    m_xsheet->end_change("Change XSheet length  or trim values");
    if (m_display_xsheet != nullptr) {
        m_display_xsheet->set_needs_update();
    }
    refresh_scroll_bars();
    update_length(length);
}

bool XSheetWindow_PBC::read_length_text(const char* text, int units, int frame_rate, int& length) {
    // Units 2 reads feet and frames at 16 frames a foot, units 1 reads seconds, and other values
    // read plain frames. The answer is false, with length 0, when the text does not start with a
    // number; whatever follows the number is ignored.
    length = 0;
    if (text == nullptr) {
        return false;
    }
    float value = 0.0F;
    if (units == 2) {
        int feet = 0;
        int frames = 0;
        // Both 5'8 and 5 8 give 16 * 5 + 8 = 88 frames. A lone number fails both patterns and is
        // read below as feet with a fraction, so 2.5 gives 40.
        if (std::sscanf(text, "%d'%d", &feet, &frames) == 2 ||
            std::sscanf(text, "%d%d", &feet, &frames) == 2) {
            // Worked out in long long because 16 times a large foot count can overflow an int.
            // Negative frames count as 0, and the result is held to the same limit as in
            // round_length.
            const long long whole = 16LL * feet + std::max(frames, 0);
            length = static_cast<int>(std::clamp<long long>(whole, -1000000000LL, 1000000000LL));
            return true;
        }
        if (std::sscanf(text, "%f", &value) != 1) {
            return false;
        }
        length = round_length(static_cast<double>(value) * 16.0);
        return true;
    }
    if (std::sscanf(text, "%f", &value) != 1) {
        return false;
    }
    // Seconds at a rate below one frame a second cannot be meant: they are
    // read as frames.
    const double scale = units == 1 && frame_rate >= 1 ? frame_rate : 1.0;
    // At 24 frames a second, 2.5 seconds become 60 frames.
    length = round_length(static_cast<double>(value) * scale);
    return true;
}

KRVString XSheetWindow_PBC::format_length_text(int length, int units, int frame_rate) {
    char buffer[64];
    // Mirrors read_length_text: 60 frames at a rate of 24 give 2.50s, and 88 frames in units 2
    // give 5' 8, which reads back as 88. Seconds at a rate below 1 fall through to plain frames,
    // as they do when read.
    if (units == 1 && frame_rate >= 1) {
        std::snprintf(buffer, sizeof buffer, "%.2fs",
                      static_cast<double>(length) / static_cast<double>(frame_rate));
    } else if (units == 2) {
        std::snprintf(buffer, sizeof buffer, "%d' %d", length / 16, length % 16);
    } else {
        std::snprintf(buffer, sizeof buffer, "%d", length);
    }
    return KRVString(buffer);
}

void XSheetWindow_PBC::change_length(const char* text) {
    CoverSheet* cover = inq_cover_sheet();
    if (m_xsheet == nullptr || cover == nullptr) {
        return;
    }
    int length = 0;
    if (!read_length_text(text, cover->inq_length_units(), cover->inq_frame_rate(), length)) {
        // Refused in the words of the sheet's number cells: read as 0 it
        // would be refused as too short, sending the user after the wrong
        // fault. The stored length is shown again.
        std::string typed(text != nullptr ? text : "");
        // Blanks around the text are cut for the message. Text that is all blanks finds no first
        // character and becomes empty, which avoids a substr from npos.
        const std::size_t first = typed.find_first_not_of(" \t");
        const std::size_t last = typed.find_last_not_of(" \t");
        typed = first == std::string::npos ? std::string() : typed.substr(first, last - first + 1);
        // The message quotes the length as the field shows it, so both trims come off the scene
        // length.
        const int active = m_xsheet->inq_scene_length() - cover->inq_start_trim_frames() -
                           cover->inq_end_trim_frames();
        const std::string message =
            "\"" + typed + "\" is not a number: the value stays " +
            format_length_text(active, cover->inq_length_units(), cover->inq_frame_rate()).str() +
            ".";
        ui_run_alert_panel(message.c_str());
        update_length(m_xsheet->inq_scene_length());
        return;
    }
    // The user types the length without trims: 100 typed with trims of 8 and 4 asks for a scene of
    // 112 frames.
    const int whole = length + cover->inq_start_trim_frames() + cover->inq_end_trim_frames();
    // Tested here as well as in refuse_length, so that a refusal can also put the stored length
    // back in the field.
    if (whole <= 0 || !m_xsheet->can_set_length(whole)) {
        ui_run_alert_panel(whole <= 0 ? too_short : cannot_shorten);
        update_length(m_xsheet->inq_scene_length());
        return;
    }
    change_length(whole);
}

void XSheetWindow_PBC::update_length(int) {
    // The argument is not used: the text comes from the cover sheet, as the active length when
    // there is a converter for trims and as its scene length otherwise.
    CoverSheet* cover = inq_cover_sheet();
    if (cover == nullptr) {
        return;
    }
    TrimmedXSheetConverter* trims = cover->inq_trimmed_xsht_converter();
    const int active = trims != nullptr ? trims->inq_active_length() : cover->inq_scene_length();
    show_length_text(
        format_length_text(active, cover->inq_length_units(), cover->inq_frame_rate()));
}

void XSheetWindow_PBC::change_frame(int frame) {
    // The frame comes in as the user counts it, without trims, and the converter maps it to the
    // sheet's own numbering. The real frame is held between 1 and the scene length before the
    // scene moves to it, while the field shows the user's number.
    frame = std::max(frame, 1);
    CoverSheet* cover = inq_cover_sheet();
    TrimmedXSheetConverter* trims =
        cover != nullptr ? cover->inq_trimmed_xsht_converter() : nullptr;
    int real = trims != nullptr ? trims->inq_real_frame_nu(frame) : frame;
    if (m_xsheet != nullptr) {
        real = std::min(real, m_xsheet->inq_scene_length());
    }
    real = std::max(real, 1);
    if (m_ui_scene != nullptr) {
        m_ui_scene->set_current_frame(real, true, true);
    }
    show_frame_number(frame);
}

void XSheetWindow_PBC::edit_info_field(int, const char*) {}

// ---- Showing and hiding

void XSheetWindow_PBC::relayout_sheet() {
    // Expects an installed sheet, which its callers test for. Positions are worked out before the
    // bounds that depend on them, and the whole visible area is redrawn because a change to one
    // column can shift those after it.
    m_display_xsheet->recalc_column_positions_and_width();
    m_display_xsheet->set_bounds();
    m_display_xsheet->set_needs_update();
    m_canvas->add_to_pending_redraw(m_canvas->inq_area());
}

void XSheetWindow_PBC::hide_selected_columns(bool contract) {
    if (m_display_xsheet != nullptr) {
        // The first argument picks the selected columns with 1 and the others with 0. The second
        // is 1 to contract, 0 to hide and -1 to show again.
        m_display_xsheet->perform_show_and_hide(1, contract ? 1 : 0);
        relayout_sheet();
    }
}

void XSheetWindow_PBC::hide_unselected_columns(bool contract) {
    if (m_display_xsheet != nullptr) {
        m_display_xsheet->perform_show_and_hide(0, contract ? 1 : 0);
        relayout_sheet();
    }
}

void XSheetWindow_PBC::show_selected_columns() {
    if (m_display_xsheet != nullptr) {
        m_display_xsheet->perform_show_and_hide(1, -1);
        relayout_sheet();
    }
}

void XSheetWindow_PBC::show_all_columns() {
    if (m_display_xsheet != nullptr) {
        m_display_xsheet->set_fully_shown();
        relayout_sheet();
    }
}

void XSheetWindow_PBC::hide_header_area() {}

void XSheetWindow_PBC::show_header_area() {}

void XSheetWindow_PBC::update_display_columns() {
    // update_display_columns answers whether anything changed, so an unchanged sheet is spared the
    // layout and the redraw.
    if (m_display_xsheet != nullptr && m_display_xsheet->update_display_columns()) {
        relayout_sheet();
    }
}

void XSheetWindow_PBC::recalc_column_sizes_if_reqd() {
    // Costs nothing unless the flag is raised. With no sheet installed the flag stays raised until
    // there is one to lay out.
    if (m_needs_column_size_recalc && m_display_xsheet != nullptr) {
        m_display_xsheet->recalc_column_positions_and_width();
        m_needs_column_size_recalc = false;
        m_canvas->add_to_pending_redraw(m_canvas->inq_area());
    }
}

void XSheetWindow_PBC::unit_offset_changed(double offset) {
    if (m_display_xsheet != nullptr) {
        m_display_xsheet->unit_offset_changed(offset);
    }
}

void XSheetWindow_PBC::change_insert_edit_mode(bool on) {
    if (m_display_xsheet != nullptr) {
        m_display_xsheet->change_insert_edit_mode(on);
    }
}

void XSheetWindow_PBC::save_column_preferences() {
    if (m_display_xsheet != nullptr) {
        m_display_xsheet->save_preferences_from_selected_columns();
    }
}

void XSheetWindow_PBC::load_motion_data() {
    ::load_motion_data(m_xsheet);
}

void XSheetWindow_PBC::save_motion_data() {
    ::save_motion_data(m_xsheet);
}

// ---- Light-box frames

void XSheetWindow_PBC::change_lightbox_mode(int mode) {
    // The mode is stored first because the rebuild reads it.
    m_lightbox_mode = mode;
    update_swatch_frame_list();
}

void XSheetWindow_PBC::update_swatch_frame_list() {
    if (m_display_xsheet == nullptr) {
        return;
    }
    // The frames come from the selected keys of the first track in the first column; the current
    // track only helps to filter them. With either the sheet or that track missing, the previous
    // list is kept.
    DisplaySubColumn* first = first_child(m_display_xsheet->inq_first_column());
    SubColumn* track = first != nullptr ? first->inq_sub_column() : nullptr;
    if (track == nullptr) {
        return;
    }
    // Collecting the key numbers in a SlotList lets the loop below work on whole runs, whose first
    // and last frames are both included.
    SlotList selected;
    for (KeyCell* key = track->inq_first_key(); key != nullptr; key = key->inq_next_key()) {
        BaseDisplayCell* cell = key->inq_display_cell();
        if (cell != nullptr && cell->is_selected()) {
            selected.add_slot(key->inq_number());
        }
    }
    DisplaySubColumn* current_display = m_display_xsheet->inq_current_sub_col();
    SubColumn* current = current_display != nullptr ? current_display->inq_sub_column() : nullptr;
    const int length = m_xsheet->inq_scene_length();
    SlotList result;
    for (const auto& range : selected.inq_ranges()) {
        for (int frame = range.first; frame <= range.second; ++frame) {
            if (frame < 1 || frame > length) {
                continue;
            }
            bool include = false;
            // A run of one or two frames is taken whole in every mode: frames 5 to 6 differ by 1
            // and pass, while 5 to 7 differ by 2 and are filtered. In longer runs mode 1 takes
            // every frame, mode 3 the keys of the current track, and mode 2 those keys and the
            // middle inbetweens.
            if (range.second - range.first <= 1) {
                include = true;
            } else if (m_lightbox_mode == 1) {
                include = true;
            } else if (current != nullptr && (m_lightbox_mode == 2 || m_lightbox_mode == 3)) {
                const CellType type = current->inq_celltype(frame);
                if (type == cell_type_key) {
                    include = true;
                } else if (m_lightbox_mode == 2 && type == cell_type_inbetween) {
                    BaseCell* cell = current->inq_cell(frame);
                    // An inbetween is judged by its distance from the key before it: frame 9 after
                    // a key at 5 is asked about as 4.
                    KeyCell* key = cell != nullptr ? cell->inq_prev_key() : nullptr;
                    include = key != nullptr && key->is_middle_inbetween(frame - key->inq_number());
                }
            }
            if (include) {
                result.add_slot(frame);
            }
        }
    }
    // The new list is in place before the scene is told, so whoever reads it in answer gets the
    // new frames.
    m_swatch_frames = result;
    first->set_needs_update();
    if (m_ui_scene != nullptr) {
        m_ui_scene->swatch_frames_changed();
    }
}

// ---- Finders and sizes

DisplaySubColumn* XSheetWindow_PBC::find_selected_display_sub_column() {
    return m_display_xsheet != nullptr ? m_display_xsheet->find_first_selected_sub_column()
                                       : nullptr;
}

DisplaySubColumn* XSheetWindow_PBC::find_current_display_sub_column() {
    return m_display_xsheet != nullptr ? m_display_xsheet->inq_current_sub_col() : nullptr;
}

DisplaySubColumn* XSheetWindow_PBC::find_current_doping_column() {
    DisplaySubColumn* d = find_current_display_sub_column();
    // Only a track of type 2 is answered; a display without a model track gives null like any
    // other type.
    return d != nullptr && d->inq_sub_column() != nullptr && d->inq_sub_column()->inq_type() == 2
               ? d
               : nullptr;
}

DisplaySubColumn* XSheetWindow_PBC::find_selected_doping_column() {
    DisplaySubColumn* d = find_selected_display_sub_column();
    return d != nullptr && d->inq_sub_column() != nullptr && d->inq_sub_column()->inq_type() == 2
               ? d
               : nullptr;
}

double XSheetWindow_PBC::inq_total_width() const {
    // Empty bounds are caught first and give 0, so they are never measured.
    if (m_display_xsheet == nullptr || m_display_xsheet->inq_bounds().is_empty()) {
        return 0.0;
    }
    return m_display_xsheet->inq_bounds().inq_width();
}

double XSheetWindow_PBC::inq_total_scroll_height() const {
    return m_display_xsheet != nullptr ? m_display_xsheet->inq_total_scroll_height() : 0.0;
}

double XSheetWindow_PBC::inq_vis_scroll_height() const {
    return m_display_xsheet != nullptr ? m_display_xsheet->inq_vis_scroll_height() : 0.0;
}

double XSheetWindow_PBC::inq_row_height() const {
    // The fallback keeps the row height above zero while no sheet is installed.
    return m_display_xsheet != nullptr ? m_display_xsheet->inq_row_height() : 15.0;
}

// ---- Undo

bool XSheetWindow_PBC::can_undo(KRVString* label) const {
    return m_ui_scene != nullptr && m_ui_scene->can_undo(label);
}

bool XSheetWindow_PBC::can_redo(KRVString* label) const {
    return m_ui_scene != nullptr && m_ui_scene->can_redo(label);
}

void XSheetWindow_PBC::undo() {
    // An open text edit is finished before the history moves, so that no editor stays on a cell
    // the undo may take away. redo does the same.
    finish_text_edit();
    if (m_ui_scene != nullptr) {
        m_ui_scene->undo();
    }
    if (m_display_xsheet != nullptr) {
        m_display_xsheet->set_needs_update();
    }
}

void XSheetWindow_PBC::redo() {
    finish_text_edit();
    if (m_ui_scene != nullptr) {
        m_ui_scene->redo();
    }
    if (m_display_xsheet != nullptr) {
        m_display_xsheet->set_needs_update();
    }
}

void XSheetWindow_PBC::finish_text_edit() {
    m_canvas->finish_text_edit();
}

// ---- Scrolling

void XSheetWindow_PBC::about_to_scroll() {
    m_canvas->finish_text_edit();
}

void XSheetWindow_PBC::did_scroll() {
    // The editor is asked to follow only after the rows have moved, since its place depends on
    // where its cell now lies.
    if (XSheetCellEditor* editor = m_canvas->inq_cell_editor()) {
        editor->follow_scroll();
    }
}

// ---- Window

void XSheetWindow_PBC::set_column_order_needs_recheck() {
    // Requests made while the history replays a step are dropped: the replay restores the columns
    // itself, and a recheck afterwards could disturb the order it brought back.
    ChangeMngr* history = m_ui_scene != nullptr ? m_ui_scene->inq_change_manager() : nullptr;
    if (history != nullptr && history->inq_replaying()) {
        return;
    }
    m_column_order_needs_recheck = true;
}

void XSheetWindow_PBC::check_column_order_in_step() {
    if (m_column_order_needs_recheck && m_display_xsheet != nullptr) {
        m_display_xsheet->check_column_order_in_step();
    }
    // Cleared even without a sheet, so that update does not repeat a check already made here.
    m_column_order_needs_recheck = false;
}

void XSheetWindow_PBC::update() {
    // The order check runs before the saving state is read, so a change it makes already counts
    // toward the edited mark. The UI scene's state is preferred, and the plain scene's is used
    // only without one.
    if (m_column_order_needs_recheck && m_display_xsheet != nullptr) {
        m_display_xsheet->check_column_order();
    }
    m_column_order_needs_recheck = false;
    if (m_ui_scene != nullptr) {
        set_document_edited(m_ui_scene->inq_needs_saving());
    } else if (m_scene != nullptr) {
        set_document_edited(m_scene->inq_needs_saving());
    }
    GraphicWindow::update();
}

void XSheetWindow_PBC::became_main() {
    GraphicWindow::became_main();
    if (m_ui_scene != nullptr) {
        m_ui_scene->become_main();
    }
}

void XSheetWindow_PBC::resigned_main() {
    GraphicWindow::resigned_main();
    XSheetCellEditor* editor = m_canvas->inq_cell_editor();
    BaseDisplayCell* cell = editor != nullptr ? editor->inq_cell() : nullptr;
    if (cell != nullptr) {
        // The track's display is fetched and marked before the edit is finished, because the
        // editor may let go of its cell in finishing.
        if (DisplaySubColumn* display = cell->inq_disp_sub_column()) {
            display->set_needs_update();
        }
        editor->finish(0);
    }
}

void XSheetWindow_PBC::print() {
    if (m_display_xsheet != nullptr) {
        XSheetPrinter::print_xsheet(m_display_xsheet);
    }
}
