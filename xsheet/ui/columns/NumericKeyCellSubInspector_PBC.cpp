/*
 * Narrows the selected keys to one numeric key and routes the tab's actions to it. Value text,
 * typing and ratioing go through the_key, which filters the selection afresh on each call and
 * gives null unless exactly one key remains. Typed values are handed to the key's display cell, a
 * ratio change becomes an event on the key's sheet, and graph calls go to the column inspector
 * found through the key's track display.
 */
#include "xsheet/ui/columns/NumericKeyCellSubInspector_PBC.h"

#include <string>
#include <utility>

#include "platform/krvlib/KRVDefaultUnitHandler.h"
#include "xsheet/model/BaseNumericCellData.h"
#include "xsheet/model/NumericKeyCell.h"
#include "xsheet/model/NumericSubColumn.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/ui/DisplayKeyCell.h"
#include "xsheet/ui/DisplaySubColumn.h"
#include "xsheet/ui/columns/AddRatioDataEvt.h"
#include "xsheet/ui/columns/DisplayNumericKeyCell.h"
#include "xsheet/ui/columns/NumericColumnSubInspector_PBC.h"

namespace {

// A function-local static exists from its first use, so a panel can register during static
// initialisation in whatever order that runs. It starts empty, which open_ratio_panel tests before
// calling it.
NumericKeyCellSubInspector_PBC::RatioPanelRunner& ratio_panel_runner() {
    static NumericKeyCellSubInspector_PBC::RatioPanelRunner runner;
    return runner;
}

// Width keys are sizes, not positions, for the unit handler.
constexpr unsigned long width_key_type = 13;

}  // namespace

NumericKeyCellSubInspector_PBC::~NumericKeyCellSubInspector_PBC() = default;

void NumericKeyCellSubInspector_PBC::set_ratio_panel_runner(RatioPanelRunner runner) {
    ratio_panel_runner() = std::move(runner);
}

// The same member list is cleared and refilled, so a pointer kept from an earlier call sees its
// contents change; the_key refills it too.
KRVLinkedList* NumericKeyCellSubInspector_PBC::inq_ratio_key_list() {
    m_ratio_keys.clear();
    for (KRVObject* o : inq_key_list()) {
        auto* key = dynamic_cast<KeyCell*>(o);
        if (key && NumericSubColumn::inq_valid_for_ratioing(key->inq_type())) {
            m_ratio_keys.add(key);
        }
    }
    return &m_ratio_keys;
}

// Keys that cannot be ratioed do not count against the limit: with three keys selected and one of
// them valid, that one is the key, while two valid keys give null.
NumericKeyCell* NumericKeyCellSubInspector_PBC::the_key() {
    KRVLinkedList* keys = inq_ratio_key_list();
    return keys->count() == 1 ? dynamic_cast<NumericKeyCell*>(keys->inq_at(0)) : nullptr;
}

// Walks the unfiltered selection, so it also works with several keys or with keys that cannot be
// ratioed. The first served key that has a track display settles the result, even when its column
// inspector is of another type and the cast gives null.
NumericColumnSubInspector_PBC* NumericKeyCellSubInspector_PBC::find_column_inspector() {
    for (KRVObject* o : inq_key_list()) {
        auto* key = dynamic_cast<KeyCell*>(o);
        auto* shown = key ? dynamic_cast<DisplayKeyCell*>(key->inq_display_cell()) : nullptr;
        if (!shown || shown->inq_sub_inspector() != this) {
            continue;
        }
        DisplaySubColumn* display =
            key->inq_sub_column() ? key->inq_sub_column()->inq_display_graphic() : nullptr;
        if (display) {
            return dynamic_cast<NumericColumnSubInspector_PBC*>(
                display->inq_column_sub_inspector());
        }
    }
    return nullptr;
}

void NumericKeyCellSubInspector_PBC::set_ratioed(bool on) {
    NumericKeyCell* key = the_key();
    BaseDisplayCell* shown = key ? key->inq_display_cell() : nullptr;
    XSheet* xsheet = shown ? shown->inq_xsheet() : nullptr;
    // Ratioing a ratioed key again would replace its data with fresh data.
    if (!xsheet || key->inq_is_ratioed() == on) {
        return;
    }
    // The toggle makes the change first; the sheet then takes the event, and end_change closes the
    // step under its name.
    auto* evt = new AddRatioDataEvt(key, on);
    evt->toggle();
    xsheet->add_change_event(evt);
    xsheet->end_change(on ? "SetKey Ratio'd" : "Set Key UnRatio'd");
}

