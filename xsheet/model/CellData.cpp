/*
 * Holds a cell's text and ringed mark, reads and writes them, and passes changes outward. A change
 * of text or mark goes through mark_cell_changed, which marks the owning cell for saving. A change
 * of a typed value goes through data_changed, which works on keys and also reaches the track.
 * Copied or loaded data starts with no cell, and both paths do nothing until set_cell links it.
 */
#include "xsheet/model/CellData.h"

#include "platform/krvlib/KRVOStream.h"
#include "xsheet/model/BaseCell.h"
#include "xsheet/model/KeyCell.h"
#include "xsheet/model/SubColumn.h"

KRV_DEFINE_PERSISTENT(CellData, "KRVObject", 118)

CellData::CellData(BaseCell* cell) : m_cell(cell) {}

CellData::CellData(const CellData* source) {
    if (source->m_text) {
        m_text = std::make_unique<KRVString>(*source->m_text);
    }
    m_ringed = source->m_ringed;
}

CellData::CellData(KRVIStream& is) : KRVObject(is) {
    m_text.reset(KRVString::read_owned_from(is));
    // The stored link is consumed but not kept: the cell that reads this
    // data links it to itself, so a damaged stream cannot tie the data to a
    // cell that does not own it.
    BaseCell::read_from(is);
    // The mark ends the CellData part, so reading it from an older stream would swallow the first
    // bytes of whatever follows.
    if (is.inq_version() >= ringed_since_version) {
        int ringed = 0;
        is >> ringed;
        m_ringed = ringed != 0;
    }
}

CellData::~CellData() = default;

void CellData::storer(KRVOStream& os) {
    KRVObject::storer(os);
    os.insert_with_class_hdr(m_text.get());
    os.insert_with_class_hdr(m_cell);
    os << (m_ringed ? 1 : 0);
}

CellData* CellData::duplicate() const {
    return new CellData(this);
}

bool CellData::load_finished_with_abort() {
    return false;
}

const KRVString* CellData::inq_string() const {
    return m_text.get();
}

void CellData::set_string(const KRVString& s) {
    if (m_text) {
        *m_text = s;
    } else {
        m_text = std::make_unique<KRVString>(s);
    }
    mark_cell_changed();
}

bool CellData::inq_cell_ringed() const {
    return m_ringed;
}

void CellData::set_cell_ringed(bool ringed) {
    if (ringed == m_ringed) {
        return;
    }
    m_ringed = ringed;
    mark_cell_changed();
}

void CellData::mark_cell_changed() {
    if (m_cell != nullptr) {
        m_cell->set_needs_saving();
    }
}

void CellData::data_changed() {
    if (m_cell == nullptr || !m_cell->is_a_key()) {
        return;
    }
    auto* key = static_cast<KeyCell*>(m_cell);
    SubColumn* sub = key->inq_sub_column();
    if (sub == nullptr) {
        return;
    }
    key->set_needs_saving();
    // The inbetweens go before the watchers are told, so a watcher that reads the track back gets
    // values computed from the new data.
    sub->fully_dirty_inbetweens_around(key);
    sub->tell_watchers_frame_changed(key->inq_number());
}
