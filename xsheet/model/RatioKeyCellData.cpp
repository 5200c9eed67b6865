/*
 * Keeps a numeric key and its inbetweens following a source track. Values for the key itself go
 * through calc_element and are written into the key's cell data by update_keycell; inbetween
 * values are computed on request by inq_value, where inq_case decides how offset and ratio blend
 * towards the next key. A change of the source enters at column_values_changed_in_range, which
 * recomputes the key and then tells the watchers of the key's track.
 */
#include "xsheet/model/RatioKeyCellData.h"

#include <algorithm>

#include "platform/krvlib/KRVLinkedList.h"
#include "platform/krvlib/KRVOStream.h"
#include "xsheet/model/BaseNumericCellData.h"
#include "xsheet/model/KeyCellRatioSubColumnWatcher.h"
#include "xsheet/model/NumericInbetweenCell.h"
#include "xsheet/model/NumericKeyCell.h"
#include "xsheet/model/NumericSubColumn.h"
#include "xsheet/model/XSheet.h"

KRV_DEFINE_PERSISTENT(RatioKeyCellData, "KRVObject", 128)

namespace {

constexpr double value_limit = 1e10;

// Entries past the first n are kept as they are, and n may exceed the vector's size. An entry of
// 3e10 becomes 1e10.
Vector limited(const Vector& v, int n) {
    Vector out = v;
    for (int i = 0; i < std::min(n, out.inq_n_elements()); ++i) {
        out.set_element(i, std::clamp(out.inq_element(i), -value_limit, value_limit));
    }
    return out;
}

// Sets a flag for the life of a scope.
class Busy {
  public:
    // The earlier state is kept because guards nest: column_values_changed_in_range sets
    // m_updating and calls update_keycell, which sets it again. The inner guard puts back true,
    // not false, so the flag still holds while the track's watchers are told.
    explicit Busy(bool& flag) : m_flag(flag), m_was(flag) { m_flag = true; }
    ~Busy() { m_flag = m_was; }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

  private:
    bool& m_flag;
    bool m_was;
};

}  // namespace

RatioKeyCellData::RatioKeyCellData() = default;

RatioKeyCellData::RatioKeyCellData(NumericKeyCell* key) : m_key(key) {
    if (key == nullptr) {
        return;
    }
    m_order = std::max(key->inq_order(), 0);
    m_ratio = Vector(m_order, 1.0);
    auto* data = dynamic_cast<BaseNumericCellData*>(key->inq_data());
    m_lock = data != nullptr ? data->inq_value() : Vector(m_order, 0.0);
    m_lock_frame = key->inq_number();
    if (NumericSubColumn* sub = key->inq_numeric_sub_column()) {
        m_unit_type = sub->inq_unit_type();
    }
}

RatioKeyCellData::RatioKeyCellData(const RatioKeyCellData& other) : KRVObject() {
    *this = other;
}

// Members are initialised in the order they are declared, so m_ratio must stay declared before
// m_lock to match the order in the stream. The element count is not stored but taken from the
// ratio vector.
RatioKeyCellData::RatioKeyCellData(KRVIStream& is) : KRVObject(is), m_ratio(is), m_lock(is) {
    m_key = NumericKeyCell::read_from(is);
    is >> m_lock_frame;
    m_source = NumericSubColumn::read_from(is);
    if (is.inq_version() > unit_type_after_version) {
        int unit = krv_unit_fields;
        is >> unit;
        m_unit_type = unit;
    } else {
        m_unit_type_read = false;
    }
    m_order = m_ratio.inq_n_elements();
}

RatioKeyCellData::~RatioKeyCellData() {
    drop_watcher();
}

RatioKeyCellData& RatioKeyCellData::operator=(const RatioKeyCellData& other) {
    if (this == &other) {
        return *this;
    }
    m_ratio = other.m_ratio;
    m_lock = other.m_lock;
    m_key = other.m_key;
    m_order = other.m_order;
    m_lock_frame = other.m_lock_frame;
    m_unit_type = other.m_unit_type;
    m_unit_type_read = other.m_unit_type_read;
    // Dropping the old watcher makes set_source_column build a new one for other's source, or none
    // when that is null.
    drop_watcher();
    m_source = nullptr;
    set_source_column(other.m_source);
    return *this;
}

void RatioKeyCellData::storer(KRVOStream& os) {
    KRVObject::storer(os);
    os.insert_without_class_hdr(&m_ratio);
    os.insert_without_class_hdr(&m_lock);
    os.insert_with_class_hdr(m_key);
    os << m_lock_frame;
    os.insert_with_class_hdr(m_source);
    os << static_cast<int>(m_unit_type);
}

void RatioKeyCellData::load_finished() {
    if (!m_unit_type_read) {
        if (NumericSubColumn* sub = inq_key_sub_column()) {
            m_unit_type = sub->inq_unit_type();
            m_unit_type_read = true;
        }
    }
    setup_watcher();
}

RatioKeyCellData* RatioKeyCellData::duplicate(NumericKeyCell* key) const {
    auto* copy = new RatioKeyCellData(*this);
    // The copy already follows the source at this point; only its key link, still the original's
    // key, has to be replaced.
    copy->m_key = key;
    return copy;
}

