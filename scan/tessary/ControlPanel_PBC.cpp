/*
 * Keeps the state of the image control panel in maps from control id to text, check mark, enabled
 * and shown, and brings it into line with the current splice image. update compares each value of
 * the image with the copy kept from the last call and rewrites only what differs, then calls
 * refresh_dialog once if something changed. The click handlers pass the request to the application
 * and, apart from the pegging choice, call update to read back the result.
 */
#include "scan/tessary/ControlPanel_PBC.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "platform/krvlib/KRVUIServices.h"
#include "scan/tessary/DisplaySpliceImage.h"
#include "scan/tessary/SplicePrefs.h"
#include "scan/tessary/SpliceWindow_PBC.h"
#include "scan/tessary/TessaryApp_PBC.h"

namespace {

// Shown whenever a section is selected.
const int k_selection_controls[] = {1052, 1031, 1043, 1032, 1050, 1009};
// Shown whenever a splice window is open, selection or not: the orientation
// of the selected section, else of the sections to come.
const int k_orientation_controls[] = {1053, 1027, 1028, 1029, 1030, 1090};
// Shown in selection mode 1 as well.
const int k_mode_1_controls[] = {1047, 1014, 1012, 1013, 1033, 1034, 1048,
                                 1049, 1040, 1041, 1073, 1074, 1010};
// Reference peg, centre and pegbar groups, never shown.
const int k_never_shown[] = {1055, 1054, 1056, 1035, 1036, 1037};

KRVString formatted(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// A plain int argument would fit this overload and the double one equally well and not compile, so
// callers cast to std::int64_t or double.
KRVString formatted(const char* format, std::int64_t value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

ControlPanel_PBC::ControlPanel_PBC() {
    set_title("Image Control Panel");
    // No other group holds these ids, so set_mode and show_orientation_group never bring them
    // back.
    for (int id : k_never_shown) {
        m_shown[id] = false;
    }
    set_text(id_message, "No Images Selected");
    set_mode(0);
    show_orientation_group(false);
}

ControlPanel_PBC::~ControlPanel_PBC() = default;

KRVString ControlPanel_PBC::inq_text(int id) const {
    auto it = m_texts.find(id);
    return it != m_texts.end() ? it->second : KRVString();
}

bool ControlPanel_PBC::inq_check(int id) const {
    auto it = m_checks.find(id);
    return it != m_checks.end() && it->second;
}

// A control nobody has set counts as enabled, and inq_shown treats it as shown in the same way;
// inq_check takes it as off.
bool ControlPanel_PBC::inq_enabled(int id) const {
    auto it = m_enabled.find(id);
    return it == m_enabled.end() || it->second;
}

bool ControlPanel_PBC::inq_shown(int id) const {
    auto it = m_shown.find(id);
    return it == m_shown.end() || it->second;
}

// Does nothing here; update calls it once at its end, after all texts and flags are in place.
void ControlPanel_PBC::refresh_dialog() {}

void ControlPanel_PBC::show_orientation_group(bool window_open) {
    // Kept as a number because update compares it with 1 or 0 to notice a splice image coming or
    // going.
    m_window_open = window_open ? 1 : 0;
    for (int id : k_orientation_controls) {
        m_shown[id] = window_open;
    }
}

KRVString ControlPanel_PBC::new_sections_text(int orientation) {
    // The remainder of a negative number is negative in C++, so 4 is added before the second one:
    // -1 gives -1, then 3, and reads as pegs on the left.
    switch (((orientation % 4) + 4) % 4) {
        case 1:
            return "New sections come in turned, pegs on the right";
        case 2:
            return "New sections come in upside down (pegs at the top)";
        case 3:
            return "New sections come in turned, pegs on the left";
        default:
            return "New sections come in upright (pegs at the bottom)";
    }
}

// Mode 0 shows only the message, mode 1 both groups of controls. Another non-zero mode would show
// the selection controls without those of mode 1.
void ControlPanel_PBC::set_mode(int mode) {
    m_mode = mode;
    m_shown[id_message] = mode == 0;
    for (int id : k_selection_controls) {
        m_shown[id] = mode != 0;
    }
    for (int id : k_mode_1_controls) {
        m_shown[id] = mode == 1;
    }
}

KRVString ControlPanel_PBC::memory_text(std::int64_t s) {
    if (s == 0) {
        return KRVString();
    }
    KRVString text;
    if (s < 1024) {
        text = formatted("%" PRId64 " bytes, ", s);
    } else if (s > 1048575) {
        text = formatted("%.1fMb ", static_cast<double>(s) / 1048576.0);
    } else {
        text = formatted("%" PRId64 "Kb ", s / 1024);
    }
    // The tiled size is four thirds of the plain one. Multiplying first keeps the fraction from
    // being lost early: 1000 gives 1333, not 1332.
    const std::int64_t x = s * 4 / 3;
    if (x < 1024) {
        text = text + formatted("(%" PRId64 " bytes tiled)", x);
    } else if (x >= 1048576) {
        text = text + formatted("(%.1fMb tiled)", static_cast<double>(x) / 1048576.0);
    } else {
        text = text + formatted("(%" PRId64 "Kb tiled)", x / 1024);
    }
    return text;
}

// Index 0 is the bottom of the stack and the highest index the top. With three sections, index 2
// gives "Top", index 1 "1 from top" and index 0 "Bottom". A single section is "Top", because that
// test comes first.
KRVString ControlPanel_PBC::ordering_text(int count, int index) {
    const int q = count - index;
    if (q == 1) {
        return "Top";
    }
    if (q - 1 < count - 1) {
        return formatted("%" PRId64 " from top", static_cast<std::int64_t>(q - 1));
    }
    return "Bottom";
}

// Unlike new_sections_text this does not wrap: a value outside 0 to 3 gives 0 for no button.
int ControlPanel_PBC::button_for_orientation(int orientation) {
    switch (orientation) {
        case 0:
            return id_orientation_0;
        case 1:
            return id_orientation_1;
        case 2:
            return id_orientation_2;
        case 3:
            return id_orientation_3;
        default:
            return 0;
    }
}

// The reverse of button_for_orientation. It answers -1 for a foreign id, since 0 is a real
// orientation; orientation_clicked relies on that.
int ControlPanel_PBC::orientation_for_button(int id) {
    switch (id) {
        case id_orientation_0:
            return 0;
        case id_orientation_1:
            return 1;
        case id_orientation_2:
            return 2;
        case id_orientation_3:
            return 3;
        default:
            return -1;
    }
}

// Divides by the number of pixels in one unit, which callers make sure is not zero by checking the
// resolution first. At a resolution of 300 a centimetre has about 118.11 pixels, so 600 pixels
// read 5.08; in points the same length is 144. Pixels themselves are rounded to whole numbers.
KRVString ControlPanel_PBC::length_text(double pixels) const {
    if (m_unit == SplicePrefs::unit_pixels) {
        return KRVString(static_cast<int>(std::lround(pixels)));
    }
    double factor = m_resolution;
    if (m_unit == SplicePrefs::unit_centimetres) {
        factor = m_resolution * 0.39370078740157477;
    } else if (m_unit == SplicePrefs::unit_points) {
        factor = m_resolution * 0.013888888888888888;
    }
    // Four decimals are as close as anyone measures a background.
    return KRVString(std::round(pixels / factor * 10000.0) / 10000.0);
}

void ControlPanel_PBC::show_size() {
    // Without a resolution the fields are blank, even when the unit is pixels and no conversion
    // would be needed.
    if (m_resolution <= 0) {
        set_text(id_width, KRVString());
        set_text(id_height, KRVString());
        return;
    }
    set_text(id_width, length_text(m_width));
    set_text(id_height, length_text(m_height));
}

void ControlPanel_PBC::show_position() {
    if (m_resolution <= 0) {
        set_text(id_x, KRVString());
        set_text(id_y, KRVString());
        return;
    }
    set_text(id_x, length_text(m_offset_x));
    set_text(id_y, length_text(m_offset_y));
}

// Lengths are only marked as due along the way and written at the end, so they are formatted once,
// with the unit, resolution and sizes all up to date.
void ControlPanel_PBC::update() {
    bool changed = false;
    bool size_due = false;
    bool position_due = false;
    const int unit = SplicePrefs::inq_prefs()->inq_unit();
    // A new unit changes every length on the panel even if the image stayed the same, so both
    // pairs are marked.
    if (unit != m_unit) {
        m_unit = unit;
        const KRVString name = SplicePrefs::unit_name(unit);
        for (int id : {id_x_unit, id_y_unit, id_width_unit, id_height_unit}) {
            set_text(id, name);
        }
        size_due = true;
        position_due = true;
        changed = true;
    }
    SpliceWindow_PBC* window = TessaryApp_PBC::inq_splice_window();
    // No window and a window without an image are treated alike from here on.
    const DisplaySpliceImage* image = window != nullptr ? window->inq_splice_image() : nullptr;
    bool has_selected = false;
    if ((image != nullptr ? 1 : 0) != m_window_open) {
        show_orientation_group(image != nullptr);
        changed = true;
    }
    if (image != nullptr) {
        const Vector2 offset = image->selected_offset();
        const IntRect& extent = image->inq_extent();
        has_selected = image->has_selected();
        if (image->resolution() != m_resolution) {
            // A new resolution (the first image's, or another after every
            // section went) is taken at once, so lengths are never shown
            // at a stale one.
            const bool first = m_resolution == 0;
            m_resolution = image->resolution();
            m_width = extent.get_width();
            m_height = extent.get_height();
            m_offset_x = offset.x;
            m_offset_y = offset.y;
            size_due = true;
            position_due = true;
            if (first) {
                // For the first image the selection is held back during this call, so the panel
                // stays in mode 0; the next call finds the resolution unchanged and can bring up
                // the selection controls.
                has_selected = false;
            }
        } else {
            if (extent.get_width() != m_width || extent.get_height() != m_height) {
                m_width = extent.get_width();
                m_height = extent.get_height();
                size_due = true;
            }
            // Offsets are compared with a small tolerance so that rounding noise does not cause a
            // redraw. With nothing selected the last position is kept.
            if (has_selected && (std::fabs(offset.x - m_offset_x) > 0.000001 ||
                                 std::fabs(offset.y - m_offset_y) > 0.000001)) {
                m_offset_x = offset.x;
                m_offset_y = offset.y;
                position_due = true;
            }
        }
        const std::int64_t memory = image->memory_size();
        if (memory != m_memory) {
            m_memory = memory;
            set_text(id_memory, memory_text(memory));
            changed = true;
        }
        const int orientation = image->current_orientation();
        if (orientation != m_orientation) {
            m_orientation = orientation;
            m_orientation_button = button_for_orientation(orientation);
            changed = true;
        }
        const int new_orientation = image->inq_orientation_setting();
        if (new_orientation != m_new_orientation) {
            m_new_orientation = new_orientation;
            set_text(id_new_sections, new_sections_text(new_orientation));
            changed = true;
        }
        const int index = image->selected_index();
        const int count = image->section_count();
        // Both numbers matter: index 0 is "Top" when it is alone but "Bottom" once a second
        // section arrives.
        if (index != m_index || count != m_count) {
            m_index = index;
            m_count = count;
            set_text(id_ordering, ordering_text(count, index));
            changed = true;
        }
        const bool registration = image->selected_is_registration();
        const bool locked = image->selected_is_locked();
        // Packs both flags into one number, 1 for registration and 2 for locked, so a single
        // comparison notices a change in either.
        const int state = (registration ? 1 : 0) | (locked ? 2 : 0);
        if (state != m_registration_state) {
            m_registration_state = state;
            m_checks[id_registration] = registration;
            m_checks[id_lock] = locked;
            for (int id : {id_move_up, id_move_down, id_move_left, id_move_right}) {
                // The move buttons work only at state 0, that is, for a section that is neither
                // the registration nor locked.
                m_enabled[id] = !registration && !locked;
            }
            // The button is off for a section that is the registration already.
            m_enabled[id_registration] = !registration;
            changed = true;
        }
    } else {
        if (m_resolution > 0) {
            // Zero marks that there is no image: show_size blanks its fields, and the next image
            // is taken as the first again.
            m_resolution = 0;
            m_width = -1;
            m_height = -1;
            size_due = true;
        }
        if (m_memory != 0) {
            m_memory = 0;
            set_text(id_memory, KRVString());
            changed = true;
        }
    }
    // A negative mode also gets in here, so a mode that has not been settled is set even when the
    // selection did not change.
    if (has_selected != m_has_selected || m_mode < 0) {
        m_has_selected = has_selected;
        if (!has_selected) {
            set_text(id_message, "No Images Selected");
        }
        set_mode(has_selected ? 1 : 0);
        changed = true;
    }
    if (size_due) {
        show_size();
    }
    if (position_due) {
        show_position();
    }
    if (changed || size_due || position_due) {
        refresh_dialog();
    }
}

// An id that is no orientation button, or no application, returns before the busy cursor is set,
// so the cursor is always put back when it was changed.
void ControlPanel_PBC::orientation_clicked(int id) {
    const int orientation = orientation_for_button(id);
    TessaryApp_PBC* app = TessaryApp_PBC::inq_tessary_app();
    if (orientation < 0 || app == nullptr) {
        return;
    }
    KRVUIServices::inq_ui_services()->set_busy_cursor(true);
    app->set_orientation(orientation);
    KRVUIServices::inq_ui_services()->set_busy_cursor(false);
    update();
}

// An id other than the two order buttons reorders nothing but still brings the panel up to date.
void ControlPanel_PBC::order_clicked(int id) {
    TessaryApp_PBC* app = TessaryApp_PBC::inq_tessary_app();
    if (app == nullptr) {
        return;
    }
    if (id == id_order_up) {
        app->reorder_selected(DisplaySpliceImage::reorder_up);
    } else if (id == id_order_down) {
        app->reorder_selected(DisplaySpliceImage::reorder_down);
    }
    update();
}

// Each click moves the selected section by a step of 1. A foreign id leaves at once without an
// update, unlike in order_clicked.
void ControlPanel_PBC::position_clicked(int id) {
    TessaryApp_PBC* app = TessaryApp_PBC::inq_tessary_app();
    if (app == nullptr) {
        return;
    }
    switch (id) {
        case id_move_up:
            app->move_selected(DisplaySpliceImage::move_up, 1);
            break;
        case id_move_down:
            app->move_selected(DisplaySpliceImage::move_down, 1);
            break;
        case id_move_left:
            app->move_selected(DisplaySpliceImage::move_left, 1);
            break;
        case id_move_right:
            app->move_selected(DisplaySpliceImage::move_right, 1);
            break;
        default:
            return;
    }
    update();
}

void ControlPanel_PBC::registration_clicked() {
    if (TessaryApp_PBC* app = TessaryApp_PBC::inq_tessary_app()) {
        app->make_selected_registration();
        // Reading the state back marks the section as registration and turns off its move buttons.
        update();
    }
}

// The check mark is not set from the argument: update takes it from the image, so the panel shows
// what the application really did.
void ControlPanel_PBC::lock_clicked(bool on) {
    if (TessaryApp_PBC* app = TessaryApp_PBC::inq_tessary_app()) {
        app->set_selected_locked(on);
        update();
    }
}

// The index is passed on unchecked, and update is not called, so the panel's own state stays as it
// is.
void ControlPanel_PBC::pegging_chosen(int index) {
    if (TessaryApp_PBC* app = TessaryApp_PBC::inq_tessary_app()) {
        app->set_background_pegging(index);
    }
}
