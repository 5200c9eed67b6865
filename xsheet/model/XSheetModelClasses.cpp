// Registers the exposure sheet's persistent classes when orvanestore loads,
// in a fixed order. Each descriptor is a function-local static, so asking
// for it here is safe whatever order the libraries' static initialisers run
// in.

#include "xsheet/model/AngleKeyCell.h"
#include "xsheet/model/AngleSubColumn.h"
#include "xsheet/model/BaseCell.h"
#include "xsheet/model/BaseCellList.h"
#include "xsheet/model/BaseNumericCellData.h"
#include "xsheet/model/CellData.h"
#include "xsheet/model/ColourCellData.h"
#include "xsheet/model/ColourKeyCell.h"
#include "xsheet/model/ColourSubColPrefs.h"
#include "xsheet/model/ColourSubColumn.h"
#include "xsheet/model/Column.h"
#include "xsheet/model/ColumnHeaderCell.h"
#include "xsheet/model/DWNode.h"
#include "xsheet/model/FrameNumSubColPrefs.h"
#include "xsheet/model/FrameNumberCellData.h"
#include "xsheet/model/FrameNumberColumn.h"
#include "xsheet/model/FrameNumberKeyCell.h"
#include "xsheet/model/FrameNumberSubColumn.h"
#include "xsheet/model/KeyCell.h"
#include "xsheet/model/MoveColumn.h"
#include "xsheet/model/MoveSubColPrefs.h"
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
#include "xsheet/model/NumericTKeyCell.h"
#include "xsheet/model/NumericTSubColumn.h"
#include "xsheet/model/NumericXSubColumn.h"
#include "xsheet/model/NumericXYKeyCell.h"
#include "xsheet/model/NumericYSubColumn.h"
#include "xsheet/model/PathKeyCell.h"
#include "xsheet/model/PathNumericColumnPolicy.h"
#include "xsheet/model/PathSubColumn.h"
#include "xsheet/model/RasterSeqCellData.h"
#include "xsheet/model/RasterSeqKeyCell.h"
#include "xsheet/model/RasterSeqSubColumn.h"
#include "xsheet/model/RatioColumnData.h"
#include "xsheet/model/RatioKeyCellData.h"
#include "xsheet/model/ScaleKeyCell.h"
#include "xsheet/model/ScaleSubColumn.h"
#include "xsheet/model/ScribbleLine.h"
#include "xsheet/model/SubColPrefs.h"
#include "xsheet/model/SubColumn.h"
#include "xsheet/model/TextCellSubColumn.h"
#include "xsheet/model/TextKeyCell.h"
#include "xsheet/model/WidthKeyCell.h"
#include "xsheet/model/WidthSubColumn.h"
#include "xsheet/model/XSNode.h"
#include "xsheet/model/XSheet.h"

namespace {

// The lambda runs once, while this constant is initialised at library load. The constant is never
// read; it exists to have something to initialise, and maybe_unused keeps the compiler quiet about
// that. A class without a line here would have its descriptor made only when something else first
// asks for it. Add new classes with care for the order, which is meant to stay fixed.
[[maybe_unused]] const bool registered = [] {
    // The general track comes first, then Column, then XSheet, which names Column as its parent
    // class. TextCellSubColumn further down names SubColumn in the same way.
    SubColumn::inq_class_descriptor_s();
    Column::inq_class_descriptor_s();
    XSheet::inq_class_descriptor_s();
    BaseCell::inq_class_descriptor_s();
    // TextKeyCell, asked for later, names this class as its parent.
    KeyCell::inq_class_descriptor_s();
    ColumnHeaderCell::inq_class_descriptor_s();
    CellData::inq_class_descriptor_s();
    BaseCellList::inq_class_descriptor_s();
    // XSNode checks objects read from a preferences file against this class by its name before it
    // applies them.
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
    // The numeric track and its key stand ahead of WidthSubColumn and WidthKeyCell, which name
    // these two as their parents.
    NumericSubColumn::inq_class_descriptor_s();
    NumericKeyCell::inq_class_descriptor_s();
    NumericColumnPolicy::inq_class_descriptor_s();
    NormalNumericColumnPolicy::inq_class_descriptor_s();
    NumericSubColPrefs::inq_class_descriptor_s();
    // Defined as an abstract persistent class, so it has a descriptor like the others. Its parent,
    // CNode, belongs to the compositor and is not asked for in this list.
    XSNode::inq_class_descriptor_s();
    DWNode::inq_class_descriptor_s();
    // Both parents of this pair, SubColumn and KeyCell, have been asked for above.
    TextCellSubColumn::inq_class_descriptor_s();
    TextKeyCell::inq_class_descriptor_s();
    FrameNumberSubColumn::inq_class_descriptor_s();
    FrameNumberKeyCell::inq_class_descriptor_s();
    FrameNumberCellData::inq_class_descriptor_s();
    FrameNumSubColPrefs::inq_class_descriptor_s();
    FrameNumberColumn::inq_class_descriptor_s();
    RasterSeqSubColumn::inq_class_descriptor_s();
    RasterSeqKeyCell::inq_class_descriptor_s();
    // This class has two descriptors, and the list asks for the doping one before the ordinary
    // one. It is the only class here with a second call, so keep both lines when changing the
    // list.
    RasterSeqCellData::inq_doping_class_descriptor_s();
    RasterSeqCellData::inq_class_descriptor_s();
    ColourSubColumn::inq_class_descriptor_s();
    ColourKeyCell::inq_class_descriptor_s();
    ColourCellData::inq_class_descriptor_s();
    ColourSubColPrefs::inq_class_descriptor_s();
    AngleSubColumn::inq_class_descriptor_s();
    AngleKeyCell::inq_class_descriptor_s();
    ScaleSubColumn::inq_class_descriptor_s();
    ScaleKeyCell::inq_class_descriptor_s();
    // As with the text pair, the track is asked for before its key. The two share kind number 13,
    // but each has its own descriptor.
    WidthSubColumn::inq_class_descriptor_s();
    WidthKeyCell::inq_class_descriptor_s();
    NumericYSubColumn::inq_class_descriptor_s();
    NumericXSubColumn::inq_class_descriptor_s();
    NumericXYKeyCell::inq_class_descriptor_s();
    NumericTSubColumn::inq_class_descriptor_s();
    NumericTKeyCell::inq_class_descriptor_s();
    PathSubColumn::inq_class_descriptor_s();
    PathKeyCell::inq_class_descriptor_s();
    PathNumericColumnPolicy::inq_class_descriptor_s();
    MoveColumn::inq_class_descriptor_s();
    MoveSubColPrefs::inq_class_descriptor_s();
    RatioKeyCellData::inq_class_descriptor_s();
    RatioColumnData::inq_class_descriptor_s();
    // The value carries no result: the calls above report nothing back, and the lambda returns
    // true only because the constant needs a value.
    return true;
}();

}  // namespace
