#pragma once
// CDataImage: image data, type id 100 ("BG/OL"). Carries the generated
// pixmap, which covers the image box (rows from the top, so the box's
// top-left corner is the pixmap's first pixel), and composites the pixmaps
// of several inputs into one.
//
// Direct compositing: an operation may draw straight into a consumer's
// pixmap instead of making its own (CNodeOp::inq_composite_output). It then
// calls set_did_composite on its own data, which marks that data as
// composited: it holds no pixels of its own, and every union or copy
// between it and that consumer passes the mark on instead of pixels.
//
// All pixel work is done by rasterkit (KRVPixmap, PixmapImage); nothing
// here walks pixels itself.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "compositor/core/CDataRender.h"
#include "platform/krvlib/KRVColour.h"
#include "platform/krvlib/Vector2.h"
#include "platform/rasterkit/KRVPixmap.h"

class MipMap;
class RenderableImage;

class CDataImage : public CDataRender {
  public:
    CDataImage();
    ~CDataImage() override;

    using CDataRender::union_generated_data_from;

    // The image data type's descriptor, made and registered on the first
    // call and kept for the rest of the run.
    static const CDataDescriptor* inq_desc_s();
    static int inq_type_s() { return 100; }
    // A new image data object (the descriptor's factory).
    static CData* new_data_s();

    const CDataDescriptor* inq_desc() const override { return inq_desc_s(); }
    int inq_type() const override { return inq_type_s(); }

    bool inq_did_composite() const { return m_composited; }
    // Composited exactly when the data holds no pixmap: its pixels went into
    // another data object's pixmap.
    void set_did_composite() { m_composited = !m_pixmap; }
    // Takes p (which may be null) as the generated image; the old pixmap is
    // deleted unless it is p. Clears the composited mark.
    void set_generated_data(KRVPixmap* p);
    // Makes a pixmap of the image box's size holding the mipmap drawn
    // between the four corners (view pixels: top-left, top-right,
    // bottom-right, bottom-left), 4 samples per pixel, 8 or 16 bits. With an
    // empty or flat box the data is left without a pixmap.
    void set_generated_data(MipMap* m, const Vector2 corners[4], AbortPanel* panel);
    // Hands the pixmap to the caller with its origin reset to (0, 0); the
    // data forgets it. Null when there is none.
    KRVPixmap* extract_pixmap();
    // The data's pixmap for drawing into: made (transparent) of the image
    // box's size in the given pixel type when there is none yet. Its origin
    // is set to minus the box's bottom-left corner. The data keeps it.
    KRVPixmap* create_pixmap(PixType type);
    // Always a new pixmap of the box's size filled with colour, replacing
    // any the data held; origin as above. The data keeps it.
    KRVPixmap* create_pixmap(const KRVColour& colour, PixType type);

