// Registers the exposure-sheet displays with XSUIFactory when the library
// loads, under the names of the model classes they show. The factory is a
// function-local static, so registering here is safe whatever order the
// libraries' static initialisers run in.

#include "xsheet/model/BaseCell.h"
#include "xsheet/model/Column.h"
#include "xsheet/model/KeyCell.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/ui/BaseDisplayCell.h"
#include "xsheet/ui/DisplayColumn.h"
#include "xsheet/ui/DisplayColumnHeaderCell.h"
#include "xsheet/ui/DisplayKeyCell.h"
#include "xsheet/ui/DisplayTextKeyCell.h"
#include "xsheet/ui/DisplayXSheet.h"
#include "xsheet/ui/NodeColumnSubInspector_qt.h"
#include "xsheet/ui/XSUIBaseDisplayCellCreator.h"
#include "xsheet/ui/XSUIFactory.h"
#include "xsheet/ui/XSUISubColumnCreator.h"
#include "xsheet/ui/XSUIXSNodeInspectorCreator.h"

namespace {

class SubColumnCreator : public XSUISubColumnCreator {
  public:
    DisplaySubColumn* create(SubColumn* sub_column, DisplayColumn* container) override {
        return new DisplaySubColumn(sub_column, container);
    }
};

class ColumnCreator : public XSUISubColumnCreator {
  public:
    DisplaySubColumn* create(SubColumn* sub_column, DisplayColumn* container) override {
        return new DisplayColumn(static_cast<Column*>(sub_column), container);
    }
};

// The sheet is the root of the tree: it has no container.
class XSheetCreator : public XSUISubColumnCreator {
  public:
    DisplaySubColumn* create(SubColumn* sub_column, DisplayColumn*) override {
        return new DisplayXSheet(static_cast<XSheet*>(sub_column));
    }
};

class BaseCellCreator : public XSUIBaseDisplayCellCreator {
  public:
    BaseDisplayCell* create(BaseCell* cell, DisplaySubColumn* display, int row) override {
        return new BaseDisplayCell(cell, display, row);
    }
};

class KeyCellCreator : public XSUIBaseDisplayCellCreator {
  public:
    BaseDisplayCell* create(BaseCell* cell, DisplaySubColumn* display, int row) override {
        return new DisplayKeyCell(static_cast<KeyCell*>(cell), display, row);
    }
};

class TextKeyCellCreator : public XSUIBaseDisplayCellCreator {
  public:
    BaseDisplayCell* create(BaseCell* cell, DisplaySubColumn* display, int row) override {
        return new DisplayTextKeyCell(static_cast<KeyCell*>(cell), display, row);
    }
};

class ColumnHeaderCellCreator : public XSUIBaseDisplayCellCreator {
  public:
    BaseDisplayCell* create(BaseCell* cell, DisplaySubColumn* display, int row) override {
        return new DisplayColumnHeaderCell(cell, display, row);
    }
};

// Every node class without an inspector of its own gets the shared one
// that switches nodes on and off.
class NodeInspectorCreator : public XSUIXSNodeInspectorCreator {
  public:
    ColumnSubInspector* create() override { return NodeColumnSubInspector::inq_inspector(); }
};

bool register_displays() {
    XSUIFactory::add_creator(new SubColumnCreator(), "SubColumn");
    XSUIFactory::add_creator(new ColumnCreator(), "Column");
    XSUIFactory::add_creator(new XSheetCreator(), "XSheet");
    XSUIFactory::add_creator(new BaseCellCreator(), "BaseCell");
    XSUIFactory::add_creator(new KeyCellCreator(), "KeyCell");
    XSUIFactory::add_creator(new TextKeyCellCreator(), "TextKeyCell");
    XSUIFactory::add_creator(new ColumnHeaderCellCreator(), "ColumnHeaderCell");
    XSUIFactory::add_creator(new NodeInspectorCreator(), "XSNode");
    return true;
}

const bool registered = register_displays();

}  // namespace
