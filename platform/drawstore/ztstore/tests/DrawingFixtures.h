#pragma once
// Drawings for the drawing tests, made by code from greyscales where
// line(x, y) (drawing coordinates, y up) is black and the rest white.
#include <functional>
#include <memory>

#include "platform/drawstore/ztstore/RefDrawing.h"
#include "platform/rasterkit/AlignedImage.h"
#include "platform/rasterkit/BitmapAlignment.h"
#include "platform/rasterkit/KRVPixmap.h"

inline KRVPixmap* make_grey_pixmap(int w, int h, const std::function<bool(int, int)>& line) {
    auto* p = new KRVPixmap(w, h, kPixTypeGrey8);
    for (int y = 0; y < h; ++y) {
        unsigned char* row = p->inq_row(h - 1 - y);
        for (int x = 0; x < w; ++x) {
            row[x] = line(x, y) ? 0 : 255;
        }
    }
    return p;
}

inline BitmapAlignment test_alignment(double dpi = 120.0, const Vector2& origin = Vector2(-3, 2)) {
    return BitmapAlignment(dpi, origin, "Traced Drawing", 0, 0, 0);
}

// A processed drawing (status 1 or 2) of the greyscale.
inline std::unique_ptr<RefDrawing> make_drawing(int w, int h,
                                                const std::function<bool(int, int)>& line,
                                                ChangeMngr* undo = nullptr) {
    auto* image = new AlignedImage(make_grey_pixmap(w, h, line), true, test_alignment());
    return std::make_unique<RefDrawing>(&image, nullptr, undo, nullptr);
}

// Ring fixture B: 12 x 12, a one-pixel square ring from (2, 2) to (9, 9).
inline bool ring_b(int x, int y) {
    const bool on_x = x >= 2 && x <= 9;
    const bool on_y = y >= 2 && y <= 9;
    return (on_x && on_y) && (x == 2 || x == 9 || y == 2 || y == 9);
}
