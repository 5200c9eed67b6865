#pragma once
// MipMap: an image held at a series of sizes (levels), each half the size of
// the one before, down to one pixel, so that drawing it small reads few
// pixels and does not alias.
//
// Level 0 is the image at full size. Levels are made when first asked for
// and kept until release_levels(). The pixmaps handed out belong to the
// mipmap and stay valid until then; mipmaps from a bitmap provider keep
// them at least while they are locked.
//
// Placement. An image sits in the field (units of 1/60 inch, y upwards)
// centred on the origin, at its own resolution: a w x h pixel image of d
// dots per inch (across; up, d x aspect) covers w x 60 / d by
// h x 60 / (d x aspect) units. An image that records no resolution counts as
// 60 dots per inch, so a 720-pixel-wide image fills the default camera.
// Subclasses may place themselves elsewhere (get_frame is virtual).
//
// Threads: the queries and the pixmap makers may be called from several
// threads at once.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/krvlib/KRVRectangle.h"
#include "platform/krvlib/KRVString.h"
#include "platform/krvlib/Vector2.h"
#include "platform/rasterkit/KRVPixmap.h"

class MipMap {
  public:
    MipMap();
    MipMap(const MipMap&) = delete;
    MipMap& operator=(const MipMap&) = delete;
    virtual ~MipMap();

    // Whether the image is there to be drawn: its header was read (or it was
    // made in memory) and no read of its pixels has failed.
    virtual bool inq_is_loaded() const;
    // Why it is not loaded; empty when it is.
    KRVString inq_error_msg() const;

    int inq_width() const { return m_width; }
    int inq_height() const { return m_height; }
    int inq_samples_per_pixel() const { return m_spp; }
    // Bits per sample of the pixmaps (8 or 16).
    int inq_sample_type() const { return m_bps; }
    PixType inq_pixel_type() const { return KRVPixmap::pixel_type_of(m_spp, m_bps); }
    void inq_pixel_type(int& samples_per_pixel, int& bits_per_sample) const {
        samples_per_pixel = m_spp;
        bits_per_sample = m_bps;
    }
    // Whether pixmaps of this image can be drawn (1 to 4 samples of 8 or 16
    // bits): always so for images that loaded.
    bool inq_is_type_render_supported() const { return inq_pixel_type() >= 0; }

    // Dots per inch across (60 when the image has none) and the pixel aspect
    // ratio (rows per inch over dots per inch).
    double inq_dpi() const { return m_dpi; }
    double inq_aspect() const { return m_aspect; }
    // Whether the resolution came from the image (not the 60 dpi default).
    bool inq_has_own_dpi() const { return m_own_dpi; }
    // The rectangle the image covers in field units (see Placement).
    virtual KRVRectangle get_frame() const;
    // The bottom-left corner of get_frame().
    Vector2 inq_origin() const { return get_frame().inq_bottom_left(); }

    int inq_level_count() const;
    int inq_level_width(int level) const;
    int inq_level_height(int level) const;
    // The smallest level still at least w x h pixels (level 0 when none is).
    int inq_level_for_size(int w, int h) const;

    // Level 0; null when its pixels cannot be had.
    KRVPixmap* inq_pixmap();
    // The level for drawing the image at w x h pixels (inq_level_for_size).
    KRVPixmap* inq_pixmap(int w, int h);
    KRVPixmap* inq_level_pixmap(int level);
    // Makes level 0 ready; false when its pixels cannot be had.
    bool load_data_if_needed();

    // A new pixmap (the caller owns it) of the whole image at exactly w x h
    // pixels, of the image's pixel type. Null for a size below 1 or beyond
    // the limits, or when the pixels cannot be had.
    KRVPixmap* get_allocated_pixmap(int w, int h);

