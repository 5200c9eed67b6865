/*
 * Paints a short cartoon of a ball bouncing across hills and writes it out as TIFF drawings. The
 * pixels come from formulas in fractions of the picture, so the art can be made at different
 * sizes. write_drawings drives the rest: it paints the background once, then for each frame paints
 * a ball, places it on a clear full-size layer and writes that layer. ball_position and
 * ball_squash depend only on the frame number and share one cycle length, so the ball is flattest
 * on the frames where it touches the ground.
 */
#include "examples/ExampleArt.h"

#include <algorithm>
#include <cmath>

#include "platform/krvlib/KRVString.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/KRVPixmapWriter.h"
#include "platform/rasterkit/KRVPixmapWriterDescriptor.h"

namespace {

constexpr double k_pi = 3.14159265358979323846;

// Adding 0.5 before the cast rounds to nearest: 0.5 gives 128. The clamp keeps the sum at 255.5 or
// less, so the cast cannot overflow a byte.
unsigned char to_byte(double v) {
    return static_cast<unsigned char>(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5);
}

// Eases from 0 at a to 1 at b; halfway gives 0.5. a and b must differ, or the division fails.
double smoothstep(double a, double b, double x) {
    const double t = std::clamp((x - a) / (b - a), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

double mix(double a, double b, double t) {
    return a + (b - a) * t;
}

// Rolling hills: the height (fraction of the picture, from the bottom) of
// the hill line at x (fraction across).
double hill_line(double x, double base, double amplitude, double phase) {
    // The weights 0.6 and 0.4 add up to 1, so the line stays within base plus or minus amplitude.
    // The far hills keep between 0.37 and 0.47 and the near ones between 0.26 and 0.34, so the two
    // lines cannot cross.
    return base + amplitude * (0.6 * std::sin(2 * k_pi * (x * 1.3 + phase)) +
                               0.4 * std::sin(2 * k_pi * (x * 2.7 + phase * 1.7)));
}

}  // namespace

// Works from back to front at each pixel: sky, sun, far hills, near hills, grass. Later layers
// paint over earlier ones, so the order matters.
std::unique_ptr<KRVPixmap> ExampleArt::make_background(int width, int height) {
    auto pixmap = std::make_unique<KRVPixmap>(width, height, kPixTypeRGB8);
    for (int row = 0; row < height; ++row) {
        unsigned char* p = pixmap->inq_row(row);
        const double y = 1.0 - (row + 0.5) / height;  // 0 at the bottom
        for (int col = 0; col < width; ++col) {
            const double x = (col + 0.5) / width;
            // Sky: deep blue above, pale near the horizon.
            double r = mix(0.55, 0.20, y), g = mix(0.78, 0.42, y), b = mix(0.95, 0.78, y);
            // Sun with a soft halo.
            const double dx = (x - 0.78) * width / height, dy = y - 0.78;
            // dx was scaled by width over height, so d is in fractions of the height on both axes
            // and the sun stays round in a wide picture.
            const double d = std::sqrt(dx * dx + dy * dy);
            const double halo = 1.0 - smoothstep(0.0, 0.25, d);
            r = mix(r, 1.0, halo * 0.5);
            g = mix(g, 0.95, halo * 0.5);
            b = mix(b, 0.75, halo * 0.5);
            const double sun = 1.0 - smoothstep(0.07, 0.075, d);
            r = mix(r, 1.0, sun);
            g = mix(g, 0.88, sun);
            b = mix(b, 0.45, sun);
            // Far hills, near hills, then the grass the ball bounces on.
            const double far_hills = hill_line(x, 0.42, 0.05, 0.1);
            const double near_hills = hill_line(x, 0.30, 0.04, 0.6);
            if (y < far_hills) {
                // t is 1 at the hill line and 0 from 0.004 below it, so the hill colour fades in
                // over a thin band and the edge is not jagged.
                const double t = smoothstep(far_hills - 0.004, far_hills, y);
                r = mix(0.36, r, t);
                g = mix(0.55, g, t);
                b = mix(0.62, b, t);
            }
            if (y < near_hills) {
                const double t = smoothstep(near_hills - 0.004, near_hills, y);
                r = mix(0.30, r, t);
                g = mix(0.58, g, t);
                b = mix(0.30, b, t);
            }
            if (y < 0.18) {
                // Painted grass: stripes that vary along x.
                const double stripe = 0.5 + 0.5 * std::sin(x * 180.0 + std::sin(y * 90.0) * 2.0);
                r = 0.22 + 0.06 * stripe;
                g = 0.50 + 0.10 * stripe - (0.18 - y) * 0.8;
                b = 0.18 + 0.04 * stripe;
            }
            p[col * 3 + 0] = to_byte(r);
            p[col * 3 + 1] = to_byte(g);
            p[col * 3 + 2] = to_byte(b);
        }
    }
    return pixmap;
}

double ExampleArt::ball_squash(int frame) {
    // Two bounces per cycle; the ball touches the ground on frames 1, 25
    // (and 49, the next cycle's first).
    const int phase = ((frame - 1) % (k_frames / 2) + (k_frames / 2)) % (k_frames / 2);
    if (phase == 0) {
        return 0.7;
    }
    if (phase == 1 || phase == k_frames / 2 - 1) {
        return 0.88;
    }
    return 1.0;
}

Vector2 ExampleArt::ball_position(int frame) {
    // The cast avoids integer division, which would leave t at 0 through the whole cycle. In a
    // 48-frame cycle, frame 13 has t 0.25 and bounce 0.5, so the ball is at its peak, at (0.31,
    // 0.67).
    const double t = (frame - 1) / static_cast<double>(k_frames);  // 0 .. 1 over the cycle
    const double bounce = std::fmod(t * 2.0, 1.0);                 // 0 .. 1 per bounce
    const double height = 4.0 * bounce * (1.0 - bounce);           // a parabola
    const double ground = 0.12;
    return Vector2(0.12 + 0.76 * t, ground + 0.55 * height);
}

std::unique_ptr<KRVPixmap> ExampleArt::make_ball(int frame, int size) {
    auto pixmap = std::make_unique<KRVPixmap>(size, size, kPixTypeRGBA8);
    const double squash = ball_squash(frame);
    // Squash keeps the area: flatter and wider, resting on the bottom.
    const double ry = 0.45 * squash, rx = 0.45 / std::sqrt(squash);
    // The centre sits ry above 0.05, so the lowest point of the outline stays at 0.05 however flat
    // the ball is: cy is 0.5 when round and 0.365 at squash 0.7.
    const double cy = 0.05 + ry;  // from the bottom, in fractions of size
    const double ink = 0.035;
    const double aa = 1.5 / size;  // anti-aliasing width
    for (int row = 0; row < size; ++row) {
        unsigned char* p = pixmap->inq_row(row);
        const double y = 1.0 - (row + 0.5) / size;
        for (int col = 0; col < size; ++col) {
            const double x = (col + 0.5) / size;
            const double nx = (x - 0.5) / rx, ny = (y - cy) / ry;
            const double d = std::sqrt(nx * nx + ny * ny);  // 1 on the outline
            const double edge = d * std::min(rx, ry);       // roughly in size units
            // Opaque inside, falling to 0 at the outline over a band of aa, which is one and a
            // half pixels.
            const double cover = 1.0 - smoothstep(std::min(rx, ry) - aa, std::min(rx, ry), edge);
            // Paint: a red ball lit from the top left, with a highlight.
            const double light = std::clamp(0.55 - 0.45 * nx + 0.45 * ny, 0.0, 1.0);
            double r = mix(0.55, 0.95, light), g = mix(0.05, 0.20, light),
                   b = mix(0.08, 0.22, light);
            const double hx = nx + 0.35, hy = ny - 0.4;
            const double highlight = 1.0 - smoothstep(0.05, 0.22, std::sqrt(hx * hx + hy * hy));
            r = mix(r, 1.0, highlight);
            g = mix(g, 0.95, highlight);
            b = mix(b, 0.9, highlight);
            // Ink line round the outline.
            const double inked =
                smoothstep(std::min(rx, ry) - ink - aa, std::min(rx, ry) - ink, edge);
            r = mix(r, 0.08, inked);
            g = mix(g, 0.05, inked);
            b = mix(b, 0.05, inked);
            // Premultiplied.
            p[col * 4 + 0] = to_byte(r * cover);
            p[col * 4 + 1] = to_byte(g * cover);
            p[col * 4 + 2] = to_byte(b * cover);
            p[col * 4 + 3] = to_byte(cover);
        }
    }
    return pixmap;
}

void ExampleArt::composite_frame(KRVPixmap& background_copy, const KRVPixmap& ball, int frame) {
    const Vector2 at = ball_position(frame);
    // The position marks the ball's centre, so half its size is taken off to get the left edge. On
    // a 720-wide picture a ball of 100 at 0.12 starts at 36.
    const int x =
        static_cast<int>(std::lround(at.x * background_copy.inq_width() - ball.inq_width() / 2.0));
    // Positions count up from the bottom and rows down from the top, hence 1 minus y.
    const int y = static_cast<int>(
        std::lround((1.0 - at.y) * background_copy.inq_height() - ball.inq_height() / 2.0));
    background_copy.composite(ball, x, y);
}

std::string ExampleArt::ball_file(int frame) {
    return "ball_" + KRVString(frame, 4).str() + ".tif";
}

// Stops at the first failure with the reason in *error, so error must not be null. Files written
// before that stay in the folder.
bool ExampleArt::write_drawings(const std::string& folder, int background_width,
                                int background_height, int ball_size, std::string* error) {
    const KRVPixmapWriterDescriptor* tiff = KRVPixmapWriterDescriptor::find("TiffWriter");
    if (tiff == nullptr) {
        *error = "no TIFF writer is registered";
        return false;
    }
    // 720 field units across, at 60 units to the inch.
    const double dpi = background_width * 60.0 / 720.0;
    auto write = [&](const std::string& name, KRVPixmap* pixmap) {
        pixmap->set_dpi(dpi, 1.0);
        std::unique_ptr<KRVPixmapWriter> writer(tiff->new_writer(1));
        if (!writer || !writer->write_pixmap(KRVString(folder + "/" + name), pixmap)) {
            *error = name + ": " + (writer ? writer->inq_error_msg().str() : "no writer");
            return false;
        }
        return true;
    };
    std::unique_ptr<KRVPixmap> background = make_background(background_width, background_height);
    if (!write(k_background_file, background.get())) {
        return false;
    }
    for (int f = 1; f <= k_frames; ++f) {
        std::unique_ptr<KRVPixmap> ball = make_ball(f, ball_size);
        KRVPixmap layer(background_width, background_height, kPixTypeRGBA8);
        // The layer is cleared to full transparency before the ball goes on, so the background
        // shows through around it.
        layer.set_colour(KRVColour(0.0, 0.0, 0.0, 0.0));
        composite_frame(layer, *ball, f);
        if (!write(ball_file(f), &layer)) {
            return false;
        }
    }
    return true;
}
