#pragma once
// How a node glyph's selection reaches the scene-graph window of the scene
// editor's scene. Each does nothing when the scene, its user-interface
// object or its scene-graph window is missing, and while the editor takes
// its own selection from the graph (DWSceneEditor::inq_following_graph).

class CNode;
class DWSceneEditor;

void dw_select_node_in_graph(DWSceneEditor* editor, CNode* node);
void dw_unselect_node_in_graph(DWSceneEditor* editor, CNode* node);
void dw_unselect_all_in_graph(DWSceneEditor* editor);
