#pragma once
// NotesSubColumn: the notes track of an exposure sheet: single-frame keys
// that each hold one text, and free-hand scribble lines drawn over the
// track (the newest first).
//
// Stream form: the SubColumn part, then the scribble list (in the embedded
// form of a KRVLinkedList: owning flag, count, each line as an object with
// class header).

#include "platform/krvlib/KRVLinkedList.h"
#include "xsheet/model/SubColumn.h"

class ScribbleLine;

class NotesSubColumn : public SubColumn {
  public:
    NotesSubColumn();
    // The base's copy, and a copy of every scribble line in the same order.
    NotesSubColumn(const NotesSubColumn* source, bool copy_cells);
    explicit NotesSubColumn(KRVIStream& is);
    // Deletes every scribble line.
    ~NotesSubColumn() override;

    KRV_DECLARE_PERSISTENT(NotesSubColumn)
    void storer(KRVOStream& os) override;

    SubColumn* duplicate() const override;
    // 6, the notes kind.
    unsigned long inq_type() const override;
    // "Notes".
    KRVString inq_default_header_string() const override;
    // A key as the base makes it, whose text then starts empty.
    KeyCell* make_key(int frame) override;
    // A new unplaced NotesKeyCell.
    KeyCell* create_new_key_with_label(unsigned long label) override;

    // The scribble lines, newest first (owned by the track).
    const KRVLinkedList& inq_scribbles() const { return m_scribbles; }
    // Puts line first; the track owns it from then on.
    void add_scribble(ScribbleLine* line);
    // Takes line out of the list and hands it back to the caller (who owns it
    // from then on); null when it is not in the list.
    ScribbleLine* take_scribble(ScribbleLine* line);

  private:
    KRVLinkedList m_scribbles{true};
};
