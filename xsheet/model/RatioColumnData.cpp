/*
 * Works out a track's values as multiplier times source plus constant, on demand and without
 * storing results. The source arrives by copying, from the stream or through the label search in
 * load_finished, and none of these registers a watcher: setup_watcher is a separate call that has
 * to follow before changes of the source are noticed. From then on the watcher calls
 * column_values_changed_in_range, which passes the range to the own track's watchers.
 */
#include "xsheet/model/RatioColumnData.h"

#include "platform/krvlib/KRVLinkedList.h"
#include "platform/krvlib/KRVOStream.h"
#include "xsheet/model/MoveColumn.h"
#include "xsheet/model/NumericSubColumn.h"
#include "xsheet/model/RatioSubColumnWatcher.h"
#include "xsheet/model/XSheet.h"

KRV_DEFINE_PERSISTENT(RatioColumnData, "KRVObject", 119)

RatioColumnData::RatioColumnData(NumericSubColumn* own) : m_own(own) {}

RatioColumnData::RatioColumnData(const RatioColumnData* source, NumericSubColumn* own)
    : m_add(source->m_add), m_mult(source->m_mult), m_source(source->m_source), m_own(own) {}

RatioColumnData::RatioColumnData(KRVIStream& is) : KRVObject(is) {
    is >> m_add >> m_mult;
    // Both version tests use the same bound, so a stream gives either labels or a source: 118
    // fills the labels and leaves the source null, 119 reads the source and leaves the labels 0.
    // The labels come before the own track, which is why the reading is split around it.
    if (is.inq_version() < source_since_version) {
        is >> m_column_label >> m_sub_column_label;
    }
    m_own = NumericSubColumn::read_from(is);
    if (is.inq_version() >= source_since_version) {
        m_source = NumericSubColumn::read_from(is);
    }
}

RatioColumnData::~RatioColumnData() {
    drop_watcher();
}

void RatioColumnData::storer(KRVOStream& os) {
    KRVObject::storer(os);
    os << m_add << m_mult;
    os.insert_with_class_hdr(m_own);
    os.insert_with_class_hdr(m_source);
}

void RatioColumnData::load_finished() {
    // Zero labels mean there is nothing to look up, so a source read directly from the stream is
    // kept.
    if (m_column_label == 0 || m_sub_column_label == 0 || m_own == nullptr) {
        return;
    }
    XSheet* sheet = m_own->inq_xsheet();
    auto* column = sheet != nullptr ? dynamic_cast<Column*>(sheet->find_sub_column(
                                          static_cast<unsigned long>(m_column_label)))
                                    : nullptr;
    if (column == nullptr) {
        return;
    }
    auto label = static_cast<unsigned long>(m_sub_column_label);
    SubColumn* found = column->find_sub_column(label);
    if (found == nullptr) {
        // Older scenes kept a node's position in a move column inside the
        // node's column.
        for (KRVObject* obj : *column->inq_sub_column_list()) {
            auto* inner = static_cast<SubColumn*>(obj);
            if (!inner->is_column()) {
                continue;
            }
            auto* move = dynamic_cast<MoveColumn*>(inner);
            // Only the first inner column is tried, as the break ends the loop even when nothing
            // is found. With recorded label 11, a move column in mode 1 is searched for 3 and one
            // in mode 0 for 11.
            unsigned long wanted = move != nullptr && move->inq_mode() != 0 ? 3 : label;
            found = static_cast<Column*>(inner)->find_sub_column(wanted);
            break;
        }
    }
    auto* candidate = dynamic_cast<NumericSubColumn*>(found);
    if (may_be_source(candidate)) {
        m_source = candidate;
    }
}

bool RatioColumnData::may_be_source(const NumericSubColumn* candidate) const {
    if (candidate == nullptr || candidate == m_own) {
        return false;
    }
    switch (candidate->inq_type()) {
        case 3:
        case 11:
        case 12:
        case 13:
        case 22:
            // The counts must agree because calc_element reads the source at the own track's
            // element index.
            return candidate->inq_order() == m_own->inq_order();
        default:
            return false;
    }
}

RatioColumnData* RatioColumnData::duplicate(NumericSubColumn* own) const {
    return new RatioColumnData(this, own);
}

void RatioColumnData::set_add_constant(double v) {
    m_add = v;
    if (m_own != nullptr) {
        m_own->set_needs_saving();
    }
    change_all();
}

void RatioColumnData::set_mult_constant(double v) {
    m_mult = v;
    if (m_own != nullptr) {
        m_own->set_needs_saving();
    }
    change_all();
}

void RatioColumnData::change_all() {
    if (m_own != nullptr) {
        column_values_changed_in_range(1, m_own->inq_scene_length());
    }
}

void RatioColumnData::column_values_changed_in_range(int first, int last) {
    // A source that depends on the own track (or is the own track) reports
    // the notice back here: it has been passed on already.
    if (m_own == nullptr || m_telling) {
        return;
    }
    m_telling = true;
    m_own->tell_watchers_frame_range_changed(first, last);
    m_telling = false;
}

// With multiplier 2, constant 5 and a source element of 10 the result is 25.
double RatioColumnData::calc_element(int element, int frame) const {
    if (m_own == nullptr) {
        return 0.0;
    }
    if (m_source == nullptr) {
        return m_own->inq_blank_value(element);
    }
    return m_mult * m_source->inq_element(element, frame) + m_add;
}

void RatioColumnData::setup_watcher() {
    if (m_source == nullptr || m_watcher) {
        return;
    }
    m_watcher =
        std::make_unique<RatioSubColumnWatcher>(m_source, allocate_unique_watcher_label(), this);
    m_source->add_watcher(m_watcher.get());
}

void RatioColumnData::watcher_deleted() {
    // Reached while the watcher is being destroyed, by us (the pointer is
    // already released) or by someone else (it must not be deleted again).
    (void)m_watcher.release();
}

void RatioColumnData::source_closing() {
    m_source = nullptr;
}

// Releasing first leaves m_watcher null, so the watcher_deleted call from the watcher's destructor
// finds nothing to release and the single delete here stands.
void RatioColumnData::drop_watcher() {
    RatioSubColumnWatcher* w = m_watcher.release();
    if (w == nullptr) {
        return;
    }
    if (SubColumn* watched = w->inq_sub_column()) {
        watched->remove_watcher(w);
    }
    delete w;
}
