/*
 * Takes a snapshot of a move column's mode and its tracks' preferences, so that
 * MoveColumn::apply_preferences_object can later restore the mode and hand entry i to track i.
 */
#include "xsheet/model/MoveSubColPrefs.h"

#include "platform/krvlib/KRVLinkedList.h"
#include "platform/krvlib/KRVOStream.h"
#include "xsheet/model/MoveColumn.h"

KRV_DEFINE_PERSISTENT(MoveSubColPrefs, "SubColPrefs", -1)

MoveSubColPrefs::MoveSubColPrefs(MoveColumn* column)
    : SubColPrefs(column),
      m_mode(column->inq_mode()),
      m_list(std::make_unique<NumberedList>(true)) {
    int i = 0;
    for (KRVObject* obj : *column->inq_sub_column_list()) {
        m_list->add(i, static_cast<SubColumn*>(obj)->create_preferences_object());
        ++i;
    }
}

MoveSubColPrefs::MoveSubColPrefs(KRVIStream& is) : SubColPrefs(is) {
    is >> m_mode;
    m_list.reset(NumberedList::read_owned_from(is));
}

MoveSubColPrefs::~MoveSubColPrefs() = default;

void MoveSubColPrefs::storer(KRVOStream& os) {
    // The base part, the mode and the list must keep this order, which the stream constructor
    // follows.
    SubColPrefs::storer(os);
    os << m_mode;
    os.insert_with_class_hdr(m_list.get());
}
