// Frame editors: one glyph per node arranged like the graph, with the
// camera glyph under the root glyph; editors from the factory by class
// name with the fall-back through base classes; light-box fading.

#include <gtest/gtest.h>

#include <memory>

#include "coversheet/KRVCamera.h"
#include "drawwindow/DWCameraGlyph.h"
#include "drawwindow/DWCompositorGlyph.h"
#include "drawwindow/DWNodeEditor.h"
#include "drawwindow/DWSrcNodeGlyph.h"
#include "drawwindow/DWUIFactory.h"
#include "drawwindow/DWUINodeEditorCreator.h"
#include "drawwindow/tests/DWTestSupport.h"
#include "platform/krvlib/ClassDescriptor.h"
#include "platform/krvlib/ClassManager.h"

TEST(FrameEditor, AGraphOfOnlyTheOutputNodeGivesTheRootGlyphAndTheCameraGlyph) {
    DWScene s(false);
    // This cuts the camera node off from the output. It stays in the graph but is no longer
    // reached from the root, which is why the last check finds no glyph for it although the camera
    // glyph is there.
    s.disconnect_inputs(s.output);
    s.open();
    DWFrameEditor* frames = s.frames();
    ASSERT_NE(frames->inq_root_glyph(), nullptr);
    EXPECT_EQ(frames->inq_root_glyph()->inq_node(), s.output);
    ASSERT_EQ(frames->inq_glyph_list().size(), 2u);
    EXPECT_EQ(frames->inq_glyph_list()[0], frames->inq_camera_glyph());
    EXPECT_EQ(frames->inq_glyph_list()[1], frames->inq_root_glyph());
    // The camera glyph sits under the root glyph, first.
    ASSERT_EQ(frames->inq_root_glyph()->inq_num_subs(), 1);
    EXPECT_EQ(frames->inq_root_glyph()->inq_sub(0), frames->inq_camera_glyph());
    // The camera glyph carries the scene camera's rectangle.
    EXPECT_EQ(frames->inq_dw_camera_glyph()->inq_camera_rect(),
              s.scene->inq_camera()->inq_camera_rect());
    EXPECT_EQ(frames->lookup_node(s.camera_node), nullptr);
}

// The graph is a diamond: the image feeds left and right, and both feed the output. The image must
// get one glyph shared by both parents, not one for each route.
TEST(FrameEditor, ANodeFeedingTwoNodesIsAChildOfBoth) {
    DWScene s(false);
    s.disconnect_inputs(s.output);
    auto* left = add_dw_node<TestTransform>(s.graph);
    auto* right = add_dw_node<TestTransform>(s.graph);
    auto* image = add_dw_node<BoxSource>(s.graph);
    connect(s.graph, left, s.output);
    connect(s.graph, right, s.output);
    connect(s.graph, image, left);
    connect(s.graph, image, right);
    s.open();

    auto* image_glyph = dynamic_cast<DWSrcNodeGlyph*>(s.glyph_of(image));
    ASSERT_NE(image_glyph, nullptr);
    // The two casts give the list a single element type, CNode*, so the loop variable fits either
    // parent.
    for (CNode* parent : {static_cast<CNode*>(left), static_cast<CNode*>(right)}) {
        auto* glyph = dynamic_cast<DWCompositorGlyph*>(s.glyph_of(parent));
        ASSERT_NE(glyph, nullptr);
        ASSERT_EQ(glyph->inq_children()->size(), 1u);
        // Comparing pointers shows that both parents hold the very same glyph.
        EXPECT_EQ(glyph->inq_children()->front(), image_glyph);
        // An offset of zero or more means that the child is among the parent's sub-glyphs, not
        // just in its list of children.
        EXPECT_GE(glyph->inq_offset_for(image_glyph), 0);
    }
    EXPECT_EQ(image_glyph->inq_parents().size(), 2u);
    // One glyph per node, the camera glyph first.
    EXPECT_EQ(s.frames()->inq_glyph_list().size(), 5u);
    EXPECT_EQ(s.frames()->inq_glyph_list().front(), s.frames()->inq_camera_glyph());
    // Both compositors' boxes are the shared image's box.
    auto* left_glyph = dynamic_cast<DWCompositorGlyph*>(s.glyph_of(left));
    // The box source's box runs from -50 to 50 and the transform has not been changed, so the box
    // arrives as it was.
    EXPECT_EQ(left_glyph->inq_dw_bounds(), BoundingBox(Vector2(-50, -50), Vector2(50, 50)));
}

TEST(FrameEditor, DeletingTheScenesEditorTakesEveryGlyphOutOfTheView) {
    DWScene s;
    DWViewGlyph* view = s.editor()->inq_view_glyph();
    ASSERT_EQ(view->inq_frames().size(), 1u);
    const int subs = s.camera()->inq_content()->inq_num_subs();
    EXPECT_EQ(subs, 1);
    delete s.editor();
    // The canvas still holds the pointer to the editor just deleted, so it is cleared before
    // anything else uses the canvas.
    s.canvas->set_scene_editor(nullptr);
    EXPECT_EQ(s.camera()->inq_content()->inq_num_subs(), 0);
}