    // Whether create_pixmap can make a pixmap of part of the image without
    // making whole levels.
    virtual bool does_support_subrectangle_creation() const;
    // A new pixmap (the caller owns it) of the part of the image between the
    // four points, in the image's unit square ((0, 0) its bottom-left corner,
    // (1, 1) its top-right): points[0] becomes the pixmap's top-left corner,
    // points[1] its top-right, points[3] its bottom-left (points[2] is the
    // fourth corner). The image is taken at the scale of drawing the whole
    // of it at w x h pixels; the pixmap has alpha, and what lies outside the
    // image is transparent. Null when the points or sizes are degenerate or
    // beyond the limits, or the pixels cannot be had.
    KRVPixmap* create_pixmap(const Vector2 points[4], int w, int h);

    // What create_pixmap samples, for drawing its samples without making
    // its pixmap (MipMapSampling::lay_ringed): the pixels of the level it
    // reads that the part touches, as a ringed source (MipMapSampling.h),
    // and where the pixmap's top-left, top-right and bottom-left corners lie
    // in those pixels (those of the source inside the ring).
    struct Part {
        std::unique_ptr<KRVPixmap> ringed;
        Vector2 top_left, top_right, bottom_left;
        int width = 0;  // the size of create_pixmap's pixmap
        int height = 0;
    };
    // Fills part for create_pixmap(points, w, h); false where that answers
    // null.
    virtual bool create_part(const Vector2 points[4], int w, int h, Part* part);

    // Drops every level pixmap (they are made again when asked for). Only
    // while nobody uses this mipmap's pixmaps.
    void release_levels();
    // Bytes held in level pixmaps.
    std::size_t inq_memory_bytes() const { return m_bytes.load(); }
    // A counter that this mipmap keeps up to date with its level bytes.
    void set_memory_account(std::atomic<std::int64_t>* account);

    // Limits on made pixmaps.
    static constexpr int max_side = 65536;
    static constexpr std::uint64_t max_pixels = 1ull << 28;

  protected:
    // Sets the image's geometry; dpi_x and dpi_y of 0 mean none.
    void set_geometry(int width, int height, int spp, int bps, double dpi_x, double dpi_y);
    // Places the image with its bottom-left corner at origin (field units)
    // instead of centring it.
    void set_frame_origin(const Vector2& origin);
    // A level pixmap the subclass holds itself (not made, not counted, never
    // released by release_levels); null when the base should make it.
    virtual KRVPixmap* held_level(int level);
    // Records a failure; the image no longer counts as loaded.
    void set_failed(const KRVString& message);
    void clear_failure();

    // Makes a level pixmap of the image's type and the level's size (the
    // caller gives it the right size and type, its bytes unset: every one
    // must be written, or the answer be false). The base derives level n
    // from level n - 1; subclasses supply level 0 at least.
    virtual bool make_level(int level, KRVPixmap& into);
    // Fills into (of the image's type) with the pixels [x0, x1) x [y0, y1)
    // of a level (y from the top); outside the level transparent or black.
    // The base copies from the level pixmap.
    virtual bool read_region(int level, int x0, int y0, int x1, int y1, KRVPixmap& into);

  private:
    KRVPixmap* level_locked(int level);
    // The part of a level a parallelogram (level pixels, y down) of an
    // out_w x out_h pixmap samples, ringed as whole images are (their edges
    // repeated) or as parts are (transparent).
    bool read_part(int level, const Vector2& top_left, const Vector2& top_right,
                   const Vector2& bottom_left, int out_w, int out_h, bool whole_image, Part* part);
    // The level's pixmap when this mipmap holds it already.
    KRVPixmap* held_pixmap(int level);
    void account(std::int64_t delta);

    int m_width = 0;
    int m_height = 0;
    int m_spp = 4;
    int m_bps = 8;
    double m_dpi = 60.0;
    double m_aspect = 1.0;
    bool m_own_dpi = false;
    bool m_has_origin = false;
    Vector2 m_origin;

    mutable std::recursive_mutex m_mutex;
    std::vector<std::unique_ptr<KRVPixmap>> m_levels;
    std::atomic<bool> m_failed{false};
    KRVString m_message;
    std::atomic<std::size_t> m_bytes{0};
    std::atomic<std::int64_t>* m_account = nullptr;
};
