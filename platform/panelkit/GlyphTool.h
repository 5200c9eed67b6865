#pragma once
// GlyphTool: a tool of a glyph toolkit. The GraphicTool operations pass on
// to the do_ operations, which subclasses override; the tool also keeps the
// press point for snapping back to where a drag started.

#include "platform/krvlib/Vector2.h"
#include "platform/panelkit/GraphicTool.h"

class CameraGlyph;
class GlyphCanvas;
class GlyphToolkit;

class GlyphTool : public GraphicTool {
  public:
    GlyphTool(GlyphToolkit* toolkit, int id);
    ~GlyphTool() override;

    void mouse_down(const KRVMouseEvent* event) override;
    void mouse_dragged(const KRVMouseEvent* event) override;
    void mouse_up(const KRVMouseEvent* event) override;
    void mouse_moved(const KRVMouseEvent* event) override;
    void tool_selected() override;
    void tool_unselected() override;
    void modifiers_changed(const KRVKeyEvent* event) override;

    virtual void do_mouse_down(const KRVMouseEvent* event);
    virtual void do_mouse_dragged(const KRVMouseEvent* event);
    virtual void do_mouse_up(const KRVMouseEvent* event);
    virtual void do_mouse_moved(const KRVMouseEvent* event);
    virtual void do_tool_selected();
    virtual void do_tool_unselected();
    virtual void do_modifiers_changed(const KRVKeyEvent* event);

    // Notes the press point for the snaps below.
    void init_snap_data_on_mouse_down(const KRVMouseEvent* event);
    // Moves p back onto the press point when it lies within the pick
    // distance of it, answering whether it did.
    virtual bool try_snap_to_start_pos(Vector2& p);
    // Moves p onto a glyph it should stick to; nothing in the base (false).
    virtual bool try_snap_to_graphics(Vector2& p);
    const Vector2& inq_snap_start() const { return m_snap_start; }

    GlyphToolkit* inq_glyph_toolkit() const { return m_glyph_toolkit; }
    CameraGlyph* inq_camera() const;
    GlyphCanvas* inq_glyph_canvas() const;

  private:
    GlyphToolkit* m_glyph_toolkit;
    Vector2 m_snap_start;
    bool m_have_snap_start = false;
};