namespace {

// A plain compositor glyph that owns its editor, as editing glyphs do.
class OwningGlyph : public DWCompositorGlyph {
  public:
    OwningGlyph(DWFrameEditor* frames, DWNode* node, DWNodeEditor* editor)
        : DWCompositorGlyph(frames, node, false), m_editor(editor) {}

  private:
    // Deleting the glyph deletes the editor, and that is what raises CountingEditor::gone.
    std::unique_ptr<DWNodeEditor> m_editor;
};

// An editor that supplies a plain compositor glyph and counts itself.
class CountingEditor : public DWNodeEditor {
  public:
    CountingEditor(DWFrameEditor* frames, DWNode* node, int tag)
        : DWNodeEditor(frames), m_node(node), m_tag(tag) {
        ++made;
    }
    ~CountingEditor() override { ++gone; }
    bool inq_has_glyph() const override { return true; }
    // The glyph is made on the first call and the same one is returned afterwards. From that call
    // on the glyph owns this editor; before it, nothing here does.
    Glyph* inq_glyph() override {
        if (m_glyph == nullptr) {
            m_glyph = new OwningGlyph(inq_frame_editor(), m_node, this);
        }
        return m_glyph;
    }
    int inq_tag() const { return m_tag; }

    // The counters run for the whole process and are never reset, so a test must compare them with
    // the values it read at its start.
    static inline int made = 0;
    static inline int gone = 0;

  private:
    DWNode* m_node;
    // Not owned: the glyph owns the editor, so deleting it from here would destroy both twice.
    Glyph* m_glyph = nullptr;
    int m_tag;
};

class CountingCreator : public DWUINodeEditorCreator {
  public:
    explicit CountingCreator(int tag) : m_tag(tag) {}
    // Each call makes a new editor, which then belongs to the glyph it supplies.
    DWNodeEditor* create(DWFrameEditor* frames, DWNode* node) override {
        last_tag = m_tag;
        return new CountingEditor(frames, node, m_tag);
    }
    static inline int last_tag = 0;

  private:
    int m_tag;
};

// Test classes in the class registry: DWTestDerived derives from
// DWTestBase, which has a creator; DWTestLoner's base chain reaches no
// class with one.
void register_test_classes() {
    // The registry outlives a single test, and several tests call this function. The static
    // initializer runs once, so the classes and the creator are entered a single time whichever
    // test comes first.
    static const bool done = [] {
        ClassManager* classes = ClassManager::inq_main();
        classes->adopt(new ClassDescriptor("DWTestBase", "CNodeTransform", nullptr, -1, classes));
        classes->adopt(new ClassDescriptor("DWTestDerived", "DWTestBase", nullptr, -1, classes));
        classes->adopt(new ClassDescriptor("DWTestLoner", "CNode", nullptr, -1, classes));
        // Only the base gets a creator. DWTestDerived can reach it by one step up its base chain;
        // DWTestLoner goes straight to CNode and passes it by.
        DWUIFactory::add_creator(new CountingCreator(1), "DWTestBase");
        return true;
    }();
    (void)done;
}

// A transform node that answers a chosen class name.
class NamedTransform : public TestTransform {
  public:
    // The pointer is kept, not the text, so the name must outlive the node; string literals do.
    // The default name lets add_dw_node make the node without arguments.
    explicit NamedTransform(const char* name = "DWTestDerived") : m_name(name) {}
    const char* class_name() const override { return m_name; }

  private:
    const char* m_name;
};

}  // namespace

TEST(FrameEditor, ClassesFindTheCreatorOfTheirNearestRegisteredBase) {
    register_test_classes();
    DWUINodeEditorCreator* base = DWUIFactory::find_creator("DWTestBase");
    ASSERT_NE(base, nullptr);
    struct Case {
        const char* name;
        bool has_creator;
    };
    const Case cases[] = {
        {"DWTestBase", true},    {"DWTestDerived", true}, {"DWTestLoner", false},
        {"CNodeRostrum", false}, {"NoSuchClass", false},  {"", false},
    };
    for (const Case& c : cases) {
        // The same pointer is expected for the base and the derived class: the search up the base
        // chain answers the base's own creator, not a copy.
        EXPECT_EQ(DWUIFactory::find_creator(c.name), c.has_creator ? base : nullptr) << c.name;
    }
    // No creator is found for this name, so the answer is null and no editor is made.
    EXPECT_EQ(DWUIFactory::create_node_editor("NoSuchClass", nullptr, nullptr), nullptr);
    // A later creator under a name already entered does not take over.
    DWUIFactory::add_creator(new CountingCreator(2), "DWTestBase");
    EXPECT_EQ(DWUIFactory::find_creator("DWTestDerived"), base);
}

