/*
 * Turns an image into one frame of 8-bit video samples in which two neighbouring pixels share
 * their chroma. encode gets the line count from the variant, lets prepare_frame stretch the image
 * to the fixed frame size and soften it vertically, then packs each pixel pair into four bytes.
 * Between these steps colours are floats from 0 to 1. The buffer must be checked before
 * prepare_frame, which reads it without a test of its own.
 */
#include "platform/rasterkit/VideoFrameEncoder.h"

#include <algorithm>
#include <cmath>

namespace {

// Rounds before clamping, so the cast receives a whole number between the rounded limits.
std::uint8_t to_byte(double v, double lo, double hi) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(v), std::lround(lo), std::lround(hi)));
}

// Bilinear sample of the buffer at (fx, fy) in pixel-centre coordinates.
void sample(const RasterBuffer& b, double fx, double fy, float out[3]) {
    int w = b.inq_width();
    int h = b.inq_height();
    // Positions outside the image take the edge pixel; enlarging gives slightly negative ones at
    // the first column and line.
    fx = std::clamp(fx, 0.0, static_cast<double>(w - 1));
    fy = std::clamp(fy, 0.0, static_cast<double>(h - 1));
    int x0 = static_cast<int>(fx);
    int y0 = static_cast<int>(fy);
    int x1 = std::min(x0 + 1, w - 1);
    int y1 = std::min(y0 + 1, h - 1);
    double ax = fx - x0;
    double ay = fy - y0;
    std::uint16_t p00[4], p10[4], p01[4], p11[4];
    b.read_rgba16(x0, y0, p00);
    b.read_rgba16(x1, y0, p10);
    b.read_rgba16(x0, y1, p01);
    b.read_rgba16(x1, y1, p11);
    for (int c = 0; c < 3; ++c) {
        double top = p00[c] + (p10[c] - p00[c]) * ax;
        double bottom = p01[c] + (p11[c] - p01[c]) * ax;
        out[c] = static_cast<float>((top + (bottom - top) * ay) / 65535.0);
    }
}

}  // namespace

int VideoFrameEncoder::lines_for_variant(int variant) {
    switch (variant) {
        case 0:
            return 576;
        case 1:
            return 486;
        default:
            // Zero marks an unknown variant. encode stops on it before lines is used as a size or
            // a divisor.
            return 0;
    }
}

std::vector<float> VideoFrameEncoder::prepare_frame(const RasterBuffer& buffer, int lines) {
    const int w = frame_width;
    std::vector<float> scaled(static_cast<std::size_t>(w) * lines * 3);
    double sx = static_cast<double>(buffer.inq_width()) / w;
    double sy = static_cast<double>(buffer.inq_height()) / lines;
    bool same_size = buffer.inq_width() == w && buffer.inq_height() == lines;
    for (int y = 0; y < lines; ++y) {
        for (int x = 0; x < w; ++x) {
            float* o = &scaled[(static_cast<std::size_t>(y) * w + x) * 3];
            if (same_size) {
                std::uint16_t p[4];
                buffer.read_rgba16(x, y, p);
                for (int c = 0; c < 3; ++c) {
                    o[c] = static_cast<float>(p[c] / 65535.0);
                }
            } else {
                // Maps pixel centres to pixel centres: for an image twice the frame's width, x = 0
                // gives 0.5 * 2 - 0.5 = 0.5, midway between source pixels 0 and 1.
                sample(buffer, (x + 0.5) * sx - 0.5, (y + 0.5) * sy - 0.5, o);
            }
        }
    }
    // Flicker filter: each line a quarter of each neighbour and half itself;
    // the edge lines repeat themselves as their missing neighbour.
    std::vector<float> frame(scaled.size());
    const std::size_t row = static_cast<std::size_t>(w) * 3;
    for (int y = 0; y < lines; ++y) {
        const float* above = &scaled[static_cast<std::size_t>(std::max(y - 1, 0)) * row];
        const float* here = &scaled[static_cast<std::size_t>(y) * row];
        const float* below = &scaled[static_cast<std::size_t>(std::min(y + 1, lines - 1)) * row];
        float* o = &frame[static_cast<std::size_t>(y) * row];
        for (std::size_t i = 0; i < row; ++i) {
            // The weights add up to 1, so flat areas keep their value. A single white line on
            // black becomes 0.5, with 0.25 on the lines above and below. The result goes to a
            // second buffer because the next line still needs this one unfiltered.
            o[i] = 0.25f * above[i] + 0.5f * here[i] + 0.25f * below[i];
        }
    }
    return frame;
}

bool VideoFrameEncoder::encode(Kind kind, const RasterBuffer& buffer, int variant,
                               std::vector<std::uint8_t>& out, std::string& message) {
    int lines = lines_for_variant(variant);
    if (lines == 0) {
        message = "Unknown video frame variant " + std::to_string(variant);
        return false;
    }
    if (!buffer.is_valid()) {
        message = "The image cannot be written as a video frame: its pixel layout is not supported";
        return false;
    }
    std::vector<float> frame = prepare_frame(buffer, lines);
    const int w = frame_width;
    out.assign(static_cast<std::size_t>(w) * lines * 2, 0);
    std::uint8_t* p = out.data();
    for (int y = 0; y < lines; ++y) {
        const float* row = &frame[static_cast<std::size_t>(y) * w * 3];
        // Pixels are taken in pairs, so frame_width must be even; with an odd width b would read
        // past the row.
        for (int x = 0; x < w; x += 2) {
            const float* a = row + static_cast<std::size_t>(x) * 3;
            const float* b = a + 3;
            double ya = 0.299 * a[0] + 0.587 * a[1] + 0.114 * a[2];
            double yb = 0.299 * b[0] + 0.587 * b[1] + 0.114 * b[2];
            // Chroma of the pair: the mean of its two pixels.
            double r = 0.5 * (a[0] + b[0]);
            double g = 0.5 * (a[1] + b[1]);
            double bl = 0.5 * (a[2] + b[2]);
            double yc = 0.299 * r + 0.587 * g + 0.114 * bl;
            double c1, c2;
            if (kind == k_yuv) {
                // The divisors bring the extremes to the ends of the range: pure blue has bl - yc
                // = 0.886, which gives 128 + 112 = 240.
                c1 = 128.0 + 224.0 * (bl - yc) / 1.772;  // Cb
                c2 = 128.0 + 224.0 * (r - yc) / 1.402;   // Cr
            } else {
                double i = 0.595716 * r - 0.274453 * g - 0.321263 * bl;
                double q = 0.211456 * r - 0.522591 * g + 0.311135 * bl;
                // Each axis is divided by its largest possible magnitude. Pure red gives i =
                // 0.595716 and so 240; pure green gives q = -0.522591 and so 16.
                c1 = 128.0 + 112.0 * i / 0.595716;
                c2 = 128.0 + 112.0 * q / 0.522591;
            }
            p[0] = to_byte(c1, 16, 240);
            // Black becomes 16 and white 235.
            p[1] = to_byte(16.0 + 219.0 * ya, 16, 235);
            p[2] = to_byte(c2, 16, 240);
            p[3] = to_byte(16.0 + 219.0 * yb, 16, 235);
            p += 4;
        }
    }
    return true;
}
