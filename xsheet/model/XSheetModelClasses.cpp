// Registers the exposure sheet's persistent classes when orvanestore loads,
// in a fixed order. Each descriptor is a function-local static, so asking
// for it here is safe whatever order the libraries' static initialisers run
// in.

#include "xsheet/model/BaseCell.h"
#include "xsheet/model/BaseCellList.h"
#include "xsheet/model/CellData.h"
#include "xsheet/model/Column.h"
#include "xsheet/model/ColumnHeaderCell.h"
#include "xsheet/model/KeyCell.h"
#include "xsheet/model/NotesKeyCell.h"
#include "xsheet/model/NotesSubColumn.h"
#include "xsheet/model/ScribbleLine.h"
#include "xsheet/model/SubColPrefs.h"
#include "xsheet/model/SubColumn.h"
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
    return true;
}();

}  // namespace
