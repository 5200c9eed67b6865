// The display factory: lookup by class name, falling back through the
// registered base classes.

#include <gtest/gtest.h>

#include <memory>

#include "xsheet/model/Column.h"
#include "xsheet/model/KeyCell.h"
#include "xsheet/model/NotesKeyCell.h"
#include "xsheet/model/SubColumn.h"
#include "xsheet/model/TextCellSubColumn.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/ui/DisplayColumnHeaderCell.h"
#include "xsheet/ui/DisplayKeyCell.h"
#include "xsheet/ui/DisplayTextKeyCell.h"
#include "xsheet/ui/DisplayXSheet.h"
#include "xsheet/ui/XSUIBaseDisplayCellCreator.h"
#include "xsheet/ui/XSUIFactory.h"
#include "xsheet/ui/XSUIXSNodeInspectorCreator.h"

namespace {

class MarkedKeyDisplay : public DisplayKeyCell {
  public:
    using DisplayKeyCell::DisplayKeyCell;
};

class MarkedKeyCreator : public XSUIBaseDisplayCellCreator {
  public:
    BaseDisplayCell* create(BaseCell* cell, DisplaySubColumn* display, int row) override {
        return new MarkedKeyDisplay(static_cast<KeyCell*>(cell), display, row);
    }
};

// The inspectors themselves come with the inspector tabs; the factory only
// hands on what its creator gives, so an address stands in for one here.
int shared_inspector_stand_in = 0;

class SharedInspectorCreator : public XSUIXSNodeInspectorCreator {
  public:
    ColumnSubInspector* create() override {
        return reinterpret_cast<ColumnSubInspector*>(&shared_inspector_stand_in);
    }
};

}  // namespace

// A notes key of a class of its own, so the test can give that class a
// creator without taking the one the notes key has.
class MarkedNotesKey : public NotesKeyCell {
  public:
    using NotesKeyCell::NotesKeyCell;
    KRV_DECLARE_PERSISTENT(MarkedNotesKey)
};

KRV_DEFINE_PERSISTENT(MarkedNotesKey, "NotesKeyCell", 1)

TEST(XSUIFactory, SubColumnClassesFindTheirOwnOrTheirBasesDisplay) {
    XSheet sheet(nullptr);
    auto* column = new Column();
    column->init_after_construction();
    sheet.add_column(column, nullptr);
    auto* plain = new SubColumn();
    plain->init_after_construction();
    column->add_sub_column(plain, nullptr);
    // A text track has no display of its own: its base's serves it.
    auto* text = new TextCellSubColumn();
    text->init_after_construction();
    column->add_sub_column(text, nullptr);

    std::unique_ptr<DisplaySubColumn> text_display(
        XSUIFactory::create_sub_column(text->class_name(), text, nullptr));
    ASSERT_NE(text_display, nullptr);
    EXPECT_EQ(text_display->inq_DG_type(), 36);
    EXPECT_EQ(text->inq_display_graphic(), text_display.get());

    std::unique_ptr<DisplaySubColumn> column_display(
        XSUIFactory::create_sub_column("Column", column, nullptr));
    ASSERT_NE(column_display, nullptr);
    EXPECT_EQ(column_display->inq_DG_type(), 37);

    // The sheet's display ignores the container it is offered.
    DisplayColumn* offered = static_cast<DisplayColumn*>(column_display.get());
    std::unique_ptr<DisplaySubColumn> sheet_display(
        XSUIFactory::create_sub_column("XSheet", &sheet, offered));
    ASSERT_NE(dynamic_cast<DisplayXSheet*>(sheet_display.get()), nullptr);
    EXPECT_EQ(sheet_display->inq_container(), nullptr);
    text_display.reset();
    EXPECT_EQ(text->inq_display_graphic(), nullptr);
}

TEST(XSUIFactory, UnknownNamesAndRootsWithoutCreatorsGiveNothing) {
    XSheet sheet(nullptr);
    // No descriptor at all; a name close to a registered one; a root class.
    for (const char* name : {"NoSuchModelClass", "SubColumns", "KRVObject"}) {
        EXPECT_EQ(XSUIFactory::create_sub_column(name, &sheet, nullptr), nullptr) << name;
        EXPECT_EQ(XSUIFactory::create_cell(name, nullptr, nullptr, 1), nullptr) << name;
        EXPECT_EQ(XSUIFactory::get_inspector(name), nullptr) << name;
    }
}

TEST(XSUIFactory, AClassesOwnCreatorBeatsItsBasesAndInspectorsAreShared) {
    SubColumn sub;
    sub.init_after_construction();
    MarkedNotesKey marked(nullptr, 3, 1);
    // Before it has a creator of its own the key is shown as its base is.
    std::unique_ptr<BaseDisplayCell> before(
        XSUIFactory::create_cell(marked.class_name(), &marked, nullptr, 3));
    ASSERT_NE(dynamic_cast<DisplayKeyCell*>(before.get()), nullptr);
    EXPECT_EQ(dynamic_cast<MarkedKeyDisplay*>(before.get()), nullptr);
    EXPECT_EQ(before->inq_row(), 3);
    before.reset();

    // The factory keeps its creators for the whole process.
    static MarkedKeyCreator marked_creator;
    XSUIFactory::add_creator(&marked_creator, marked.class_name());
    std::unique_ptr<BaseDisplayCell> after(
        XSUIFactory::create_cell(marked.class_name(), &marked, nullptr, 3));
    EXPECT_NE(dynamic_cast<MarkedKeyDisplay*>(after.get()), nullptr);
    after.reset();
    // Its base keeps its own display.
    NotesKeyCell notes(nullptr, 4, 2);
    std::unique_ptr<BaseDisplayCell> base(
        XSUIFactory::create_cell(notes.class_name(), &notes, nullptr, 4));
    EXPECT_NE(base, nullptr);
    EXPECT_EQ(dynamic_cast<MarkedKeyDisplay*>(base.get()), nullptr);
    base.reset();

    static SharedInspectorCreator inspector_creator;
    XSUIFactory::add_creator(&inspector_creator, "DWNode");
    ColumnSubInspector* first = XSUIFactory::get_inspector("DWNode");
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(XSUIFactory::get_inspector("DWNode"), first);
    // Its base is not served by a subclass's creator.
    EXPECT_NE(XSUIFactory::get_inspector("XSNode"), first);
    // Node classes go back to the shared node inspector.
    XSUIFactory::add_creator(static_cast<XSUIXSNodeInspectorCreator*>(nullptr), "DWNode");
}

TEST(XSUIFactory, TheCellClassesOfTheSheetAreRegistered) {
    SubColumn sub;
    sub.init_after_construction();
    BaseCell* header = sub.inq_header_cell();
    ASSERT_NE(header, nullptr);
    std::unique_ptr<BaseDisplayCell> header_display(
        XSUIFactory::create_cell(header->class_name(), header, nullptr, 0));
    ASSERT_NE(dynamic_cast<DisplayColumnHeaderCell*>(header_display.get()), nullptr);
    EXPECT_EQ(header_display->inq_DG_type(), 39);
    EXPECT_EQ(header->inq_display_cell(), header_display.get());
    header_display.reset();
    EXPECT_EQ(header->inq_display_cell(), nullptr);
}
