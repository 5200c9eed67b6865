#pragma once
// FileMipMap: the mipmap of an image file, read through the image cache at
// 8 or 16 bits per sample.
//
// open() reads the header; pixels are read when a level or a part is first
// asked for. Levels the file stores are read from the cache; the others are
// made from the level above. A part of a level is read from the file alone
// only when the file stores the level in tiles or the level is larger than
// k_most_read_whole bytes; otherwise the level is read whole and kept, so
// that the next part (the next frame's) costs no read.
// A file whose pixels turn out to be damaged stops counting as loaded, with
// a message, until reset() lets it be read again. An open or read that its
// thread gave up (ImageFileAccess::inq_last_read_abandoned, as an aborted
// render does) fails that one call and is not remembered. One that failed
// for another reason not the file's own (ImageFileAccess::
// inq_last_failure_passing: no reader of the image library could be
// started or kept for it) fails, with its message, until the next open(): the next
// request (a render's next frame) reads the file again.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/rasterkit/MipMap.h"

class FileMipMap : public MipMap {
  public:
    // bits: 8 or 16 bits per sample in the pixmaps made (others give 8).
    FileMipMap(std::string path, int bits);
    ~FileMipMap() override;

    // Reads the header once (again after reset()). True when the image can
    // be used; otherwise why, when given, says why. Another thread's open()
    // may try a failure that was not the file's own again, and clear its
    // message, at any moment after this one returns: why is the message of
    // this open's own outcome, which inq_error_msg() read later may not be.
    bool open(KRVString* why = nullptr);
    // Forgets the header, the pixels and any failure, and drops the file
    // from the image cache, so the next open() reads the file afresh.
    void reset();

    static constexpr std::uint64_t k_most_read_whole = std::uint64_t{256} << 20;

    const std::string& inq_path() const { return m_path; }
    // The format name of the file ("tiff", "png", ...), once open.
    const std::string& inq_format() const { return m_format; }
    // Whether the file stores its pixels in tiles.
    bool inq_is_tiled_file() const { return m_tiled; }
    // The colour profile embedded in the file; empty when none.
    const std::vector<std::uint8_t>& inq_icc_profile() const { return m_icc; }

  protected:
    bool make_level(int level, KRVPixmap& into) override;
    bool read_region(int level, int x0, int y0, int x1, int y1, KRVPixmap& into) override;

  private:
    void converted(KRVPixmap& pixmap) const;
    void remember_failure(const std::string& message);

    std::string m_path;
    int m_bits = 8;
    std::mutex m_open_mutex;
    int m_state = 0;  // 0 not opened, 1 open, -1 failed
    // The failure recorded is not the file's own: the next open() forgets it.
    std::atomic<bool> m_passing{false};
    int m_file_levels = 1;
    std::string m_format;
    bool m_tiled = false;
    std::vector<std::uint8_t> m_icc;
};
