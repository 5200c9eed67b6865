/*
 * Makes inbetween cells and picks, from the order of the parent key's track, which numeric class
 * holds their computed values.
 */
#include "xsheet/model/NumericInbetweenCell.h"

#include "xsheet/model/Numeric1CellData.h"
#include "xsheet/model/Numeric2CellData.h"
#include "xsheet/model/Numeric3CellData.h"
#include "xsheet/model/Numeric4CellData.h"
#include "xsheet/model/NumericKeyCell.h"
#include "xsheet/model/NumericNCellData.h"

NumericInbetweenCell::NumericInbetweenCell(NumericKeyCell* parent, int offset)
    : InbetweenCell(parent, offset) {}

NumericInbetweenCell::~NumericInbetweenCell() = default;

CellData* NumericInbetweenCell::create_data() {
    // The static cast relies on the parent being a NumericKeyCell, as the constructor demands.
    // Orders 1 to 4 get a fixed class, while 0 or 5 gets NumericNCellData.
    int n = static_cast<NumericKeyCell*>(inq_parent_key())->inq_order();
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
