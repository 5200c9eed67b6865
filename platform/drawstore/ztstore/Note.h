#pragma once
// Note: a text note on a drawing, at a position in field units, with the
// arrows it owns. Every change marks the note dirty, and through its
// container the drawing. Undo of note edits belongs to the canvas that makes
// them; the store only keeps them.
#include <memory>
#include <vector>

#include "platform/drawstore/ztstore/Arrow.h"
#include "platform/krvlib/DirtyableOb.h"
#include "platform/krvlib/KRVString.h"
#include "platform/krvlib/Vector2.h"

class Note : public DirtyableOb {
  public:
    Note(const Vector2& pos, const KRVString& text);
    ~Note() override;

    const Vector2& inq_position() const { return m_pos; }
    void set_position(const Vector2& pos);
    const KRVString& inq_text() const { return m_text; }
    void set_text(const KRVString& text);

    // Takes ownership; null is ignored.
    void add(Arrow* arrow);
    // Deletes the arrow; false when this note does not hold it.
    bool remove(Arrow* arrow);
    int inq_num_arrows() const { return static_cast<int>(m_arrows.size()); }
    Arrow* inq_arrow(int i) const;

  private:
    Vector2 m_pos;
    KRVString m_text;
    std::vector<std::unique_ptr<Arrow>> m_arrows;
};
