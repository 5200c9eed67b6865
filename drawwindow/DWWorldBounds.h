#pragma once
// DWWorldBounds: the area the scene covers over all its frames, as seen
// from the scene editor's view: for every frame the camera rectangle and
// the image areas of the root node's sources under their transforms (within
// the clip depths of the nodes that set one). It shows "Calculating world
// bounds" on the shared message panel when it runs longer than 0.5 s, and
// the user can stop it there at any node.

#include "platform/krvlib/BoundingBox.h"
#include "platform/krvlib/Matrix44.h"

class CNode;
class DWSceneEditor;
class MessageAbortPanel;

class DWWorldBounds {
  public:
    explicit DWWorldBounds(DWSceneEditor* editor);

    // False when the user stopped it (the box is then partial).
    bool compute();
    const BoundingBox& inq_bounds() const { return m_bounds; }

  private:
    BoundingBox node_bounds(CNode* node, int frame, Matrix44 m, bool clip, double clip_depth);

    DWSceneEditor* m_editor;
    CNode* m_root;
    MessageAbortPanel* m_panel = nullptr;
    BoundingBox m_bounds;
};
