#pragma once
// KRVPixmap: a rectangle of pixels in memory, the image every part of the
// system draws into, filters and writes.
//
// Layout. Rows are stored top row first; within a row pixels run left to
// right and each pixel holds its samples in the order red, green, blue, alpha
// (colour) or grey, alpha (grey). Samples are 8 bits (unsigned char) or 16
// bits (uint16_t, in the machine's byte order). Rows may be padded:
// inq_bytes_per_row() is the distance between the starts of two rows.
//
// Pixel coordinates. Pixel (x, y) is column x counted from the left and row y
// counted from the top, both from 0. copy, composite and copyRect take
// offsets in these coordinates: an offset (x, y) puts the source's top-left
// pixel on column x, row y of this pixmap. (PixmapImage, which places images
// geometrically, works with y upwards instead; see there.)
//
// Alpha. Pixels with an alpha channel are premultiplied: each colour sample
// has already been multiplied by alpha, so it never exceeds alpha. Straight
// (unassociated) alpha exists only in files; the file readers and writers
// convert at that boundary. set_colour and set_pixel take straight colours
// and premultiply them; get_pixel answers a straight colour.
//
// Pixel types. A pixel type is a small integer naming samples per pixel and
// bits per sample:
//
//   type  samples  bits  contents
//     0      4       8   red, green, blue, alpha
//     1      3       8   red, green, blue
//     2      1       8   grey (0 black .. 255 white)
//     3      2       8   grey, alpha
//     8      4      16   red, green, blue, alpha
//     9      3      16   red, green, blue
//    10      1      16   grey
//    11      2      16   grey, alpha
//
// Any other combination is refused: the pixmap is then invalid
// (inq_is_valid() false) and has no pixels.
//
// Placement. A pixmap carries where it sits in the field, for the callers
// that place images and the writers that record resolution: an origin (the
// position of the pixmap's bottom-left corner, in field units of 1/60 inch),
// a resolution in dots per inch across and a pixel aspect ratio (rows per
// inch = dpi x aspect). The pixel operations keep these values but never use
// them. A new pixmap has origin (0, 0), 60 dpi and aspect 1, so that its frame
// measures one field unit per pixel.
//
// Conversions. copy and composite accept any source type and convert each
// pixel to this pixmap's type: 8 bits widen to 16 by v x 257 and narrow back
// by rounding v / 257; colour becomes grey by the luma weights 0.299, 0.587,
// 0.114; grey becomes colour by repeating it; a source without alpha counts
// as opaque; a target without alpha receives premultiplied colour, that is,
// the source as if laid over black.
//
// Threads. A pixmap is not synchronised; distinct pixmaps may be used from
// distinct threads. Large operations split their rows over several threads
// inside one call, with the same result whatever the number of threads.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/krvlib/IntRect.h"
#include "platform/krvlib/IntVector2.h"
#include "platform/krvlib/KRVColour.h"
#include "platform/krvlib/KRVRectangle.h"
#include "platform/krvlib/Vector2.h"

// A pixel type code from the table above.
using PixType = int;

inline constexpr PixType kPixTypeRGBA8 = 0;
inline constexpr PixType kPixTypeRGB8 = 1;
inline constexpr PixType kPixTypeGrey8 = 2;
inline constexpr PixType kPixTypeGreyAlpha8 = 3;
inline constexpr PixType kPixTypeRGBA16 = 8;
inline constexpr PixType kPixTypeRGB16 = 9;
inline constexpr PixType kPixTypeGrey16 = 10;
inline constexpr PixType kPixTypeGreyAlpha16 = 11;

