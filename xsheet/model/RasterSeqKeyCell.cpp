/*
 * Specialises a key for images: the base class handles placing and storing, while this class
 * supplies the data object that holds the file and refuses the inbetween mode. It has no fields of
 * its own, so copying, reading and writing add nothing to the base part.
 */
#include "xsheet/model/RasterSeqKeyCell.h"

#include "xsheet/model/RasterSeqCellData.h"

KRV_DEFINE_PERSISTENT(RasterSeqKeyCell, "KeyCell", -1)

RasterSeqKeyCell::RasterSeqKeyCell(SubColumn* sub, int frame, unsigned long label)
    : KeyCell(sub, frame, label) {}

RasterSeqKeyCell::RasterSeqKeyCell(const RasterSeqKeyCell* source) : KeyCell(source) {}

RasterSeqKeyCell::RasterSeqKeyCell(KRVIStream& is) : KeyCell(is) {}

RasterSeqKeyCell::~RasterSeqKeyCell() = default;

void RasterSeqKeyCell::storer(KRVOStream& os) {
    KeyCell::storer(os);
}

BaseCell* RasterSeqKeyCell::duplicate() const {
    return new RasterSeqKeyCell(this);
}

CellData* RasterSeqKeyCell::create_data() {
    return new RasterSeqCellData(this);
}

unsigned long RasterSeqKeyCell::inq_type() const {
    return 4;
}

void RasterSeqKeyCell::set_sub_column(SubColumn* sub) {
    KeyCell::set_sub_column(sub);
}

bool RasterSeqKeyCell::can_set_mode(InterpMode mode) const {
    // Names the modes that are allowed, so a mode added to InterpMode later is refused until it is
    // listed here.
    return mode == interp_hold || mode == interp_single_frame;
}
