/*
 * Duplicates a track's selected keys and tracks their frame range and count, then stores or
 * restores them with the label. The track pointer stays out of the stream, so a restored bundle
 * has none until set_sub_column is called, and can_insert tests the copies against whichever track
 * is set.
 */
#include "xsheet/ui/SubColKeyBundle.h"

#include "platform/krvlib/KRVOStream.h"
#include "xsheet/model/KeyCell.h"
#include "xsheet/model/SubColumn.h"
#include "xsheet/ui/BaseDisplayCell.h"

KRV_DEFINE_PERSISTENT(SubColKeyBundle, "KRVObject", -1)

SubColKeyBundle::SubColKeyBundle(SubColumn* sub_column) : m_sub_column(sub_column) {
    if (sub_column == nullptr) {
        return;
    }
    m_label = sub_column->inq_label();
    for (BaseCell* c = sub_column->inq_key_cell_list()->inq_first_cell(); c; c = c->inq_next()) {
        BaseDisplayCell* display = c->inq_display_cell();
        if (display == nullptr || !display->is_selected()) {
            continue;
        }
        m_keys.add(c->duplicate());
        const int frame = c->inq_number();
        // A count of 0 marks the first key, which sets both bounds; otherwise the initial 0 would
        // remain the first frame. Keys at 4, 9 and 12 give 4, 12 and a count of 3.
        if (m_count == 0 || frame < m_first_frame) {
            m_first_frame = frame;
        }
        if (m_count == 0 || frame > m_last_frame) {
            m_last_frame = frame;
        }
        ++m_count;
    }
}

SubColKeyBundle::SubColKeyBundle(KRVIStream& is) : KRVObject(is), m_keys(is) {
    // A stored list says whether it owns its elements; a bundle always owns
    // its keys, whatever a damaged stream claims.
    m_keys.set_owns_elements(true);
    is >> m_label >> m_count >> m_first_frame >> m_last_frame;
}

SubColKeyBundle::~SubColKeyBundle() = default;

void SubColKeyBundle::storer(KRVOStream& os) {
    KRVObject::storer(os);
    // Written without a class header because the stream constructor builds m_keys in place. The
    // order here must match that constructor's.
    os.insert_without_class_hdr(&m_keys);
    os << m_label << m_count << m_first_frame << m_last_frame;
}

bool SubColKeyBundle::can_insert() {
    if (m_sub_column == nullptr) {
        return m_keys.is_empty();
    }
    for (KRVObject* o : m_keys) {
        auto* key = dynamic_cast<KeyCell*>(o);
        if (key == nullptr || !m_sub_column->can_insert_key_type(key)) {
            return false;
        }
    }
    return true;
}
