#include "xsheet/model/NumericKeyCell.h"

#include "platform/krvlib/ClassManager.h"
#include "platform/krvlib/KRVOStream.h"
#include "xsheet/model/Numeric1CellData.h"
#include "xsheet/model/Numeric2CellData.h"
#include "xsheet/model/Numeric3CellData.h"
#include "xsheet/model/Numeric4CellData.h"
#include "xsheet/model/NumericInbetweenCell.h"
#include "xsheet/model/NumericNCellData.h"
#include "xsheet/model/NumericSubColumn.h"

KRV_DEFINE_PERSISTENT(NumericKeyCell, "KeyCell", 125)

NumericKeyCell::NumericKeyCell(NumericSubColumn* sub, int frame, unsigned long label)
    : KeyCell(sub, frame, label) {
    set_mode(interp_inbetween);
}

NumericKeyCell::NumericKeyCell(const NumericKeyCell* source) : KeyCell(source) {}

NumericKeyCell::NumericKeyCell(KRVIStream& is) : KeyCell(is) {
    if (is.inq_version() >= ratio_data_since_version) {
        // No key of this program carries ratio data, so the slot is read only
        // to be passed over; it holds null. Ratio data of a class that is not
        // registered fails the stream with a message naming the class.
        const ClassDescriptor* ratio = ClassManager::inq_main()->find_cd_for("RatioKeyCellData");
        is.read_object(ratio != nullptr ? ratio : inq_class_descriptor_s());
    }
}

NumericKeyCell::~NumericKeyCell() = default;

void NumericKeyCell::storer(KRVOStream& os) {
    KeyCell::storer(os);
    os.insert_with_class_hdr(nullptr);
}

BaseCell* NumericKeyCell::duplicate() const {
    return new NumericKeyCell(this);
}

CellData* NumericKeyCell::create_data() {
    int n = inq_order();
    switch (n) {
        case 1:
            return new Numeric1CellData(this);
        case 2:
            return new Numeric2CellData(this);
        case 3:
            return new Numeric3CellData(this);
        case 4:
            return new Numeric4CellData(this);
        default:
            return new NumericNCellData(this, n);
    }
}

unsigned long NumericKeyCell::inq_type() const {
    return 3;
}

InbetweenCell* NumericKeyCell::create_inbetween(int offset) {
    return new NumericInbetweenCell(this, offset);
}

int NumericKeyCell::inq_order() const {
    NumericSubColumn* sub = inq_numeric_sub_column();
    return sub != nullptr ? sub->inq_order() : 1;
}

KRVDefaultUnitHandler* NumericKeyCell::inq_unit_handler() const {
    NumericSubColumn* sub = inq_numeric_sub_column();
    return sub != nullptr ? sub->inq_unit_handler() : nullptr;
}

NumericSubColumn* NumericKeyCell::inq_numeric_sub_column() const {
    return dynamic_cast<NumericSubColumn*>(inq_sub_column());
}
