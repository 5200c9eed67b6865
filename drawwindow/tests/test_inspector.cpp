// The drawing-window inspector: its name, and a toolkit looked for through
// a chain whose links may be missing.

#include <gtest/gtest.h>

#include "app/OrvaneSelectionController.h"
#include "drawwindow/DWInspector.h"
#include "drawwindow/SwatchManager.h"
#include "drawwindow/tests/DWTestSupport.h"
#include "platform/panelkit/GlyphToolkit.h"

namespace {

// Records what it was asked to show.
class ShowingInspector : public DWInspector {
  public:
    void show_all(const std::vector<GlyphInstance*>& selection) override {
        ++shown;
        last = selection;
    }
    int shown = 0;
    std::vector<GlyphInstance*> last;
};

}  // namespace

TEST(DWInspector, IsNamedDWAndShowsNothingOfItsOwn) {
    DWInspector inspector;
    EXPECT_EQ(inspector.inq_name(), KRVString("DW"));
    inspector.show_all({});
    inspector.update_when_selection_changed();
    inspector.set_need_update();
    EXPECT_TRUE(inspector.inq_need_update());
}

TEST(DWInspector, MissingLinksAnswerNoToolkitAndAnEmptySelection) {
    ShowingInspector inspector;
    // No scene is current in the tests' process, and no drawing window.
    EXPECT_EQ(inspector.inq_toolkit(), nullptr);
    EXPECT_TRUE(inspector.inq_dw_sel_list().empty());
    inspector.update_when_selection_changed();
    EXPECT_EQ(inspector.shown, 1);
    EXPECT_TRUE(inspector.last.empty());

    // The current scene, whose holder has no drawing window open.
    DWScene s;
    OrvaneApp_PBC app;
    app.scene_became_main(s.ui);
    ASSERT_EQ(app.inq_current_ui_scene(), s.ui);
    ASSERT_NE(s.ui->inq_swatch_manager(), nullptr);
    EXPECT_EQ(s.ui->inq_swatch_manager()->inq_window(), nullptr);
    EXPECT_EQ(inspector.inq_toolkit(), nullptr);
    EXPECT_TRUE(inspector.inq_dw_sel_list().empty());
    // Asking for an update flags the current scene's selection too.
    s.ui->inq_sel_contl()->update();
    ASSERT_FALSE(s.ui->inq_sel_contl()->inq_need_update());
    inspector.set_need_update();
    EXPECT_TRUE(s.ui->inq_sel_contl()->inq_need_update());
    app.scene_became_main(nullptr);

    // No editor, and an editor whose camera has no toolkit.
    EXPECT_EQ(DWInspector::toolkit_of(nullptr), nullptr);
    ASSERT_EQ(s.camera()->inq_current_toolkit(), nullptr);
    EXPECT_EQ(DWInspector::toolkit_of(s.editor()), nullptr);
    GlyphToolkit toolkit(s.camera());
    s.camera()->set_master_toolkit(&toolkit);
    EXPECT_EQ(DWInspector::toolkit_of(s.editor()), &toolkit);
}