class KRVPixmap {
  public:
    // An empty, valid pixmap of 0 x 0 pixels of type 0.
    KRVPixmap();
    // A pixmap of the given size and pixel type in memory of its own, every
    // sample 0 (transparent black, or black without alpha). An unknown type,
    // a negative size or memory that cannot be had gives an invalid pixmap.
    KRVPixmap(int width, int height, PixType type);
    // The same pixmap, but over cells the caller gives: `cells` holds the
    // rows in the layout above, each bytes_per_row apart (0: packed rows; at
    // least a row's bytes, and for 16 bits cells and stride 2-byte aligned,
    // or the pixmap is invalid).
    // With take_cells the pixmap frees the cells on destruction with
    // delete[] (they must come from new unsigned char[]); otherwise the caller
    // keeps them alive as long as the pixmap and frees them itself. Null cells
    // make the pixmap allocate its own, as above, whatever take_cells says.
    KRVPixmap(int width, int height, PixType type, void* cells, bool take_cells,
              std::ptrdiff_t bytes_per_row = 0);
    // By samples per pixel (1 to 4) and bits per sample (8 or 16) instead of
    // a pixel type; otherwise as above.
    KRVPixmap(int width, int height, int samples_per_pixel, int bits_per_sample);
    KRVPixmap(int width, int height, int samples_per_pixel, int bits_per_sample, void* cells,
              bool take_cells, std::ptrdiff_t bytes_per_row = 0);

    // For a pixmap every byte of which is written before any is read (what
    // a decoder fills): as KRVPixmap(width, height, samples_per_pixel,
    // bits_per_sample), but the bytes are left as the memory held them, so
    // that they are not written twice. Invalid (never null) as that one is.
    static std::unique_ptr<KRVPixmap> make_unset(int width, int height, int samples_per_pixel,
                                                 int bits_per_sample);

    // A deep copy: the copy has memory of its own (even when `other` works
    // over external cells) with the same pixels, origin and resolution. When
    // memory cannot be had the copy is invalid.
    KRVPixmap(const KRVPixmap& other);
    KRVPixmap& operator=(const KRVPixmap& other);
    // Moves take the pixels (and ownership of them) over; the moved-from
    // pixmap is left empty (0 x 0, valid).
    KRVPixmap(KRVPixmap&& other) noexcept;
    KRVPixmap& operator=(KRVPixmap&& other) noexcept;
    virtual ~KRVPixmap();

    // False when construction was refused (bad type or size, no memory).
    bool inq_is_valid() const { return m_valid; }
    int inq_width() const { return m_width; }
    int inq_height() const { return m_height; }
    int inq_samples_per_pixel() const { return m_spp; }
    int inq_bits_per_sample() const { return m_bps; }
    // Whether the pixels carry alpha (2 or 4 samples per pixel).
    bool inq_alpha() const { return m_spp == 2 || m_spp == 4; }
    PixType inq_pixel_type() const { return pixel_type_of(m_spp, m_bps); }
    int inq_bytes_per_sample() const { return m_bps / 8; }
    int inq_bytes_per_pixel() const { return m_spp * (m_bps / 8); }
    std::ptrdiff_t inq_bytes_per_row() const { return m_bytes_per_row; }
    // True when there is no pixel at all (zero width or height, or invalid).
    bool is_empty() const { return m_width <= 0 || m_height <= 0; }

    // The cells: row 0 (the top row) first. Null for an empty pixmap.
    const unsigned char* inq_data_RO() const { return m_data; }
    unsigned char* inq_data() { return m_data; }
    // Row y (0 the top row); y must lie inside the pixmap.
    const unsigned char* inq_row_RO(int y) const { return m_data + y * m_bytes_per_row; }
    unsigned char* inq_row(int y) { return m_data + y * m_bytes_per_row; }
    // Always true: the pixels of a pixmap are in memory. Callers that treat
    // pixmaps and images on file alike call it before reading pixels.
    bool load_data_if_needed() { return m_valid; }

    // The code of the given samples per pixel and bits per sample, -1 when
    // the table above has none.
    static PixType pixel_type_of(int samples_per_pixel, int bits_per_sample);
    // The samples per pixel and bits per sample of a type; false (and both
    // set to 0) for an unknown type.
    static bool sample_type_of(PixType type, int& samples_per_pixel, int& bits_per_sample);

