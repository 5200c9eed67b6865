#pragma once
// KRVImagePixmapHelperFunctions: pixmaps from images held elsewhere (a
// scanner's buffer, a decoded file), and the image file extensions the
// library reads.

#include "platform/krvlib/KRVStringSet.h"
#include "platform/rasterkit/RasterBuffer.h"

class KRVPixmap;

class KRVImagePixmapHelperFunctions {
  public:
    // A new pixmap (the caller owns it) holding a copy of the image's
    // pixels, in the image's samples and bits; straight alpha is
    // premultiplied. Null for an image the view does not describe validly
    // or when memory cannot be had.
    static KRVPixmap* new_pixmap_from_image(const RasterBuffer& image);
};

// The extensions (lower case, without the dot) of the image files the
// library reads, for file panels' filters.
KRVStringSet inq_pixmap_readable_file_exts();
