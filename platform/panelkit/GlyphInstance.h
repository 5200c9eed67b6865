#pragma once
// GlyphInstance: one path through the glyph hierarchy, from a root glyph
// (normally a canvas's camera glyph) down to one glyph, with the transform
// that path gives it. A glyph under several groups has one instance per
// path; selections, picks and drags work on instances.
//
// The path is a list of steps; a step goes from a glyph to its sub-glyph at
// an offset (push_edge). The instance's glyph is the end of the last step
// (or the root for an empty path), unless set_glyph names another.
//
// Spaces: the instance transform maps the space the glyph draws in (see
// Glyph) to the root's space, which is canvas units under a camera glyph.
// Drag matrices given to drag and finished_drag are in the root's space; the
// glyph receives them turned into the space it draws in.

#include <memory>
#include <vector>

#include "platform/krvlib/BoundingBox.h"
#include "platform/krvlib/Matrix44.h"
#include "platform/krvlib/Vector2.h"

class CameraGlyph;
class Glyph;
class GlyphGroup;

class GlyphInstance {
  public:
    // A step from a glyph to one of its subs. The sub is held by pointer, so
    // a step stays right when other subs of `from` come or go; offset is
    // where the sub was when the step was made.
    struct Step {
        Glyph* from;
        int offset;
        Glyph* to;
    };

    // An instance of the root itself (empty path).
    explicit GlyphInstance(Glyph* root = nullptr);
    GlyphInstance(const GlyphInstance& other) = default;
    GlyphInstance& operator=(const GlyphInstance& other) = default;
    ~GlyphInstance();

    // Adds a step from `from` to its sub-glyph at offset; the glyph becomes
    // that sub. Refused (false) when from has no sub there. The first step
    // of an instance made without a root makes `from` the root.
    bool push_edge(Glyph* from, int offset);
    // Removes the last step; the glyph becomes the step's start.
    void pop_edge();
    void set_glyph(Glyph* glyph) { m_glyph = glyph; }
    Glyph* inq_glyph() const { return m_glyph; }
    Glyph* inq_root() const { return m_root; }
    int inq_num_steps() const { return static_cast<int>(m_steps.size()); }
    const Step& inq_step(int i) const { return m_steps.at(i); }
    // The glyph step i ends at.
    Glyph* inq_step_glyph(int i) const;
    // The same glyph, without the first n steps (the glyph the n-th step
    // ends at becomes the root).
    GlyphInstance without_first_steps(int n) const;
    // True when every step still leads from a glyph to one of its subs.
    bool inq_is_valid() const;

    // The camera at the root, or null.
    CameraGlyph* inq_camera() const;
    // The glyph's drawing space to the root's space.
    Matrix44 inq_transform() const;
    // The glyph's parent space to the root's space (the path only).
    Matrix44 inq_path_transform() const;
    // The glyph's bounds in the root's space.
    BoundingBox inq_root_bounds() const;
    // A point of the screen of the camera's canvas in the glyph's drawing
    // space; the point unchanged without a camera or canvas.
    Vector2 transform_screen_to_glyph(const Vector2& screen_point) const;
    // A point of the root's space in the glyph's drawing space.
    Vector2 transform_root_to_glyph(const Vector2& p) const;

    // Pick tolerance: the canvas's squared selection distance in the glyph's
    // drawing space, and in canvas units.
    double inq_selection_distance2() const;
    double inq_selection_global_distance2() const;

    // Selection through the camera's selection list: select asks the glyph
    // (do_select) and, when it takes the selection, puts a copy of this
    // instance on the list; unselect takes it off and tells the glyph.
    bool select(int flags);
    void unselect();
    bool inq_is_selected() const;
    // The camera's selection list (empty without a camera).
    const std::vector<GlyphInstance*>& inq_selection_list() const;
    void need_redraw() const;

    // Drags: prepare, then drag with the matrix so far, then finished_drag.
    void prepare_for_drag();
    void drag(const Matrix44& m);
    void finished_drag(const Matrix44& m);
    bool inq_is_dragging() const { return m_dragging; }
    const Matrix44& inq_drag_matrix() const { return m_drag; }
    // A root-space matrix in the glyph's drawing space.
    Matrix44 to_glyph_space(const Matrix44& m) const;

    bool operator==(const GlyphInstance& o) const;
    bool operator!=(const GlyphInstance& o) const { return !(*this == o); }

  private:
    Glyph* m_root = nullptr;
    Glyph* m_glyph = nullptr;
    std::vector<Step> m_steps;
    bool m_dragging = false;
    Matrix44 m_drag;
};

using GlyphInstancePtrEDList = std::vector<GlyphInstance*>;
