#pragma once
// MoveSubColPrefs: the stored preferences of a move column: its mode and,
// numbered from 0 in the column's order, the preferences object of each of
// its tracks (any of which may be missing).
//
// Stream form: the SubColPrefs part; mode (int); the list (a NumberedList,
// object with class header).

#include <memory>

#include "platform/krvlib/NumberedList.h"
#include "xsheet/model/SubColPrefs.h"

class MoveColumn;

class MoveSubColPrefs : public SubColPrefs {
  public:
    // The column's mode and a new preferences object of each of its tracks.
    explicit MoveSubColPrefs(MoveColumn* column);
    explicit MoveSubColPrefs(KRVIStream& is);
    // Deletes the list and the preferences objects in it.
    ~MoveSubColPrefs() override;

    KRV_DECLARE_PERSISTENT(MoveSubColPrefs)
    void storer(KRVOStream& os) override;

    int inq_mode() const { return m_mode; }
    // The tracks' preferences by position; null when a stream held none.
    const NumberedList* inq_list() const { return m_list.get(); }

  private:
    int m_mode = 2;
    std::unique_ptr<NumberedList> m_list;
};
