/*
 * Gives a frame-number key its own data type and keeps the text in that data in step with the
 * key's frame. Construction, copying and storing are left to TextKeyCell, since the class adds no
 * fields of its own.
 */
#include "xsheet/model/FrameNumberKeyCell.h"

#include "xsheet/model/FrameNumberCellData.h"
#include "xsheet/model/FrameNumberSubColumn.h"

KRV_DEFINE_PERSISTENT(FrameNumberKeyCell, "TextKeyCell", -1)

FrameNumberKeyCell::FrameNumberKeyCell(SubColumn* sub, int frame, unsigned long label)
    : TextKeyCell(sub, frame, label) {}

FrameNumberKeyCell::FrameNumberKeyCell(const FrameNumberKeyCell* source) : TextKeyCell(source) {}

FrameNumberKeyCell::FrameNumberKeyCell(KRVIStream& is) : TextKeyCell(is) {}

FrameNumberKeyCell::~FrameNumberKeyCell() = default;

void FrameNumberKeyCell::storer(KRVOStream& os) {
    TextKeyCell::storer(os);
}

BaseCell* FrameNumberKeyCell::duplicate() const {
    return new FrameNumberKeyCell(this);
}

CellData* FrameNumberKeyCell::create_data() {
    return new FrameNumberCellData(this);
}

// The base moves the key first, then the text follows. A key whose data is absent or of another
// type is moved and nothing more.
void FrameNumberKeyCell::set_number(int frame) {
    TextKeyCell::set_number(frame);
    auto* data = dynamic_cast<FrameNumberCellData*>(inq_data());
    if (data == nullptr) {
        return;
    }
    auto* sub = dynamic_cast<FrameNumberSubColumn*>(inq_sub_column());
    data->set_number(frame, sub != nullptr ? sub->inq_format() : frame_format_frames);
}

// The same value as FrameNumberSubColumn::inq_type.
unsigned long FrameNumberKeyCell::inq_type() const {
    return 7;
}

bool FrameNumberKeyCell::is_editable() const {
    return false;
}
