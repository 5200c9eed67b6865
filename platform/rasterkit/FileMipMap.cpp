#include "platform/rasterkit/FileMipMap.h"

#include "platform/rasterkit/CMSBitmapProvider.h"
#include "platform/rasterkit/ImageFileAccess.h"

FileMipMap::FileMipMap(std::string path, int bits)
    : m_path(std::move(path)), m_bits(bits == 16 ? 16 : 8) {}

FileMipMap::~FileMipMap() = default;

bool FileMipMap::open(KRVString* why) {
    std::lock_guard<std::mutex> guard(m_open_mutex);
    // A failure that was not the file's own told the request that met it;
    // this one reads the file again.
    if (m_passing.exchange(false)) {
        clear_failure();
        if (m_state == -1) {
            m_state = 0;
        }
    }
    if (m_state == 0) {
        ImageFileInfo info;
        std::string message;
        if (ImageFileAccess::open_image(m_path, info, message)) {
            set_geometry(info.width, info.height, info.samples_per_pixel, m_bits, info.dpi_x,
                         info.dpi_y);
            m_file_levels = info.levels;
            m_format = info.format;
            m_tiled = info.tiled;
            m_icc = std::move(info.icc_profile);
            clear_failure();
            m_state = 1;
        } else if (!ImageFileAccess::inq_last_read_abandoned()) {
            // An open given up by its thread says nothing about the file,
            // and tells nobody: the next open tries again.
            set_failed(KRVString(message));
            m_state = -1;
            m_passing = ImageFileAccess::inq_last_failure_passing();
        }
    }
    const bool usable = m_state == 1 && inq_is_loaded();
    if (!usable && why != nullptr) {
        *why = inq_error_msg();
    }
    return usable;
}

void FileMipMap::reset() {
    std::lock_guard<std::mutex> guard(m_open_mutex);
    release_levels();
    clear_failure();
    m_state = 0;
    ImageFileAccess::invalidate(m_path);
}

void FileMipMap::converted(KRVPixmap& pixmap) const {
    CMSBitmapProvider::convert_loaded_pixels(m_path, m_icc, pixmap);
}

void FileMipMap::remember_failure(const std::string& message) {
    // A read given up by its thread (an aborted render) leaves the image as
    // it was: the next render reads it again. One that failed for another
    // reason not the file's own (no reader could be started or kept for it) is
    // told to the request that met it, and forgotten at the next open().
    if (ImageFileAccess::inq_last_read_abandoned()) {
        return;
    }
    set_failed(KRVString(message));
    // Marked after the failure, so that an open() that sees the mark finds
    // the failure to clear.
    m_passing = ImageFileAccess::inq_last_failure_passing();
}

bool FileMipMap::make_level(int level, KRVPixmap& into) {
    if (level >= m_file_levels) {
        return MipMap::make_level(level, into);
    }
    std::string message;
    if (!ImageFileAccess::read_pixels(
            m_path, level, 0, 0, into.inq_width(), into.inq_height(), into.inq_samples_per_pixel(),
            into.inq_bits_per_sample(), into.inq_data(),
            static_cast<std::size_t>(into.inq_bytes_per_row()), message)) {
        remember_failure(message);
        return false;
    }
    converted(into);
    return true;
}

bool FileMipMap::read_region(int level, int x0, int y0, int x1, int y1, KRVPixmap& into) {
    // A part read from the file decodes the file's strips again for every
    // frame that draws it: a level that is not stored in tiles is read whole
    // once and kept, as drawing it whole keeps it, unless it is too large to
    // keep.
    const std::uint64_t level_bytes = static_cast<std::uint64_t>(inq_level_width(level)) *
                                      inq_level_height(level) * inq_samples_per_pixel() *
                                      (inq_sample_type() / 8);
    if (level >= m_file_levels || (!m_tiled && level_bytes <= k_most_read_whole)) {
        return MipMap::read_region(level, x0, y0, x1, y1, into);
    }
    std::string message;
    if (!ImageFileAccess::read_pixels(
            m_path, level, x0, y0, x1, y1, into.inq_samples_per_pixel(), into.inq_bits_per_sample(),
            into.inq_data(), static_cast<std::size_t>(into.inq_bytes_per_row()), message)) {
        remember_failure(message);
        return false;
    }
    converted(into);
    return true;
}
