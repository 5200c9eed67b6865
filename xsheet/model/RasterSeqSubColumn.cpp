/*
 * Carries the file and asset work of an image track out to its keys. Each such walk starts at the
 * first key, follows the next links to null and lets the key's RasterSeqCellData do the work, so
 * the class keeps no state of its own. Loading, saving and copying cells are left to SubColumn.
 */
#include "xsheet/model/RasterSeqSubColumn.h"

#include "xsheet/model/KeyCell.h"
#include "xsheet/model/RasterSeqCellData.h"
#include "xsheet/model/RasterSeqKeyCell.h"

KRV_DEFINE_PERSISTENT(RasterSeqSubColumn, "SubColumn", -1)

namespace {

// The cast gives null for a key without data as well as for data of another kind, and the three
// walks below skip such keys. The key itself must not be null.
RasterSeqCellData* raster_data(KeyCell* key) {
    return dynamic_cast<RasterSeqCellData*>(key->inq_data());
}

}  // namespace

RasterSeqSubColumn::RasterSeqSubColumn() = default;

RasterSeqSubColumn::RasterSeqSubColumn(const RasterSeqSubColumn* source, bool copy_cells)
    : SubColumn(source, copy_cells) {}

RasterSeqSubColumn::RasterSeqSubColumn(KRVIStream& is) : SubColumn(is) {}

RasterSeqSubColumn::~RasterSeqSubColumn() = default;

void RasterSeqSubColumn::storer(KRVOStream& os) {
    SubColumn::storer(os);
}

SubColumn* RasterSeqSubColumn::duplicate() const {
    return new RasterSeqSubColumn(this, true);
}

void RasterSeqSubColumn::added_to_column(Column* column) {
    SubColumn::added_to_column(column);
    for (KeyCell* k = inq_first_key(); k != nullptr; k = k->inq_next_key()) {
        if (RasterSeqCellData* data = raster_data(k)) {
            data->added_to_column();
        }
    }
}

unsigned long RasterSeqSubColumn::inq_type() const {
    return 4;
}

KeyCell* RasterSeqSubColumn::create_new_key_with_label(unsigned long label) {
    return new RasterSeqKeyCell(this, -1, label);
}

void RasterSeqSubColumn::get_dependencies(KRVStringList& files, bool flag) {
    for (KeyCell* k = inq_first_key(); k != nullptr; k = k->inq_next_key()) {
        if (RasterSeqCellData* data = raster_data(k)) {
            data->get_dependencies(files, flag);
        }
    }
}

void RasterSeqSubColumn::mark_used_assets() {
    for (KeyCell* k = inq_first_key(); k != nullptr; k = k->inq_next_key()) {
        if (RasterSeqCellData* data = raster_data(k)) {
            data->mark_used_assets();
        }
    }
}
