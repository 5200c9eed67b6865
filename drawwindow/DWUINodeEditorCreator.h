#pragma once
// DWUINodeEditorCreator: makes the node editor of one editor kind for a
// frame editor and a node. One instance per kind, owned by DWUIFactory.

#include "platform/krvlib/KRVObject.h"

class DWFrameEditor;
class DWNode;
class DWNodeEditor;

class DWUINodeEditorCreator : public KRVObject {
  public:
    DWUINodeEditorCreator() = default;
    ~DWUINodeEditorCreator() override;

    // A new editor, owned by the caller; null when the kind makes none for
    // this node.
    virtual DWNodeEditor* create(DWFrameEditor* frame_editor, DWNode* node) = 0;
};
