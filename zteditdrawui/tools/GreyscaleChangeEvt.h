#pragma once
// GreyscaleChangeEvt: one side (before or after) of an edit of an area of a
// drawing's greyscale, as the trace tools record it: a copy of the area's
// cells and where the area lay. A stroke records one event with before =
// true ahead of changing the cells and one with before = false after; undo
// toggles the before event (which writes its cells back), redo the after
// event, so each event only ever writes its own copy.
//
// Writing goes through Drawing::set_grayscale mode 2, so the drawing
// recomputes its ink owners over the area itself. A drawing that the store
// can no longer lend is skipped silently (its history went with it).
//
// Areas are drawing pixels (y up) of the greyscale at the origin the pixmap
// had when the event was made; a pixmap grown since (its origin moved) is
// addressed by the origin difference, so the cells land on the same
// drawing pixels.
#include <memory>

#include "platform/krvlib/ChangeEvt.h"
#include "platform/krvlib/IntRect.h"
#include "platform/krvlib/IntVector2.h"
#include "platform/krvlib/Vector2.h"

class KRVPixmap;

class GreyscaleChangeEvt : public ChangeEvt {
  public:
    // Saves a copy of area (clipped to p) of p.
    GreyscaleChangeEvt(const KRVPixmap& p, const IntRect& area, int drawing_id, bool before);
    // Saves nothing: applying it fills the area with white.
    GreyscaleChangeEvt(const Vector2& origin, const IntRect& area, int drawing_id, bool before);
    ~GreyscaleChangeEvt() override;

    const KRVPixmap* inq_saved() const { return m_saved.get(); }
    const IntRect& inq_area() const { return m_area; }
    int inq_drawing_id() const { return m_drawing_id; }

    // The offset of the event's area in p (drawing pixels, y up).
    IntVector2 offset_in(const KRVPixmap& p) const;
    // The area in p's coordinates (y up).
    IntRect area_in(const KRVPixmap& p) const;
    // Writes the saved cells (white without a copy) into p; answers the
    // area written in p's coordinates, clipped to p.
    IntRect write_into(KRVPixmap& p) const;

  protected:
    void do_opp_action() override {}
    void do_action() override;

  private:
    std::unique_ptr<KRVPixmap> m_saved;
    int m_drawing_id;
    IntRect m_area;
    Vector2 m_origin;
};
