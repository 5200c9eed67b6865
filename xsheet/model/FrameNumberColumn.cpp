/*
 * Builds a column around a single frame-number track. The track is added in
 * init_after_construction and not in the constructors, so a copy or a loaded column takes its
 * tracks from its source.
 */
#include "xsheet/model/FrameNumberColumn.h"

#include "xsheet/model/FrameNumberSubColumn.h"

KRV_DEFINE_PERSISTENT(FrameNumberColumn, "Column", -1)

FrameNumberColumn::FrameNumberColumn() = default;

FrameNumberColumn::FrameNumberColumn(const FrameNumberColumn* source, bool copy_cells)
    : Column(source, copy_cells) {}

FrameNumberColumn::FrameNumberColumn(KRVIStream& is) : Column(is) {}

FrameNumberColumn::~FrameNumberColumn() = default;

void FrameNumberColumn::storer(KRVOStream& os) {
    Column::storer(os);
}

SubColumn* FrameNumberColumn::duplicate() const {
    return new FrameNumberColumn(this, true);
}

void FrameNumberColumn::init_after_construction() {
    Column::init_after_construction();
    auto* numbers = new FrameNumberSubColumn();
    numbers->init_after_construction();
    // The column owns the track from here on; a new track is in no column yet.
    add_sub_column(numbers, nullptr);
}
