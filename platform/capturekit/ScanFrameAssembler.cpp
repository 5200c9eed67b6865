/*
 * Frames are gathered as raw bytes and converted only when the whole image is there. For each
 * frame the caller runs begin_frame, add_data as often as needed and end_frame, and repeats this
 * until inq_is_complete holds; take_image then builds the pixmap and clears the frames for the
 * next image. The checks in begin_frame are what lets the later steps divide by the row size and
 * index rows without testing again.
 */
#include "platform/capturekit/ScanFrameAssembler.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

namespace {

int samples_of(ScanFrameParameters::Format format) {
    return format == ScanFrameParameters::rgb ? 3 : 1;
}

bool is_single_channel_colour(ScanFrameParameters::Format format) {
    return format == ScanFrameParameters::red || format == ScanFrameParameters::green ||
           format == ScanFrameParameters::blue;
}

// Bytes that the pixels of one row need.
std::uint64_t row_bytes_needed(const ScanFrameParameters& p) {
    // Rounds up to whole bytes: 10 one-bit grey pixels are 10 bits, and (10 + 7) / 8 gives 2
    // bytes. A negative width would turn huge in the cast, so begin_frame tests the width first.
    std::uint64_t bits = static_cast<std::uint64_t>(p.pixels_per_line) *
                         static_cast<std::uint64_t>(samples_of(p.format)) *
                         static_cast<std::uint64_t>(p.depth);
    return (bits + 7) / 8;
}

std::string text(int v) {
    return std::to_string(v);
}

}  // namespace

ScanFrameAssembler::ScanFrameAssembler(std::uint64_t max_bytes) : m_max_bytes(max_bytes) {}

void ScanFrameAssembler::reset() {
    m_frames.clear();
    m_total_bytes = 0;
    m_in_frame = false;
}

bool ScanFrameAssembler::begin_frame(const ScanFrameParameters& p, KRVString& error) {
    if (m_in_frame) {
        error = KRVString("The scanner started a frame before ending the last one.");
        return false;
    }
    // Relies on grey being the first and blue the last enumerator; a format added outside that
    // span would be refused here.
    if (p.format < ScanFrameParameters::grey || p.format > ScanFrameParameters::blue) {
        error = KRVString("The scanner sent image data of a kind this program does not read.");
        return false;
    }
    // convert_row treats every depth other than 8 and 16 as 1-bit, so no other depth may pass.
    if (p.depth != 1 && p.depth != 8 && p.depth != 16) {
        error = KRVString("The scanner sent " + text(p.depth) +
                          "-bit samples; only 1, 8 and 16 bits can be read.");
        return false;
    }
    // The row size must be positive because rows_of divides by it. Zero lines pass here; such a
    // frame can take no data and fails in end_frame.
    if (p.pixels_per_line <= 0 || p.pixels_per_line > k_max_width || p.lines < -1 ||
        p.bytes_per_line <= 0 ||
        static_cast<std::uint64_t>(p.bytes_per_line) < row_bytes_needed(p)) {
        error = KRVString("The scanner announced an image of impossible size (" +
                          text(p.pixels_per_line) + " pixels in " + text(p.bytes_per_line) +
                          " bytes a row, " + text(p.lines) + " rows).");
        return false;
    }
    // Tests this frame alone, and only when its height is known; add_data applies the limit to
    // what really arrives.
    if (p.lines >= 0 && static_cast<std::uint64_t>(p.lines) * p.bytes_per_line > m_max_bytes) {
        error = KRVString("The scanned image would be too large to hold.");
        return false;
    }
    // A second or third frame is taken only between single colours, each sent once, with equal
    // width and depth. Row padding and height may differ, since each frame is read with its own
    // bytes_per_line.
    if (!m_frames.empty()) {
        const ScanFrameParameters& first = m_frames.front().parameters;
        bool colour_set =
            is_single_channel_colour(p.format) && is_single_channel_colour(first.format);
        bool repeated = std::any_of(m_frames.begin(), m_frames.end(), [&](const Frame& f) {
            return f.parameters.format == p.format;
        });
        if (!colour_set || repeated || first.pixels_per_line != p.pixels_per_line ||
            first.depth != p.depth) {
            error = KRVString("The scanner sent frames that do not make one image.");
            return false;
        }
    }
    Frame frame;
    frame.parameters = p;
    m_frames.push_back(std::move(frame));
    m_in_frame = true;
    return true;
}

// A refusal leaves the frame open with the data it had, so reset or take_image must run before
// another image is begun.
bool ScanFrameAssembler::add_data(const unsigned char* data, std::size_t size, KRVString& error) {
    if (!m_in_frame) {
        error = KRVString("The scanner sent data outside a frame.");
        return false;
    }
    Frame& frame = m_frames.back();
    const ScanFrameParameters& p = frame.parameters;
    std::uint64_t after = frame.data.size() + static_cast<std::uint64_t>(size);
    if (p.lines >= 0 && after > static_cast<std::uint64_t>(p.lines) * p.bytes_per_line) {
        error = KRVString("The scanner sent more data than it announced.");
        return false;
    }
    // The limit covers all frames together: with the default of 4 GiB, three announced frames of 2
    // GiB each pass begin_frame, but the third one's first byte is refused here.
    if (m_total_bytes + size > m_max_bytes) {
        error = KRVString("The scanned image would be too large to hold.");
        return false;
    }
    try {
        frame.data.insert(frame.data.end(), data, data + size);
    } catch (const std::bad_alloc&) {
        error = KRVString("There is not enough memory for the scanned image.");
        return false;
    }
    // Counted only after the insert has succeeded, so the total matches the bytes held.
    m_total_bytes += size;
    return true;
}

