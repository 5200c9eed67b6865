// Dirty tracking: the "needs saving" flag, its reports, its spread from parts
// to the documents they belong to, and its undo through DirtyingEvt.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/krvlib/ChangeMngr.h"
#include "platform/krvlib/ChangeRecorder.h"
#include "platform/krvlib/DirtyableOb.h"
#include "platform/krvlib/DirtyingEvt.h"

namespace {

// Counts the reports it gets.
class TCounted : public DirtyableOb {
  public:
    std::vector<bool> reports;

  protected:
    void dirty_changed_to(bool dirty) override { reports.push_back(dirty); }
};

// A document that records each change of its flag for undo, as a painting
// document does.
class TDoc : public DirtyableOb {
  public:
    explicit TDoc(ChangeMngr* m) : rec(m) {}
    void save() { set_dirty_no_inform(false); }
    ChangeRecorder rec;

  protected:
    void dirty_changed_to(bool dirty) override { rec.add(new DirtyingEvt(this, dirty)); }
};

TEST(DirtyableObTest, ReportsOnlyRealChangesMadeThroughSetDirty) {
    TCounted ob;
    EXPECT_FALSE(ob.inq_dirty());
    ob.set_dirty(true);
    ob.set_dirty(true);
    ob.set_dirty(false);
    ob.set_dirty(false);
    EXPECT_EQ(ob.reports, (std::vector<bool>{true, false}));

    ob.set_dirty_no_inform(true);
    EXPECT_TRUE(ob.inq_dirty());
    ob.set_dirty_no_inform(false);
    EXPECT_EQ(ob.reports.size(), 2u);
}

TEST(DirtyableObTest, MarkingAPartMarksEveryDocumentItBelongsTo) {
    TCounted model, level, palette, drawing;
    palette.add_parent(&model);
    drawing.add_parent(&level);
    drawing.add_parent(&model);

    drawing.set_dirty(true);
    EXPECT_TRUE(level.inq_dirty());
    EXPECT_TRUE(model.inq_dirty());
    EXPECT_FALSE(palette.inq_dirty());

    // A part already dirty still marks a parent that has been saved since.
    level.set_dirty_no_inform(false);
    drawing.set_dirty(true);
    EXPECT_TRUE(level.inq_dirty());
    EXPECT_EQ(level.reports, (std::vector<bool>{true, true}));

    // Cleaning a part leaves its documents alone; the quiet setter spreads nothing.
    drawing.set_dirty(false);
    EXPECT_TRUE(model.inq_dirty());
    model.set_dirty_no_inform(false);
    palette.set_dirty_no_inform(true);
    EXPECT_FALSE(model.inq_dirty());
}

TEST(DirtyableObTest, ParentLinksComeAndGoOneAtATime) {
    TCounted doc, part;
    part.add_parent(&doc);
    part.add_parent(&doc);
    part.add_parent(nullptr);
    part.remove_parent(&doc);
    part.set_dirty(true);
    EXPECT_TRUE(doc.inq_dirty());

    doc.set_dirty_no_inform(false);
    part.remove_parent(&doc);
    part.remove_parent(&doc);  // no link left: nothing
    part.set_dirty(true);
    EXPECT_FALSE(doc.inq_dirty());
    EXPECT_TRUE(part.inq_parents().empty());
}

TEST(DirtyableObTest, DestructionUnlinksBothWays) {
    auto part = std::make_unique<TCounted>();
    {
        TCounted doc;
        part->add_parent(&doc);
        auto child = std::make_unique<TCounted>();
        child->add_parent(part.get());
        child.reset();  // the part forgets it
    }
    EXPECT_TRUE(part->inq_parents().empty());
    part->set_dirty(true);  // no dead parent is touched

    TCounted copy(*part);
    EXPECT_TRUE(copy.inq_dirty());
    EXPECT_TRUE(copy.inq_parents().empty());
}

TEST(DirtyableObTest, ParentCycleDoesNotLoop) {
    TCounted a, b;
    a.add_parent(&b);
    b.add_parent(&a);
    a.set_dirty(true);
    EXPECT_TRUE(a.inq_dirty());
    EXPECT_TRUE(b.inq_dirty());
}

TEST(DirtyingEvtTest, UndoAndRedoCarryTheDocumentsDirtyState) {
    ChangeMngr m(20);
    TDoc doc(&m);
    TCounted drawing;
    drawing.add_parent(&doc);

    drawing.set_dirty(true);  // an edit of a part of the document
    EXPECT_TRUE(doc.inq_dirty());
    EXPECT_TRUE(m.end_update("Rename Drawing"));

    ASSERT_TRUE(m.undo());
    EXPECT_FALSE(doc.inq_dirty());
    ASSERT_TRUE(m.redo());
    EXPECT_TRUE(doc.inq_dirty());

    // A save cleans the document without recording anything.
    doc.save();
    EXPECT_FALSE(m.end_update("save"));
    EXPECT_FALSE(doc.inq_dirty());
}

TEST(DirtyingEvtTest, ToggleSetsTheStateQuietly) {
    TCounted ob;
    ob.set_dirty_no_inform(true);
    DirtyingEvt e(&ob, true);  // recorded after the flag was set
    EXPECT_TRUE(e.inq_new_state());
    e.toggle();
    EXPECT_FALSE(ob.inq_dirty());
    e.toggle();
    EXPECT_TRUE(ob.inq_dirty());
    EXPECT_TRUE(ob.reports.empty());
}

}  // namespace
