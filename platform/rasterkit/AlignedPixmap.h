#pragma once
// AlignedPixmap: a pixmap together with its alignment on the field chart,
// the form in which a new bitmap is handed to a drawing store.

#include <memory>

#include "platform/rasterkit/BitmapAlignment.h"

class KRVPixmap;

class AlignedPixmap {
  public:
    // With take_pixmap the aligned pixmap owns (and deletes) the pixmap.
    // With apply_alignment the pixmap's resolution becomes the alignment's
    // dots per inch (its aspect kept) and its origin the alignment's
    // field-chart origin, so that it places itself where it is aligned.
    AlignedPixmap(KRVPixmap* pixmap, bool take_pixmap, const BitmapAlignment& alignment,
                  bool apply_alignment);
    AlignedPixmap(const AlignedPixmap&) = delete;
    AlignedPixmap& operator=(const AlignedPixmap&) = delete;
    ~AlignedPixmap();

    KRVPixmap* inq_pixmap() const { return m_pixmap; }
    const BitmapAlignment& inq_alignment() const { return m_alignment; }
    void set_alignment(const BitmapAlignment& alignment) { m_alignment = alignment; }
    bool inq_owns_pixmap() const { return m_owned != nullptr; }
    // Hands the pixmap to the caller (who then owns it); none is left.
    KRVPixmap* release_pixmap();

  private:
    KRVPixmap* m_pixmap = nullptr;
    std::unique_ptr<KRVPixmap> m_owned;
    BitmapAlignment m_alignment;
};
