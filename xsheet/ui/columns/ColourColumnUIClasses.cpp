// Registers the colour track and colour key displays with XSUIFactory when
// the library loads, under the names of the model classes they show.

#include <new>

#include "xsheet/model/KeyCell.h"
#include "xsheet/ui/XSUIBaseDisplayCellCreator.h"
#include "xsheet/ui/XSUIFactory.h"
#include "xsheet/ui/XSUISubColumnCreator.h"
#include "xsheet/ui/columns/DisplayColourKeyCell.h"
#include "xsheet/ui/columns/DisplayColourSubColumn.h"

namespace {

class ColourSubColumnCreator : public XSUISubColumnCreator {
  public:
    DisplaySubColumn* create(SubColumn* sub_column, DisplayColumn* container) override {
        return new (std::nothrow) DisplayColourSubColumn(sub_column, container);
    }
};

class ColourKeyCellCreator : public XSUIBaseDisplayCellCreator {
  public:
    BaseDisplayCell* create(BaseCell* cell, DisplaySubColumn* display, int row) override {
        return new (std::nothrow) DisplayColourKeyCell(static_cast<KeyCell*>(cell), display, row);
    }
};

bool register_colour_displays() {
    XSUIFactory::add_creator(new ColourSubColumnCreator(), "ColourSubColumn");
    XSUIFactory::add_creator(new ColourKeyCellCreator(), "ColourKeyCell");
    return true;
}

const bool registered = register_colour_displays();

}  // namespace