    // Fills every pixel with the colour (straight components from 0 to 1,
    // held to that range): premultiplied when there is alpha; without alpha
    // the colour's alpha is ignored; grey pixmaps take the colour's luma.
    void set_colour(const KRVColour& colour);
    // Fills the pixels of `area` (pixel coordinates, rows from the top:
    // columns x1 .. x2-1 and rows y1 .. y2-1), clipped to the pixmap.
    void set_colour(const KRVColour& colour, const IntRect& area);

    // Replaces the pixels under src, placed with its top-left pixel at
    // `offset`, by src's pixels converted to this type. Parts of src outside
    // this pixmap are dropped; any offset is allowed. src may be this pixmap
    // only for a zero offset (nothing happens then).
    void copy(const KRVPixmap& src, const IntVector2& offset);
    void copy(const KRVPixmap& src, int x, int y) { copy(src, IntVector2(x, y)); }
    // Lays src over this pixmap at `offset` (the Porter-Duff "over" of
    // premultiplied pixels): result = src + dst x (1 - src alpha). A source
    // without alpha replaces what it covers.
    void composite(const KRVPixmap& src, const IntVector2& offset);
    void composite(const KRVPixmap& src, int x, int y) { composite(src, IntVector2(x, y)); }
    // Copies the part of src of this pixmap's size whose top-left pixel is
    // column src_x, row src_y of src into this pixmap from (0, 0); pixels
    // that fall outside src are left as they are.
    void copyRect(const KRVPixmap& src, int src_x, int src_y);
    // Copies the width x height block of src at (src_x, src_y) to (dst_x,
    // dst_y) of this pixmap, clipped to both.
    void copyRect(const KRVPixmap& src, int src_x, int src_y, int width, int height, int dst_x,
                  int dst_y);

    // A new pixmap (the caller owns it) holding this one turned by k quarter
    // turns anticlockwise as seen (k taken modulo 4; negative turns
    // clockwise). Width and height swap for odd k; the origin is kept and the
    // resolution follows the turn (dpi across becomes dpi x aspect and the
    // aspect its inverse). Null when memory cannot be had.
    KRVPixmap* rotate(int k) const;

    // Straight colour of pixel (x, y); transparent black outside the pixmap.
    KRVColour get_pixel(int x, int y) const;
    // Sets pixel (x, y) as set_colour does; nothing outside the pixmap.
    void set_pixel(int x, int y, const KRVColour& colour);
    // Raw sample s (0 .. spp-1) of pixel (x, y), as stored (premultiplied);
    // 0 outside the pixmap.
    int inq_sample(int x, int y, int s) const;
    // Stores a raw sample, held to the sample range; nothing outside.
    void set_sample(int x, int y, int s, int value);

    void set_origin(const Vector2& origin) { m_origin = origin; }
    const Vector2& inq_origin() const { return m_origin; }
    // Dots per inch across and the pixel aspect ratio (rows per inch over
    // columns per inch). A resolution or aspect that is not positive and
    // finite is refused (the old values stay) and the answer is false.
    bool set_dpi(double dpi, double aspect);
    double inq_dpi() const { return m_dpi; }
    double inq_aspect() const { return m_aspect; }
    // The rectangle the pixmap covers in field units: from the origin,
    // width x 60 / dpi across and height x 60 / (dpi x aspect) up.
    KRVRectangle get_frame() const;

    // Whether both pixmaps have the same size, type and samples (resolution
    // and origin are not compared).
    bool same_pixels_as(const KRVPixmap& other) const;

  private:
    void init(int width, int height, int spp, int bps, void* cells, bool take_cells,
              std::ptrdiff_t bytes_per_row, bool cleared = true);
    void release();

    int m_width = 0;
    int m_height = 0;
    int m_spp = 4;
    int m_bps = 8;
    std::ptrdiff_t m_bytes_per_row = 0;
    unsigned char* m_data = nullptr;
    bool m_owns = false;
    bool m_valid = true;
    Vector2 m_origin;
    double m_dpi = 60.0;
    double m_aspect = 1.0;
};
