#pragma once
// SceneGraphUIHandler: reaches the scene-graph window of the scene that
// holds a node, for code that has only the node (the drawing window, the
// exposure sheet). Each call does nothing when the node is in no graph or
// its scene has no window.

class CNode;
class SceneGraphWindow;

class SceneGraphUIHandler {
  public:
    static SceneGraphWindow* window_of(const CNode* node);
    static void select(CNode* node);
    static void unselect(CNode* node);
    static void unselect_all(CNode* node);
    // Records the new node's column and display (the caller closes the
    // step), selects it and scrolls it into view.
    static void add_node(CNode* node);
};
