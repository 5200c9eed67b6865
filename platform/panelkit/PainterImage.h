#pragma once
// PainterImage: a read-only view of 8-bit pixels for a painter to draw.
//
// Rows run top first; each row holds width pixels of `channels` samples (1
// grey, 3 red-green-blue, 4 red-green-blue-alpha) and rows are bytes_per_row
// apart. Alpha is straight unless `premultiplied` says the colour samples
// are already multiplied by it. The view does not own the pixels, which must stay
// put while the painter draws them.

#include <cstdint>

struct PainterImage {
    int width = 0;
    int height = 0;
    int channels = 4;
    int bytes_per_row = 0;
    const std::uint8_t* data = nullptr;
    bool premultiplied = false;

    // True when the view describes pixels a painter can draw.
    bool is_valid() const {
        return data && width > 0 && height > 0 &&
               (channels == 1 || channels == 3 || channels == 4) &&
               bytes_per_row >= width * channels;
    }
};
