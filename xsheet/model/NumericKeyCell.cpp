/*
 * Holds the values of one key and supplies the cell shown on a frame of its span, either the key
 * itself or an inbetween made on demand. Data objects take their class from the track's order, and
 * ratio data, when present, widens the set of frames that get inbetweens. Searches and per-frame
 * differences read values through inq_shown_element and so through inq_cell: they see what a
 * ratioed key shows and may create inbetweens as a side effect. Changes to the ratio data are
 * reported through key_changed.
 */
#include "xsheet/model/NumericKeyCell.h"

#include "platform/krvlib/KRVDefaultUnitHandler.h"
#include "platform/krvlib/KRVOStream.h"
#include "platform/splinelib/Fairing.h"
#include "xsheet/model/Numeric1CellData.h"
#include "xsheet/model/Numeric2CellData.h"
#include "xsheet/model/Numeric3CellData.h"
#include "xsheet/model/Numeric4CellData.h"
#include "xsheet/model/NumericInbetweenCell.h"
#include "xsheet/model/NumericNCellData.h"
#include "xsheet/model/NumericSubColumn.h"
#include "xsheet/model/RatioKeyCellData.h"
#include "xsheet/model/XSheetFinderFlags.h"

KRV_DEFINE_PERSISTENT(NumericKeyCell, "KeyCell", 125)

namespace {

// Element e of a numeric cell's data; fallback for cells without it.
double element_of(BaseCell* cell, int e, double fallback) {
    // Covers three cases at once: no cell, a cell without data and data of a non-numeric class all
    // give the fallback, since dynamic_cast turns a null pointer or a foreign class into null.
    auto* data = cell != nullptr ? dynamic_cast<BaseNumericCellData*>(cell->inq_data()) : nullptr;
    return data != nullptr ? data->inq_element(e) : fallback;
}

// Whether target lies from a (included) towards b (excluded).
bool brackets(double a, double target, double b) {
    // The end b is left out so that a value shared by two neighbouring steps is claimed once:
    // brackets(0, 10, 10) is false, brackets(10, 10, 20) is true. Equal ends bracket nothing, as
    // brackets(5, 5, 5) is false.
    return (a <= target && target < b) || (a >= target && target > b);
}

}  // namespace

NumericKeyCell::NumericKeyCell(NumericSubColumn* sub, int frame, unsigned long label)
    : KeyCell(sub, frame, label) {
    set_mode(interp_inbetween);
}

NumericKeyCell::NumericKeyCell(const NumericKeyCell* source) : KeyCell(source) {
    if (source->m_ratio_data) {
        m_ratio_data.reset(source->m_ratio_data->duplicate(this));
    }
}

NumericKeyCell::NumericKeyCell(KRVIStream& is) : KeyCell(is) {
    // Older streams carry no ratio data, so reading it there would consume what follows; the key
    // then stays unratioed. The reader can also give null, and what it does give must be bound to
    // this key.
    if (is.inq_version() >= ratio_data_since_version) {
        m_ratio_data.reset(RatioKeyCellData::read_owned_from(is));
        if (m_ratio_data) {
            m_ratio_data->set_key(this);
        }
    }
}

NumericKeyCell::~NumericKeyCell() = default;

void NumericKeyCell::storer(KRVOStream& os) {
    KeyCell::storer(os);
    os.insert_with_class_hdr(m_ratio_data.get());
}

BaseCell* NumericKeyCell::duplicate() const {
    return new NumericKeyCell(this);
}

CellData* NumericKeyCell::create_data() {
    int n = inq_order();
    switch (n) {
        case 1:
            return new Numeric1CellData(this);
        case 2:
            return new Numeric2CellData(this);
        case 3:
            return new Numeric3CellData(this);
        case 4:
            return new Numeric4CellData(this);
        default:
            return new NumericNCellData(this, n);
    }
}

unsigned long NumericKeyCell::inq_type() const {
    return 3;
}

bool NumericKeyCell::load_finished_with_abort() {
    // The base runs first and alone decides the result; the ratio data is completed even when the
    // base asks for an abort.
    bool abort = KeyCell::load_finished_with_abort();
    if (m_ratio_data) {
        m_ratio_data->load_finished();
    }
    return abort;
}

int NumericKeyCell::find(const KRVString& text, int frame, int flags) {
    NumericSubColumn* sub = inq_numeric_sub_column();
    KRVDefaultUnitHandler* units = inq_unit_handler();
    if (sub == nullptr || units == nullptr) {
        return 0;
    }
    double target = 0.0;
    bool parsed = sub->is_y_column(0) ? units->y_to_internal(text, target, true)
                                      : units->x_to_internal(text, target, true);
    if (!parsed) {
        return 0;
    }
    bool forwards = (flags & XSheetFinderFlags::FlagForwards) != 0;
    int k_frame = inq_number();
    double k = element_of(this, 0, inq_blank(0));
    KeyCell* next_key = inq_next_key();
    if (inq_mode() != interp_inbetween || next_key == nullptr ||
        (flags & XSheetFinderFlags::FlagExactMatch) != 0) {
        // Only a forward search rules out a key already passed by the start frame; a backward one
        // still accepts it. The comparison is exact, with no tolerance for rounding.
        if (forwards && frame > k_frame) {
            return 0;
        }
        return k == target ? k_frame : 0;
    }
    double n = element_of(next_key, 0, inq_blank(0));
    if (!brackets(k, target, n)) {
        return 0;
    }
    // The span's last frame is computed in long long so that a large frame plus length can't
    // overflow. The next key's value n stands in for the frame after it, which this key does not
    // cover.
    long long last = static_cast<long long>(k_frame) + inq_interp_len();
    if (forwards) {
        long long f = frame > k_frame ? frame : k_frame;
        // With values 0, 10, 20 on frames 1 to 3 and a target of 15, the forward search stops at
        // frame 2, because 10 <= 15 < 20.
        for (; f < last; ++f) {
            if (brackets(inq_shown_element(0, static_cast<int>(f)), target,
                         inq_shown_element(0, static_cast<int>(f + 1)))) {
                return static_cast<int>(f);
            }
        }
        return f == last && brackets(inq_shown_element(0, static_cast<int>(last)), target, n)
                   ? static_cast<int>(last)
                   : 0;
    }
    long long f = frame;
    double here = 0.0;
    if (f > last) {
        f = last + 1;
        here = n;
    } else {
        here = inq_shown_element(0, static_cast<int>(f));
    }
    // Here the later frame is the included end, so the same values searched backwards from frame 3
    // for 15 give frame 3: 20 >= 15 > 10. Running down to the key leaves only an exact match with
    // its own value.
    while (f > k_frame) {
        double before = inq_shown_element(0, static_cast<int>(f - 1));
        if (brackets(here, target, before)) {
            return static_cast<int>(f);
        }
        here = before;
        --f;
    }
    return target == k ? static_cast<int>(f) : 0;
}

