#pragma once
// DWViewGlyph: the glyph group through which the drawing window sees a
// frame: from the scene camera, or from a view node, so that the node
// stays still while the rest moves around it. It sits under the camera
// glyph's content group and holds the render glyph, the field-chart glyph,
// the root glyph of the current frame editor and one DWLightBoxFrameGlyph
// per light-box frame; its transform is the inverse of the view node's
// path transform at the current frame.
//
// The view instance runs from the current frame's root glyph down to the
// view node's glyph (the root node itself is not on the path). Its
// transform at a frame multiplies the transforms of the nodes on the path
// (the view node's own only when it is a fielding node) and flattens the
// result: elements (0,2), (1,2), (2,0), (2,3) and (3,2) become 0 and (2,2)
// becomes 1.
//
// A path transform that cannot be inverted is replaced by the identity,
// with "DW failed to invert view transform\n" on the error stream.

#include <memory>
#include <vector>

#include "platform/krvlib/KRVString.h"
#include "platform/krvlib/Matrix44.h"
#include "platform/panelkit/GlyphGroup.h"
#include "platform/panelkit/GlyphInstance.h"

class CNode;
class DWLightBoxFrameGlyph;
class DWNodeGlyph;
class DWSceneEditor;
class DWViewInstanceWatcher;

class DWViewGlyph : public GlyphGroup {
  public:
    explicit DWViewGlyph(DWSceneEditor* editor);
    ~DWViewGlyph() override;

    // Takes a full instance (camera, content group, view glyph, root glyph,
    // node glyphs), keeps it without its first three steps and watches it;
    // null clears the view node. The transform is recomputed either way.
    void set_view_instance(std::unique_ptr<GlyphInstance> instance);
    void compute_transform();
    // Puts a frame editor's root glyph under the view glyph (in a light-box
    // frame glyph for a light-box frame editor).
    void insert_frame(DWNodeGlyph* root);
    void clear_view_frames();

    // The view path's transform at a frame; the identity without a view
    // node.
    Matrix44 inq_transform(int frame) const;
    bool inq_view_affine() const;
    CNode* inq_render_node() const;
    Matrix44 inq_root_to_render_transform(int frame) const;
    Matrix44 inq_render_to_view_transform(int frame) const;
    // The name of the view node; empty without one.
    KRVString inq_view_node_name() const;

    const GlyphInstance* inq_current_instance() const { return m_current.get(); }
    DWSceneEditor* inq_scene_editor() const { return m_editor; }
    const std::vector<DWNodeGlyph*>& inq_frames() const { return m_frames; }
    const std::vector<DWLightBoxFrameGlyph*>& inq_light_box_frames() const { return m_lb_frames; }

    bool inq_has_transform() const override { return true; }
    Matrix44 inq_transform() const override { return m_view_transform; }

    // Sets the elements a 2-D view ignores (see above).
    static Matrix44 flatten(Matrix44 m);

  private:
    friend class DWViewInstanceWatcher;
    // The nodes on the view path, first below the root down to the view
    // node.
    std::vector<CNode*> path_nodes() const;
    // The product of the path nodes' transforms in [from, to) (the view
    // node's only when it is a fielding node), flattened.
    Matrix44 path_product(int frame, size_t from, size_t to) const;
    void watcher_notified();

    std::unique_ptr<DWViewInstanceWatcher> m_watcher;
    std::unique_ptr<GlyphInstance> m_current;
    Matrix44 m_view_transform;
    std::vector<DWNodeGlyph*> m_frames;
    std::vector<DWLightBoxFrameGlyph*> m_lb_frames;
    DWSceneEditor* m_editor;
};
