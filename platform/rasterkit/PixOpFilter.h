#pragma once
// PixOpFilter: the base of the pixel operations, each of which turns one
// pixmap into another: either in place (transform) or into a new pixmap
// (new_filtered_pixmap), with the same result.
//
// A filter holds only its parameters, never pixels, so one filter may be
// applied to many pixmaps, from several threads at once. Operations that
// work row by row share the rows of one call over several threads.
#include <memory>

#include "platform/rasterkit/KRVPixmap.h"

class PixOpFilter {
  public:
    virtual ~PixOpFilter();

    // A new filter of the same kind with the same parameters.
    virtual std::unique_ptr<PixOpFilter> clone() const = 0;

    // A new pixmap holding the filtered image, with src's origin and
    // resolution; src is not changed. Null when the operation cannot apply
    // to src (an invalid pixmap, a parameter it cannot honour) or memory runs
    // out.
    virtual std::unique_ptr<KRVPixmap> new_filtered_pixmap(const KRVPixmap& src) const = 0;

    // Replaces the pixmap's pixels by the filtered image; its size or pixel
    // type may change when the operation says so, its origin and resolution
    // stay. Answers false, leaving the pixmap as it was, when
    // new_filtered_pixmap would answer null. The base class builds the new
    // image and moves it in; operations that can work on the pixels where
    // they are override this.
    virtual bool transform(KRVPixmap& pixmap) const;

  protected:
    PixOpFilter() = default;
    PixOpFilter(const PixOpFilter&) = default;
    PixOpFilter& operator=(const PixOpFilter&) = default;

    // A copy of src transformed in place: new_filtered_pixmap for operations
    // that override transform.
    std::unique_ptr<KRVPixmap> transformed_copy(const KRVPixmap& src) const;
};