BaseCell* NumericKeyCell::inq_cell(int frame) {
    InterpMode mode = inq_mode();
    if (!m_ratio_data || mode == interp_single_frame) {
        return KeyCell::inq_cell(frame);
    }
    long long k = inq_number();
    if (frame < k) {
        return nullptr;
    }
    // With half frames on, an interpolating key shows an inbetween at offset 0 on its own frame
    // too; otherwise the key is its own cell there.
    if (frame == k && !(Fairing::inq_half_frame() && mode == interp_inbetween)) {
        return this;
    }
    if (frame > k + inq_interp_len()) {
        return nullptr;
    }
    int offset = static_cast<int>(frame - k);
    InbetweenCell* b = find_inbetween(offset);
    return b != nullptr ? b : create_and_add_inbetween(offset);
}

InbetweenCell* NumericKeyCell::create_inbetween(int offset) {
    return new NumericInbetweenCell(this, offset);
}

bool NumericKeyCell::is_increasing() const {
    bool increasing = true;
    NumericSubColumn* sub = inq_numeric_sub_column();
    KeyCell* next = inq_next_key();
    auto* self = const_cast<NumericKeyCell*>(this);
    if (sub != nullptr && sub->inq_order() == 1 && next != nullptr) {
        increasing = !(element_of(next, 0, 0.0) < element_of(self, 0, 0.0));
    }
    // The inversion also applies to the default, so a last key on an angle track answers false.
    if (sub != nullptr && sub->is_angle_column()) {
        increasing = !increasing;
    }
    return increasing;
}

int NumericKeyCell::inq_order() const {
    NumericSubColumn* sub = inq_numeric_sub_column();
    return sub != nullptr ? sub->inq_order() : 1;
}

KRVDefaultUnitHandler* NumericKeyCell::inq_unit_handler() const {
    NumericSubColumn* sub = inq_numeric_sub_column();
    return sub != nullptr ? sub->inq_unit_handler() : nullptr;
}

NumericSubColumn* NumericKeyCell::inq_numeric_sub_column() const {
    return dynamic_cast<NumericSubColumn*>(inq_sub_column());
}

void NumericKeyCell::set_is_ratioed(bool ratioed) {
    if (ratioed == inq_is_ratioed()) {
        return;
    }
    m_ratio_data.reset(ratioed ? new RatioKeyCellData(this) : nullptr);
    key_changed();
}

void NumericKeyCell::add_ratio_data(RatioKeyCellData* data) {
    // Resetting a unique_ptr to the pointer it already holds would delete the object, so the same
    // data is refused. Below, the key is set before the watcher starts, and the report comes last.
    if (data == nullptr || data == m_ratio_data.get()) {
        return;
    }
    m_ratio_data.reset(data);
    data->set_key(this);
    data->setup_watcher();
    key_changed();
}

RatioKeyCellData* NumericKeyCell::remove_ratio_data() {
    if (!m_ratio_data) {
        return nullptr;
    }
    RatioKeyCellData* data = m_ratio_data.release();
    key_changed();
    // Its watcher may still hear from the source; without a key it changes
    // nothing.
    data->set_key(nullptr);
    return data;
}

double NumericKeyCell::inq_difference_from_previous_key(int element) {
    KeyCell* prev = inq_prev_key();
    if (prev == nullptr) {
        return 0.0;
    }
    return element_of(this, element, inq_blank(element)) -
           element_of(prev, element, inq_blank(element));
}

double NumericKeyCell::inq_difference_from_previous_frame(int element) {
    KeyCell* prev = inq_prev_key();
    if (prev == nullptr) {
        return 0.0;
    }
    long long last = static_cast<long long>(prev->inq_number()) + prev->inq_interp_len();
    BaseCell* shown = prev->inq_cell(static_cast<int>(last));
    return element_of(this, element, inq_blank(element)) -
           element_of(shown, element, inq_blank(element));
}

double NumericKeyCell::inq_difference_from_this_key(int element, int frame) {
    return inq_shown_element(element, frame) - element_of(this, element, inq_blank(element));
}

double NumericKeyCell::inq_difference_from_previous_frame(int element, int frame) {
    if (frame < 1) {
        return 0.0;
    }
    return inq_shown_element(element, frame) - inq_shown_element(element, frame - 1);
}

double NumericKeyCell::inq_shown_element(int element, int frame) {
    return element_of(inq_cell(frame), element, inq_blank(element));
}

double NumericKeyCell::inq_blank(int element) const {
    NumericSubColumn* sub = inq_numeric_sub_column();
    return sub != nullptr ? sub->inq_blank_value(element) : 0.0;
}
