// Registers the exposure sheet's persistent classes when orvanestore loads,
// in a fixed order. Each descriptor is a function-local static, so asking
// for it here is safe whatever order the libraries' static initialisers run
// in.

#include "xsheet/model/BaseCell.h"
#include "xsheet/model/BaseCellList.h"
#include "xsheet/model/BaseNumericCellData.h"
#include "xsheet/model/CellData.h"
#include "xsheet/model/Column.h"
#include "xsheet/model/ColumnHeaderCell.h"
#include "xsheet/model/DWNode.h"
#include "xsheet/model/KeyCell.h"
#include "xsheet/model/NormalNumericColumnPolicy.h"
#include "xsheet/model/NotesKeyCell.h"
#include "xsheet/model/NotesSubColumn.h"
#include "xsheet/model/Numeric1CellData.h"
#include "xsheet/model/Numeric2CellData.h"
#include "xsheet/model/Numeric3CellData.h"
#include "xsheet/model/Numeric4CellData.h"
#include "xsheet/model/NumericColumnPolicy.h"
#include "xsheet/model/NumericKeyCell.h"
#include "xsheet/model/NumericNCellData.h"
#include "xsheet/model/NumericSubColPrefs.h"
#include "xsheet/model/NumericSubColumn.h"
#include "xsheet/model/ScribbleLine.h"
#include "xsheet/model/SubColPrefs.h"
#include "xsheet/model/SubColumn.h"
#include "xsheet/model/XSNode.h"
#include "xsheet/model/XSheet.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    SubColumn::inq_class_descriptor_s();
    Column::inq_class_descriptor_s();
    XSheet::inq_class_descriptor_s();
    BaseCell::inq_class_descriptor_s();
    KeyCell::inq_class_descriptor_s();
    ColumnHeaderCell::inq_class_descriptor_s();
    CellData::inq_class_descriptor_s();
    BaseCellList::inq_class_descriptor_s();
    SubColPrefs::inq_class_descriptor_s();
    NotesSubColumn::inq_class_descriptor_s();
    NotesKeyCell::inq_class_descriptor_s();
    ScribbleLine::inq_class_descriptor_s();
    BaseNumericCellData::inq_class_descriptor_s();
    Numeric1CellData::inq_class_descriptor_s();
    Numeric2CellData::inq_class_descriptor_s();
    Numeric3CellData::inq_class_descriptor_s();
    Numeric4CellData::inq_class_descriptor_s();
    NumericNCellData::inq_class_descriptor_s();
    NumericSubColumn::inq_class_descriptor_s();
    NumericKeyCell::inq_class_descriptor_s();
    NumericColumnPolicy::inq_class_descriptor_s();
    NormalNumericColumnPolicy::inq_class_descriptor_s();
    NumericSubColPrefs::inq_class_descriptor_s();
    XSNode::inq_class_descriptor_s();
    DWNode::inq_class_descriptor_s();
    return true;
}();

}  // namespace
