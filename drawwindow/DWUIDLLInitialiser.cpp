/*
 * Connects node class names to the editors that serve them. Either constructor first enters one
 * KindCreator per table row into DWUIFactory, then runs the library's own set-up. When the factory
 * later calls create, the stored row number picks the editor's make function, so the table and the
 * switch must stay in step.
 */
#include "drawwindow/DWUIDLLInitialiser.h"

#include "drawwindow/DWAxisTranslateNodeEditor.h"
#include "drawwindow/DWCameraNodeEditor.h"
#include "drawwindow/DWRotateNodeEditor.h"
#include "drawwindow/DWScaleNodeEditor.h"
#include "drawwindow/DWShearTransformNodeEditor.h"
#include "drawwindow/DWTransformNodeEditor.h"
#include "drawwindow/DWTranslateNodeEditor.h"
#include "drawwindow/DWUIFactory.h"
#include "drawwindow/DWUINodeEditorCreator.h"

namespace {

// A name's position is its kind: inserting or moving a row shifts the numbers that
// KindCreator::create switches on, so change both together.
const char* const editor_class_names[] = {
    "CNodeTransform", "CNodeShearTransform", "CNodeScale",       "CNodeXScale",
    "CNodeYScale",    "CNodeXYScale",        "CNodeEWTranslate", "CNodeNSTranslate",
    "CNodeRotate",    "CNodeCamera",         "CNodeTranslate",
};

// One creator kind per row of the table above.
class KindCreator : public DWUINodeEditorCreator {
  public:
    explicit KindCreator(int kind) : m_kind(kind) {}
    const char* class_name() const override { return "DWUINodeEditorCreator"; }

    DWNodeEditor* create(DWFrameEditor* frame_editor, DWNode* node) override {
        switch (m_kind) {
            case 0:
                return DWTransformNodeEditor::make(frame_editor, node);
            case 1:
                return DWShearTransformNodeEditor::make(frame_editor, node);
            case 2:
            case 3:
            case 4:
            case 5:
                // Rows 2 to 5 become 0 to 3; CNodeYScale, row 4, passes 2.
                return DWScaleNodeEditor::make(frame_editor, node, m_kind - 2);
            case 6:
            case 7:
                // The flag is true for CNodeEWTranslate (row 6) and false for CNodeNSTranslate
                // (row 7).
                return DWAxisTranslateNodeEditor::make(frame_editor, node, m_kind == 6);
            case 8:
                return DWRotateNodeEditor::make(frame_editor, node);
            case 9:
                return DWCameraNodeEditor::make(frame_editor, node);
            case 10:
                return DWTranslateNodeEditor::make(frame_editor, node);
            default:
                return nullptr;
        }
    }

  private:
    int m_kind;
};

}  // namespace

DWUIDLLInitialiser::DWUIDLLInitialiser() {
    register_creators();
    static_link_setup();
}

DWUIDLLInitialiser::DWUIDLLInitialiser(ClassManager* manager) {
    register_creators();
    setup(manager);
}

DWUIDLLInitialiser::~DWUIDLLInitialiser() = default;

const char* const* DWUIDLLInitialiser::inq_editor_class_names(int* count) {
    // A null count is allowed and skips only the size.
    if (count != nullptr) {
        *count = static_cast<int>(sizeof(editor_class_names) / sizeof(editor_class_names[0]));
    }
    return editor_class_names;
}

void DWUIDLLInitialiser::register_creators() {
    // Thread-safe first-use initialisation: the creators go in once per
    // process, and the factory keeps them to the end.
    static const bool registered = [] {
        // Counts along with the loop, so CNodeTransform gets 0 and CNodeTranslate gets 10.
        int kind = 0;
        for (const char* name : editor_class_names) {
            DWUIFactory::add_creator(new KindCreator(kind++), KRVString(name));
        }
        return true;
    }();
    (void)registered;
}
