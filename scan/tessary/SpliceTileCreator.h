#pragma once
// SpliceTileCreator: draws the tiles of a tiled image (TiledMipMap) of a
// splice image's composition, on demand: the tiles of a saved file, level by
// level.
//
// The tiled image covers the output from its frame's top-left corner (in
// 1/60 inch at the tiled image's resolution) moved by the creator's origin
// (output pixels); tiles are counted from that corner downwards. Each tile of
// level L is the composition (SectionCompositor) of its area at level L;
// when the tiled image asks for upper levels to be derived (as it does),
// the tiles of levels above 0 are averaged from the level below instead.

#include "platform/krvlib/Vector2.h"
#include "platform/rasterkit/TileCreator.h"

class AbortPanel;
class DisplaySpliceImage;

class SpliceTileCreator : public TileCreator {
  public:
    // image is not owned and must outlive the creator; abort (may be null)
    // is asked between rows of every composition.
    SpliceTileCreator(const DisplaySpliceImage* image, const Vector2& origin,
                      AbortPanel* abort = nullptr);
    ~SpliceTileCreator() override;

    KRVPixmap* create_tile_for(PixTile* tile, int column, int row) override;

    // Whether a composition stopped because the abort panel asked.
    bool inq_aborted() const { return m_aborted; }

  private:
    const DisplaySpliceImage* m_splice;
    Vector2 m_origin;
    AbortPanel* m_abort;
    bool m_aborted = false;
};
