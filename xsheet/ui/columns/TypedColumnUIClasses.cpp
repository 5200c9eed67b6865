// Registers the typed column displays (notes, frame numbers, raster
// sequences, move columns, numeric tracks and keys) with
// XSUIFactory when the library loads, under the names of the model classes
// they show.

#include <new>

#include "xsheet/model/Column.h"
#include "xsheet/model/KeyCell.h"
#include "xsheet/ui/XSUIBaseDisplayCellCreator.h"
#include "xsheet/ui/XSUIFactory.h"
#include "xsheet/ui/XSUISubColumnCreator.h"
#include "xsheet/ui/columns/DisplayFrameNumberKeyCell.h"
#include "xsheet/ui/columns/DisplayFrameNumberSubColumn.h"
#include "xsheet/ui/columns/DisplayMoveColumn.h"
#include "xsheet/ui/columns/DisplayNotesKeyCell.h"
#include "xsheet/ui/columns/DisplayNotesSubColumn.h"
#include "xsheet/ui/columns/DisplayNumericKeyCell.h"
#include "xsheet/ui/columns/DisplayNumericSubColumn.h"
#include "xsheet/ui/columns/DisplayRasterSeqKeyCell.h"
#include "xsheet/ui/columns/DisplayRasterSeqSubColumn.h"

namespace {

// Makes the display of a notes track. Like the other creators here it keeps no state and only
// picks the display class; the name it answers to is set in register_typed_displays.
class NotesSubColumnCreator : public XSUISubColumnCreator {
  public:
    DisplaySubColumn* create(SubColumn* sub_column, DisplayColumn* container) override {
        // When memory runs out, the nothrow form gives null instead of throwing, so the caller of
        // create must expect a null display.
        return new (std::nothrow) DisplayNotesSubColumn(sub_column, container);
    }
};

class NotesKeyCellCreator : public XSUIBaseDisplayCellCreator {
  public:
    BaseDisplayCell* create(BaseCell* cell, DisplaySubColumn* display, int row) override {
        // The cast is unchecked. It holds only while this creator is registered for a class
        // derived from KeyCell; the same goes for the other key cell creators below.
        return new (std::nothrow) DisplayNotesKeyCell(static_cast<KeyCell*>(cell), display, row);
    }
};

class FrameNumberSubColumnCreator : public XSUISubColumnCreator {
  public:
    DisplaySubColumn* create(SubColumn* sub_column, DisplayColumn* container) override {
        return new (std::nothrow) DisplayFrameNumberSubColumn(sub_column, container);
    }
};

class FrameNumberKeyCellCreator : public XSUIBaseDisplayCellCreator {
  public:
    BaseDisplayCell* create(BaseCell* cell, DisplaySubColumn* display, int row) override {
        return new (std::nothrow)
            DisplayFrameNumberKeyCell(static_cast<KeyCell*>(cell), display, row);
    }
};

class RasterSeqSubColumnCreator : public XSUISubColumnCreator {
  public:
    DisplaySubColumn* create(SubColumn* sub_column, DisplayColumn* container) override {
        return new (std::nothrow) DisplayRasterSeqSubColumn(sub_column, container);
    }
};

class RasterSeqKeyCellCreator : public XSUIBaseDisplayCellCreator {
  public:
    BaseDisplayCell* create(BaseCell* cell, DisplaySubColumn* display, int row) override {
        return new (std::nothrow)
            DisplayRasterSeqKeyCell(static_cast<KeyCell*>(cell), display, row);
    }
};

class MoveColumnCreator : public XSUISubColumnCreator {
  public:
    DisplaySubColumn* create(SubColumn* sub_column, DisplayColumn* container) override {
        // The interface passes a SubColumn but DisplayMoveColumn takes a Column, so the pointer is
        // cast down without a check. The object passed in must really be a Column.
        return new (std::nothrow) DisplayMoveColumn(static_cast<Column*>(sub_column), container);
    }
};

class NumericSubColumnCreator : public XSUISubColumnCreator {
  public:
    DisplaySubColumn* create(SubColumn* sub_column, DisplayColumn* container) override {
        return new (std::nothrow) DisplayNumericSubColumn(sub_column, container);
    }
};

class NumericKeyCellCreator : public XSUIBaseDisplayCellCreator {
  public:
    BaseDisplayCell* create(BaseCell* cell, DisplaySubColumn* display, int row) override {
        return new (std::nothrow) DisplayNumericKeyCell(static_cast<KeyCell*>(cell), display, row);
    }
};

// Pairs each creator with the name of the model class it serves. The names are plain strings, so
// the compiler does not notice a misspelt one. Tracks and their keys are registered separately,
// and a new typed track with its own key display needs both entries.
bool register_typed_displays() {
    XSUIFactory::add_creator(new NotesSubColumnCreator(), "NotesSubColumn");
    XSUIFactory::add_creator(new NotesKeyCellCreator(), "NotesKeyCell");
    XSUIFactory::add_creator(new FrameNumberSubColumnCreator(), "FrameNumberSubColumn");
    XSUIFactory::add_creator(new FrameNumberKeyCellCreator(), "FrameNumberKeyCell");
    XSUIFactory::add_creator(new RasterSeqSubColumnCreator(), "RasterSeqSubColumn");
    XSUIFactory::add_creator(new RasterSeqKeyCellCreator(), "RasterSeqKeyCell");
    // The move column has a column display only; no key cell creator is added for it here.
    XSUIFactory::add_creator(new MoveColumnCreator(), "MoveColumn");
    XSUIFactory::add_creator(new NumericSubColumnCreator(), "NumericSubColumn");
    XSUIFactory::add_creator(new NumericKeyCellCreator(), "NumericKeyCell");
    // The result carries no information; it gives the constant below something to be initialised
    // with.
    return true;
}

// Initialising this constant runs the registration before main, or at load time in a shared
// library. The order against statics of other source files is not fixed, so add_creator must
// already work at that point.
const bool registered = register_typed_displays();

}  // namespace
