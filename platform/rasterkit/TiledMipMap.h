#pragma once
// TiledMipMap: a mipmap whose levels may be held as tile sets (PixTile)
// rather than whole pixmaps, for images too large to hold at once: tiled
// image files, images drawn tile by tile by a TileCreator, and tile sets
// made in memory. It can write itself as a tiled, mipmapped TIFF file.
//
// Tiled types (the type of a file, and how it is read):
//   1  any readable image, read whole when the tiled image is made; its
//      levels are whole pixmaps;
//   2  an image stored in tiles (a tiled TIFF), read tile by tile through
//      the image cache as tiles are asked for;
//   3  the same as 2 (the third kind of tiled file a save may ask for is
//      written as the same tiled TIFF).
// Tiled files are written with the extension "ttif".
//
// Bits-per-sample codes of the file constructors: 0 keeps the file's depth
// (8 bits for files of 8 bits or fewer, 16 above), 1 reads 8 bits.
//
// Placement: images from files sit centred on the origin at their
// resolution (see MipMap); images made from a pixmap or tile set keep its
// origin and resolution; images from a tile creator have their bottom-left
// corner at the offset given.
//
// A pixel read that failed for a reason not the file's own (ImageFileAccess::
// inq_last_failure_passing: its thread gave it up, as an aborted render
// does, or no reader of the image library could be started or kept for it)
// fails that one call and is not remembered: the next call reads the file
// again.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/krvlib/KRVString.h"
#include "platform/krvlib/KRVStringSet.h"
#include "platform/rasterkit/MipMap.h"
#include "platform/rasterkit/PixTile.h"

class BitmapProvider;
class PixOpFilter;
class TileCreator;

class TiledMipMap : public MipMap {
  public:
    enum TiledType { k_not_tiled = 0, k_whole = 1, k_tiled = 2, k_tiled_kind_3 = 3 };

    // An image file of the type check_type finds (1 when it finds none).
    // provider: when given, the pixels held count against that provider's
    // memory bound. filter: when given, applied to the image's pixels as
    // they are read (it must keep their size). read_now: for tiled files,
    // read every tile of level 0 at once, so that damage is found now (the
    // image then does not count as loaded). The image is not loaded, with
    // a message, when the file cannot be read.
    TiledMipMap(const KRVString& path, BitmapProvider* provider, const PixOpFilter* filter,
                int bps_code, bool read_now);
    // The same, read as the given tiled type.
    TiledMipMap(const KRVString& path, int tiled_type, BitmapProvider* provider,
                const PixOpFilter* filter, int bps_code, bool read_now);
    // An image over a pixmap (level 0 is the pixmap itself); with
    // take_pixmap the tiled image owns it.
    TiledMipMap(KRVPixmap* pixmap, bool take_pixmap);
    // An image over a tile set (level 0); with take_tiles it owns it.
    TiledMipMap(PixTile* tiles, bool take_tiles);
    // An image of width x height pixels of the pixel type, at resolution
    // dots per inch, with its bottom-left corner at offset (field units),
    // whose tiles the creator draws; kind is the tiled type it will be
    // saved as. The creator is told this image and to derive the upper
    // levels from the level below; it must outlive the tiled image.
    TiledMipMap(TileCreator* creator, const Vector2& offset, int width, int height,
                double resolution, PixType pixel_type, int kind);
    ~TiledMipMap() override;

    // 2 when the file at path stores its image in tiles, 0 otherwise (also
    // when it cannot be read).
    static int check_type(const KRVString& path);
    // The extensions of the tiled file types ("ttif").
    static KRVStringSet inq_tiled_extensions();
    // The extension a save panel offers for a save kind: "tiff" for 0, the
    // tiled extension for 1 to 3.
    static KRVString tiled_extension_for_panel(int kind);

    int inq_tiled_type() const { return m_type; }
    int inq_kind() const { return m_kind; }
    const KRVString& inq_path() const { return m_path; }
    // Whether a level is held as one pixmap (inq_level_pixmap without
    // copying) rather than as tiles.
    bool inq_is_level_whole(int level) const;

    // The tile set of a level, owned by the tiled image; null for a level
    // that does not exist or an image that is not loaded. For levels held
    // whole, a set of views of the level's pixmap.
    PixTile* get_pixtile_at_index(int level);

    // Writes the image as a tiled TIFF with every level, each tile drawn as
    // it is written. compression: 0 none, 1 LZW, 3 JPEG at quality (0 to
    // 100; 8-bit images without alpha only, others get LZW). progress is shown the
    // step being written and stops the write by answering false. The file
    // is written under a temporary name and renamed into place. False, with
    // inq_write_error_msg saying why, on failure or when stopped.
    using Progress = std::function<bool(const KRVString& text)>;
    bool write_tiled_file(const KRVString& path, int compression, float quality,
                          const Progress& progress);
    const KRVString& inq_write_error_msg() const { return m_write_error; }

    // A tile of `tile` (level L >= 1) made by averaging the pixels of the
    // level below that it covers.
    static std::unique_ptr<KRVPixmap> derive_tile(PixTile& below, PixTile& tile, int column,
                                                  int row);

  protected:
    KRVPixmap* held_level(int level) override;
    bool make_level(int level, KRVPixmap& into) override;
    bool read_region(int level, int x0, int y0, int x1, int y1, KRVPixmap& into) override;

  private:
    void open_file(int tiled_type, BitmapProvider* provider, const PixOpFilter* filter,
                   int bps_code, bool read_now);
    std::unique_ptr<KRVPixmap> read_file_area(int level, int x0, int y0, int x1, int y1);
    void remember_failure(const std::string& message);
    std::unique_ptr<PixTile> make_tile_set(int level);
    bool tiled() const { return m_type >= k_tiled || m_creator != nullptr || m_base_tiles; }

    KRVString m_path;
    int m_type = k_whole;
    int m_kind = 0;
    int m_file_levels = 0;
    int m_file_spp = 0;
    int m_file_bits = 8;
    std::unique_ptr<PixOpFilter> m_filter;
    TileCreator* m_creator = nullptr;
    std::unique_ptr<KRVPixmap> m_owned_pixmap;
    KRVPixmap* m_pixmap = nullptr;  // level 0 held whole
    std::unique_ptr<PixTile> m_owned_base;
    PixTile* m_base_tiles = nullptr;  // level 0 handed in as tiles
    std::recursive_mutex m_sets_mutex;
    std::vector<std::unique_ptr<PixTile>> m_sets;
    KRVString m_write_error;
};