    // Draws into target the mipmap placed by four corners given in the
    // target's pixel coordinates (y upwards). When only part of the image
    // falls on the target (less than 80% of its drawn area) and the mipmap
    // can make sub-rectangles, only that part is sampled (bilinear, as
    // MipMap::create_pixmap samples it), straight into the target. When the mipmap has
    // no level for the size nothing is drawn and the data is not marked.
    // Otherwise the data is then marked as composited.
    void composite_generated_data(MipMap* m, const Vector2 corners[4], KRVPixmap* target);
    // As composite_generated_data(m, corners, pixmap) from `from` (whose
    // quality it takes and which it marks), into this data's pixmap, made
    // as create_pixmap(type) makes it; but the drawing may wait until the
    // pixmap is next used, so that the waiting layers are laid band by band
    // of its rows, every layer over one band before the next band (the band
    // stays in the cache). The result is the same as drawing at once. The
    // mipmap's pixmaps must stay valid until release is called, which
    // happens once the drawing is done or dropped (at once when there is
    // nothing to draw).
    void composite_later(CDataImage* from, MipMap* m, const Vector2 corners[4], PixType type,
                         std::function<void()> release);
    // The layout of the pixmap the data holds, without drawing what waits
    // (its bytes may not be set yet); null when it holds none.
    const KRVPixmap* inq_pixmap_layout() const { return m_pixmap.get(); }
    // Hands the finished pixmap to take a band of rows at a time instead of
    // as a whole, for a caller that only reads it once, band by band: when
    // the pixmap holds nothing but layers waiting to be drawn band by band
    // over transparent, each band is drawn into scratch memory of the
    // band's size and handed on while it is in the cache, so the whole
    // pixmap is never written. take gets the band (rows from the top) and
    // the pixmap row of its first row; it is called on several threads at
    // once, and the bands together cover every row once. The data then
    // holds no pixmap. False, with the data unchanged, when that cannot be
    // done (nothing handed) or there is no memory for the bands (some may
    // have been handed; drawing the pixmap whole is then the way).
    bool take_bands(const std::function<void(const KRVPixmap& band, int first_row)>& take);
    // Draws image placed by the corners into target, then marks the data.
    void composite_generated_data(RenderableImage* image, const Vector2 corners[4],
                                  KRVPixmap* target);
    // Lays source unchanged at (0, 0) over target, then marks the data.
    void composite_generated_data(KRVPixmap* source, KRVPixmap* target);

    // While the data is composited the generated data stays (the mark is
    // what it hands on); otherwise the pixmap is deleted.
    void clear_generated_data() override;
    // Clears the immediate data, the mark and the pixmap, whatever the mark.
    void reset_data() override;
    // Hands the pixmap to d, or passes the composited mark on when there is
    // no pixmap to hand.
    void copy_generated_data_to(CData* d, AbortPanel* panel) override;
    // Combines the inputs' pixmaps in the order of sort_input_order: the
    // first is taken over (when its box equals this box) or copied, each
    // later one laid over the result. Nothing while the box is empty; only
    // the mark when an input composited straight into a consumer. A user
    // abort stops it with the inputs combined so far.
    void union_generated_data_from(CNodeOpArray* inputs, AbortPanel* panel) override;
    void union_generated_data_from(CNodeOpArray* inputs, AbortPanel* panel,
                                   IntArray* order) override;
    // Adds d's pixmap: laid over this pixmap, taken over, or copied into a
    // new one of this box; d's pixmap is deleted unless taken over.
    void union_generated_data_from(CData* d, AbortPanel* panel) override;

  protected:
    // The pixmap, with every waiting layer drawn.
    KRVPixmap* inq_pixmap() const {
        draw_waiting();
        return m_pixmap.get();
    }

  private:
    struct WaitingDraw;

    // Whether drawing into a target should resample with high quality.
    bool inq_high_quality() const { return inq_render_quality() == 0; }
    // Draws the layers composite_later left waiting into the pixmap, in
    // order, first clearing a pixmap made with its bytes unset; drop_waiting
    // forgets them (the pixmap is going).
    void draw_waiting() const;
    void drop_waiting() const;
    // Draws draws[begin, end) over target band by band, clearing each band
    // first when clear is set.
    static void draw_by_bands(const std::vector<std::unique_ptr<WaitingDraw>>& draws,
                              std::size_t begin, std::size_t end, KRVPixmap* target, bool clear);
    // create_pixmap(type) without drawing what waits. Unless cleared is set,
    // a pixmap it makes has its bytes unset (m_unset) until draw_waiting.
    KRVPixmap* pixmap_of_box(PixType type, bool cleared);

    std::unique_ptr<KRVPixmap> m_pixmap;
    bool m_composited = false;
    mutable std::vector<std::unique_ptr<WaitingDraw>> m_waiting;
    // The pixmap's bytes are unset: draw_waiting clears it before anything
    // else sees it.
    mutable bool m_unset = false;
    // The bytes of the sub-rectangles held by m_waiting.
    mutable std::int64_t m_waiting_bytes = 0;
};