TEST(FrameEditor, ADerivedNodeGetsItsBasesEditorAndOneWithoutARegisteredBaseAPlainGlyph) {
    register_test_classes();
    // Other tests may have made editors already, so the checks below look at the change in the
    // counters and not at their totals.
    const int made_before = CountingEditor::made;
    const int gone_before = CountingEditor::gone;
    {
        // The scene lives in an inner block so that its frame editor and glyphs are gone by the
        // time the last check counts the deleted editors.
        DWScene s(false);
        s.disconnect_inputs(s.output);
        auto* derived = add_dw_node<NamedTransform>(s.graph);
        // This node needs another name than the default, so it is made, initialised and added to
        // the graph by hand instead of through add_dw_node.
        auto* loner = new NamedTransform("DWTestLoner");
        loner->init();
        loner->add_to_graph(s.graph);
        connect(s.graph, derived, s.output);
        connect(s.graph, loner, derived);
        s.open();
        // One more, not two: the loner finds no creator and so gets no editor.
        EXPECT_EQ(CountingEditor::made, made_before + 1);
        DWNodeGlyph* from_editor = s.glyph_of(derived);
        ASSERT_NE(from_editor, nullptr);
        // Offset 0 is the camera glyph's, so the first node glyph under the root comes at 1.
        EXPECT_EQ(s.frames()->inq_root_glyph()->inq_offset_for(from_editor), 1);
        // The loner's glyph is a plain compositor glyph under the editor's.
        auto* plain = dynamic_cast<DWCompositorGlyph*>(s.glyph_of(loner));
        ASSERT_NE(plain, nullptr);
        EXPECT_GE(from_editor->inq_offset_for(plain), 0);
    }
    // The editor's glyph owned it: the frame editor deleted it with the
    // glyphs.
    EXPECT_EQ(CountingEditor::gone, gone_before + 1);
}

TEST(FrameEditor, LightBoxFramesFadeHalfwayToWhiteAndNormalFramesKeepTheirColours) {
    DWScene s;
    // The first editor is given no fade and must leave colours alone; the second fades by a half.
    DWFrameEditor normal(s.editor(), 1);
    DWFrameEditor faded(s.editor(), 2, 0.5f);
    struct Case {
        KRVColour in;
        KRVColour faded;
    };
    // A half fade takes each colour component halfway to 1, so 0.5 becomes 0.75 and 0 becomes 0.5,
    // while white stays white. The last case shows that the alpha of 0.25 is left as it is.
    const Case cases[] = {
        {KRVColour(0, 0, 0), KRVColour(0.5, 0.5, 0.5)},
        {KRVColour(1, 1, 1), KRVColour(1, 1, 1)},
        {KRVColour(0.5, 0, 1, 0.25), KRVColour(0.75, 0.5, 1, 0.25)},
    };
    for (const Case& c : cases) {
        // fade_colour changes its argument in place, so each editor gets its own copy of the
        // input.
        KRVColour a = c.in;
        faded.fade_colour(a);
        EXPECT_EQ(a, c.faded);
        KRVColour b = c.in;
        normal.fade_colour(b);
        EXPECT_EQ(b, c.in);
    }
    float grey = 0.2f;
    faded.fade_gray(grey);
    // 0.2 is 0.8 short of white, and half of that added gives 0.6.
    EXPECT_FLOAT_EQ(grey, 0.6f);
    grey = 0.2f;
    normal.fade_gray(grey);
    EXPECT_FLOAT_EQ(grey, 0.2f);
    EXPECT_TRUE(faded.inq_light_box_mode());
    EXPECT_FALSE(normal.inq_light_box_mode());
}

TEST(FrameEditor, ChangingFrameMovesTheGlyphsWithoutRebuildingThem) {
    DWScene s(false);
    s.disconnect_inputs(s.output);
    auto* image = add_dw_node<BoxSource>(s.graph);
    connect(s.graph, image, s.output);
    s.open();
    DWNodeGlyph* glyph = s.glyph_of(image);
    // The box is changed straight on the node after the glyphs were built, so only the change of
    // frame can bring it to them.
    image->box = BoundingBox(Vector2(0, 0), Vector2(10, 20));
    s.frames()->change_to_frame(3);
    EXPECT_EQ(s.frames()->inq_frame_no(), 3);
    // The same pointer as before shows that the glyph was kept; code that holds on to a glyph
    // across frame changes depends on this.
    EXPECT_EQ(s.glyph_of(image), glyph);
    EXPECT_EQ(glyph->inq_dw_bounds(), BoundingBox(Vector2(0, 0), Vector2(10, 20)));
    // The root's box follows its child.
    EXPECT_EQ(s.frames()->inq_root_glyph()->inq_dw_bounds(),
              BoundingBox(Vector2(0, 0), Vector2(10, 20)));
}