void RatioKeyCellData::set_ratio_value(const Vector& v) {
    m_ratio = limited(v, m_order);
}

void RatioKeyCellData::set_lock_value(const Vector& v) {
    m_lock = limited(v, m_order);
}

void RatioKeyCellData::set_lock_frame(int frame) {
    NumericSubColumn* sub = inq_key_sub_column();
    // With a scene length of 100, frame 150 becomes 100 and frame -3 becomes 1. The lower bound
    // comes last, so the result is at least 1 even for a scene length of 0.
    if (sub != nullptr && frame > sub->inq_scene_length()) {
        frame = sub->inq_scene_length();
    }
    m_lock_frame = frame > 0 ? frame : 1;
}

void RatioKeyCellData::reset_lock_frame(int frame) {
    int before = m_lock_frame;
    set_lock_frame(frame);
    NumericSubColumn* sub = inq_key_sub_column();
    if (frame != before && sub != nullptr) {
        set_lock_value(sub->inq_value(m_lock_frame));
    }
}

void RatioKeyCellData::set_source_column(NumericSubColumn* source) {
    if (m_watcher) {
        // The watcher leaves the old source before m_source changes, so it is not left registered
        // with both tracks.
        if (SubColumn* old = m_watcher->inq_sub_column()) {
            old->remove_watcher(m_watcher.get());
        }
    }
    m_source = source;
    if (source == nullptr) {
        drop_watcher();
        return;
    }
    if (m_watcher) {
        source->add_watcher(m_watcher.get());
    } else {
        setup_watcher();
    }
}

void RatioKeyCellData::setup_watcher() {
    if (m_source == nullptr || m_watcher) {
        return;
    }
    m_watcher = std::make_unique<KeyCellRatioSubColumnWatcher>(
        m_source, allocate_unique_watcher_label(), this);
    m_source->add_watcher(m_watcher.get());
}

void RatioKeyCellData::watcher_deleted() {
    // Reached while the watcher is being destroyed, by us (the pointer is
    // already released) or by someone else (it must not be deleted again).
    (void)m_watcher.release();
}

void RatioKeyCellData::source_closing() {
    m_source = nullptr;
}

void RatioKeyCellData::drop_watcher() {
    KeyCellRatioSubColumnWatcher* w = m_watcher.release();
    if (w == nullptr) {
        return;
    }
    // The watcher's own track link is null once the source is gone, so a
    // source destroyed first is never touched.
    if (SubColumn* watched = w->inq_sub_column()) {
        watched->remove_watcher(w);
    }
    delete w;
}

void RatioKeyCellData::update_keycell() {
    if (m_key == nullptr) {
        return;
    }
    Busy busy(m_updating);
    auto* data = dynamic_cast<BaseNumericCellData*>(m_key->inq_data());
    int frame = m_key->inq_number();
    // The smaller count keeps the loop inside both vectors; with no numeric data nothing is
    // written, yet the key is still reported changed.
    int n = data != nullptr ? std::min(m_order, data->inq_order()) : 0;
    for (int i = 0; i < n; ++i) {
        data->set_element(i, m_source != nullptr ? calc_element(i, frame) : inq_blank(i));
    }
    // Reported while the guard is still alive, so a notice that comes back through the source is
    // ignored.
    m_key->key_changed();
}

void RatioKeyCellData::column_values_changed_in_range(int first, int last) {
    // A source that depends on this key (or is its own track) reports the
    // key's own changes back here: those are the ones being made.
    if (m_updating) {
        return;
    }
    Busy busy(m_updating);
    update_keycell();
    if (NumericSubColumn* sub = inq_key_sub_column()) {
        // The source's whole range is passed on, since inbetweens at frames other than the key's
        // follow the source too.
        sub->tell_watchers_frame_range_changed(first, last);
    }
}

Vector RatioKeyCellData::inq_value(NumericInbetweenCell* cell) {
    Vector out(std::max(m_order, 0));
    if (m_computing) {
        // A source that depends on this key asks for the inbetween being
        // made: the key's stored values stand in for it.
        auto* data =
            m_key != nullptr ? dynamic_cast<BaseNumericCellData*>(m_key->inq_data()) : nullptr;
        for (int i = 0; i < out.inq_n_elements(); ++i) {
            out.set_element(i, data != nullptr ? data->inq_element(i) : inq_blank(i));
        }
        return out;
    }
    Busy busy(m_computing);
    for (int i = 0; i < out.inq_n_elements(); ++i) {
        out.set_element(i, m_source != nullptr ? calc_elem(cell, i) : inq_blank(i));
    }
    return out;
}

Vector RatioKeyCellData::inq_ratio(NumericInbetweenCell* cell) {
    Vector out(std::max(m_order, 0));
    for (int i = 0; i < out.inq_n_elements(); ++i) {
        out.set_element(i, inq_ratio_at_inbetween(cell, i));
    }
    return out;
}