void NumericKeyCellSubInspector_PBC::open_ratio_panel() {
    NumericKeyCell* key = the_key();
    if (key && key->inq_ratio_data() && ratio_panel_runner()) {
        ratio_panel_runner()(key->inq_ratio_data());
    }
}

void NumericKeyCellSubInspector_PBC::open_parameter_graph() {
    if (NumericColumnSubInspector_PBC* column = find_column_inspector()) {
        column->open_parameter_graph();
    }
}

void NumericKeyCellSubInspector_PBC::refresh_parameter_graph() {
    if (NumericColumnSubInspector_PBC* column = find_column_inspector()) {
        column->refresh_parameter_graph(true);
    }
}

bool NumericKeyCellSubInspector_PBC::inq_is_ratioed() {
    NumericKeyCell* key = the_key();
    return key && key->inq_is_ratioed();
}

KRVString NumericKeyCellSubInspector_PBC::inq_value_text() {
    NumericKeyCell* key = the_key();
    NumericSubColumn* track = key ? key->inq_numeric_sub_column() : nullptr;
    auto* data = key ? dynamic_cast<BaseNumericCellData*>(key->inq_data()) : nullptr;
    if (!track || !data) {
        return KRVString();
    }
    KRVDefaultUnitHandler* units = track->inq_unit_handler();
    const bool position = key->inq_type() != width_key_type;
    // The x or y conversion is chosen for each element, since one key can hold both. Without a
    // unit handler the plain number is written with six decimals, so 1.5 gives "1.500000".
    auto text_of = [&](int e) {
        const double v = data->inq_element(e);
        KRVString text;
        if (units) {
            text = track->is_y_column(e) ? units->y_to_units(v, position)
                                         : units->x_to_units(v, position);
        } else {
            text = KRVString(std::to_string(v).c_str());
        }
        text.strip_whitespace();
        return text;
    };
    const Vector value = data->inq_value();
    if (value.inq_n_elements() < 1) {
        return KRVString();
    }
    KRVString text = text_of(0);
    // Only a two-element value gets a second number; a key with three elements shows its first one
    // alone.
    if (value.inq_n_elements() == 2) {
        text = KRVString((text.str() + " " + text_of(1).str()).c_str());
    }
    return text;
}

// Three or more elements are refused because the text form carries two at most.
bool NumericKeyCellSubInspector_PBC::inq_value_editable() {
    NumericKeyCell* key = the_key();
    NumericSubColumn* track = key ? key->inq_numeric_sub_column() : nullptr;
    auto* data = key ? dynamic_cast<BaseNumericCellData*>(key->inq_data()) : nullptr;
    return track && data && data->inq_value().inq_n_elements() < 3 && !track->is_path_column() &&
           !key->inq_is_ratioed();
}

void NumericKeyCellSubInspector_PBC::set_value_text(const KRVString& text) {
    if (!inq_value_editable()) {
        return;
    }
    NumericKeyCell* key = the_key();
    auto* shown = dynamic_cast<DisplayNumericKeyCell*>(key->inq_display_cell());
    auto* data = dynamic_cast<BaseNumericCellData*>(key->inq_data());
    if (!shown || !data) {
        return;
    }
    const int count = static_cast<int>(data->inq_value().inq_n_elements());
    // A single element passes the text on as typed, with no splitting or trimming here.
    if (count == 1) {
        shown->set_edit_field(DisplayNumericKeyCell::edit_value, 0);
        shown->have_finished_text_edit(text);
        return;
    }
    KRVString stripped = text;
    const std::string whole = stripped.strip_whitespace().str();
    // "12  7" with two blanks is cut at index 2 into "12" and " 7", and the strip of the second
    // part drops the extra blank. "12" alone has no blank, so both elements stay as they were.
    const size_t blank = whole.find(' ');
    if (blank == std::string::npos || blank < 1) {
        return;
    }
    KRVString first(whole.substr(0, blank).c_str());
    KRVString second(whole.substr(blank + 1).c_str());
    second.strip_whitespace();
    // have_finished_text_edit receives only the text, so the element it belongs to must be chosen
    // before each of the two calls.
    shown->set_edit_field(DisplayNumericKeyCell::edit_value, 0);
    shown->have_finished_text_edit(first);
    shown->set_edit_field(DisplayNumericKeyCell::edit_value, 1);
    shown->have_finished_text_edit(second);
}
