#pragma once
// RasterSeqSubColumn: a track that times a sequence of image files: each key
// (RasterSeqKeyCell) names one image file, which the scene records as an
// image asset, and holds it over the following frames or shows it for one
// frame. The track lists its files among the scene's dependencies and marks
// its assets used before a save.
//
// Stream form: the SubColumn part only.

#include "xsheet/model/SubColumn.h"

class RasterSeqSubColumn : public SubColumn {
  public:
    RasterSeqSubColumn();
    RasterSeqSubColumn(const RasterSeqSubColumn* source, bool copy_cells);
    explicit RasterSeqSubColumn(KRVIStream& is);
    ~RasterSeqSubColumn() override;

    KRV_DECLARE_PERSISTENT(RasterSeqSubColumn)
    void storer(KRVOStream& os) override;

    SubColumn* duplicate() const override;
    // The base's, then every key's data registers its file again in the
    // scene of its new sheet.
    void added_to_column(Column* column) override;
    // 4, the raster-sequence kind.
    unsigned long inq_type() const override;
    // A new unplaced RasterSeqKeyCell.
    KeyCell* create_new_key_with_label(unsigned long label) override;
    // Each key's file, in key order (RasterSeqCellData::get_dependencies).
    void get_dependencies(KRVStringList& files, bool flag) override;
    // Each key's asset is marked used.
    void mark_used_assets() override;
};