// Gives the offset, not the stored lock value: with lock 50, ratio 2 and a source of 10 at the
// lock frame it is 50 - 2 x 10 = 30 for a held key.
Vector RatioKeyCellData::inq_lock_val(NumericInbetweenCell* cell) {
    Vector out(std::max(m_order, 0));
    for (int i = 0; i < out.inq_n_elements(); ++i) {
        out.set_element(i, inq_offset_at_inbetween(cell, i));
    }
    return out;
}

KRVLinkedList* RatioKeyCellData::inq_sub_column_list() const {
    auto* list = new KRVLinkedList(false);
    NumericSubColumn* own = inq_key_sub_column();
    XSheet* sheet = own != nullptr ? own->inq_xsheet() : nullptr;
    if (sheet == nullptr) {
        return list;
    }
    for (unsigned long type : {22UL, 3UL, 21UL, 13UL, 11UL, 12UL}) {
        KRVLinkedList* found = sheet->inq_deep_sub_column_list(type);
        for (KRVObject* obj : *found) {
            auto* candidate = dynamic_cast<NumericSubColumn*>(obj);
            // Sources are read with the key's element index, so the counts must match; leaving out
            // looped tracks keeps the list from offering a choice that would make the key depend
            // on itself.
            if (candidate == nullptr || candidate == own || candidate->inq_order() != m_order ||
                candidate->inq_is_ratio_looped(own)) {
                continue;
            }
            list->add(candidate);
        }
        delete found;
    }
    return list;
}

// Results 2 and 3 guarantee a cell and a next key that is a NumericKeyCell, and 2 also ratio data
// with a source there. The blending methods rely on this for their unchecked casts and
// dereferences. Ratio data without a source on the next key counts as 3.
int RatioKeyCellData::inq_case(NumericInbetweenCell* cell) const {
    if (m_key == nullptr || m_key->inq_mode() == interp_hold || cell == nullptr) {
        return 1;
    }
    auto* next = dynamic_cast<NumericKeyCell*>(cell->inq_next_key());
    if (next == nullptr) {
        return 1;
    }
    RatioKeyCellData* other = next->inq_ratio_data();
    return other != nullptr && other->m_source != nullptr ? 2 : 3;
}

double RatioKeyCellData::inq_key_offset(int i) const {
    double source = m_source != nullptr ? m_source->inq_element(i, m_lock_frame) : 0.0;
    return m_lock.inq_element(i) - m_ratio.inq_element(i) * source;
}

double RatioKeyCellData::inq_offset_at_inbetween(NumericInbetweenCell* cell, int i) const {
    double own = inq_key_offset(i);
    switch (inq_case(cell)) {
        case 2: {
            // h is the next key's share: own offset 30, next offset 10 and h 0.25 give 0.25 x 10 +
            // 0.75 x 30 = 25.
            double h = cell->inq_ifactor();
            auto* next = static_cast<NumericKeyCell*>(cell->inq_next_key());
            return h * next->inq_ratio_data()->inq_key_offset(i) + (1.0 - h) * own;
        }
        case 3: {
            double h = cell->inq_ifactor();
            KeyCell* next = cell->inq_next_key();
            auto* data = dynamic_cast<BaseNumericCellData*>(next->inq_data());
            double n = data != nullptr ? data->inq_element(i) : inq_blank(i);
            double s = m_source != nullptr ? m_source->inq_element(i, next->inq_number()) : 0.0;
            return h * (n - s) + (1.0 - h) * own;
        }
        default:
            return own;
    }
}

double RatioKeyCellData::inq_ratio_at_inbetween(NumericInbetweenCell* cell, int i) const {
    double own = m_ratio.inq_element(i);
    if (inq_case(cell) != 2) {
        return own;
    }
    double h = cell->inq_ifactor();
    auto* next = static_cast<NumericKeyCell*>(cell->inq_next_key());
    return h * next->inq_ratio_data()->m_ratio.inq_element(i) + (1.0 - h) * own;
}

// Needs a source; inq_value checks for one first. A null cell is read at the lock frame, where
// offset 30 plus ratio 2 times source 10 gives back the lock value 50.
double RatioKeyCellData::calc_elem(NumericInbetweenCell* cell, int i) const {
    int frame = cell != nullptr ? cell->inq_frame_number() : m_lock_frame;
    return inq_offset_at_inbetween(cell, i) +
           inq_ratio_at_inbetween(cell, i) * m_source->inq_element(i, frame);
}

// Unblended form for the key's own frame, again only with a source. With offset 30, ratio 2 and a
// source of 15 at that frame, the key shows 60.
double RatioKeyCellData::calc_element(int i, int frame) const {
    return inq_key_offset(i) + m_ratio.inq_element(i) * m_source->inq_element(i, frame);
}

NumericSubColumn* RatioKeyCellData::inq_key_sub_column() const {
    return m_key != nullptr ? m_key->inq_numeric_sub_column() : nullptr;
}

double RatioKeyCellData::inq_blank(int i) const {
    NumericSubColumn* sub = inq_key_sub_column();
    return sub != nullptr ? sub->inq_blank_value(i) : 0.0;
}