bool ScanFrameAssembler::end_frame(KRVString& error) {
    if (!m_in_frame) {
        error = KRVString("The scanner ended a frame it had not started.");
        return false;
    }
    // Closed before the row check, so an empty frame is ended too. It stays in the list, and
    // take_image would find no rows in it.
    m_in_frame = false;
    if (rows_of(m_frames.back()) == 0) {
        error = KRVString("The scanner sent an empty image.");
        return false;
    }
    return true;
}

bool ScanFrameAssembler::inq_is_complete() const {
    if (m_in_frame || m_frames.empty()) {
        return false;
    }
    // Counting to three is enough, in whatever order the colours came, because begin_frame refuses
    // repeats and mixtures.
    if (is_single_channel_colour(m_frames.front().parameters.format)) {
        return m_frames.size() == 3;
    }
    return m_frames.size() == 1;
}

int ScanFrameAssembler::rows_of(const Frame& frame) const {
    // A scanner that announced its height may still stop short (a cancelled
    // or failed read never gets here); only whole rows count.
    return static_cast<int>(frame.data.size() / frame.parameters.bytes_per_line);
}

std::unique_ptr<KRVPixmap> ScanFrameAssembler::take_image(KRVString& error) {
    if (!inq_is_complete()) {
        error = KRVString(m_frames.empty() ? "The scanner sent no image."
                                           : "The scanner did not send every frame of the image.");
        reset();
        return nullptr;
    }
    // Colour frames of 100, 98 and 100 rows give 98 rows, so that every pixel has all three
    // samples.
    int rows = rows_of(m_frames.front());
    for (const Frame& f : m_frames) {
        rows = std::min(rows, rows_of(f));
    }
    const ScanFrameParameters& first = m_frames.front().parameters;
    bool colour = first.format != ScanFrameParameters::grey;
    int bits = first.depth == 16 ? 16 : 8;
    auto image = std::make_unique<KRVPixmap>(first.pixels_per_line, rows, colour ? 3 : 1, bits);
    if (!image->inq_is_valid() || rows == 0) {
        error = KRVString(rows == 0 ? "The scanner sent an empty image."
                                    : "There is not enough memory for the scanned image.");
        reset();
        return nullptr;
    }
    for (const Frame& f : m_frames) {
        // -1 marks a frame that fills whole pixels (grey or interleaved); otherwise this is the
        // sample's place within the pixel.
        int channel = -1;
        switch (f.parameters.format) {
            case ScanFrameParameters::red:
                channel = 0;
                break;
            case ScanFrameParameters::green:
                channel = 1;
                break;
            case ScanFrameParameters::blue:
                channel = 2;
                break;
            default:
                break;
        }
        for (int row = 0; row < rows; ++row) {
            convert_row(f, row, *image, channel);
        }
    }
    reset();
    return image;
}

void ScanFrameAssembler::convert_row(const Frame& frame, int row, KRVPixmap& image,
                                     int channel) const {
    const ScanFrameParameters& p = frame.parameters;
    const unsigned char* src = frame.data.data() + static_cast<std::size_t>(row) *
                                                       static_cast<std::size_t>(p.bytes_per_line);
    unsigned char* dst = image.inq_row(row);
    int spp = image.inq_samples_per_pixel();
    // Samples of this frame in one row, and where each lands in the pixmap.
    int frame_samples = p.pixels_per_line * samples_of(p.format);
    // A green frame has first 1 and stride 3, so its pixel 5 lands in sample 1 + 5 * 3 = 16. Grey
    // and interleaved samples keep their positions.
    int stride = channel < 0 ? 1 : spp;
    int first = channel < 0 ? 0 : channel;
    if (p.depth == 8) {
        for (int i = 0; i < frame_samples; ++i) {
            dst[first + i * stride] = src[i];
        }
    } else if (p.depth == 16) {
        // Both sides are in the machine's byte order; copy byte pairs so
        // that no 16-bit access is misaligned.
        for (int i = 0; i < frame_samples; ++i) {
            std::memcpy(dst + 2 * (first + i * stride), src + 2 * i, 2);
        }
    } else {
        bool grey = p.format == ScanFrameParameters::grey;
        for (int i = 0; i < frame_samples; ++i) {
            // The highest bit comes first: pixel 10 is in byte 1, shifted right by 7 - 2 = 5.
            bool set = (src[i / 8] >> (7 - i % 8)) & 1;
            // In grey line art a set bit is ink; in colour it is full light.
            dst[first + i * stride] = (set != grey) ? 255 : 0;
        }
    }
}
