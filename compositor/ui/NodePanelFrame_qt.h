#pragma once
// NodePanelFrame: the MDI frame of the node panel (RepositoryWindow): a
// form that fills the frame, with the category tabs (3116) above the view
// of the panel's canvas (3117, "Canvas name", with a vertical scroll bar
// and never a horizontal one). Resizing the frame, or the view when its
// scroll bar comes or goes, lays the panel's node graphics out again; the
// close box hides the panel.

#include "platform/panelkit/KRVMDIWindow_qt.h"

class GraphicCanvas_PBC;
class GraphicCanvasView;
class KRVForm;
class QResizeEvent;
class QTabBar;
class RepositoryWindow;

class NodePanelFrame : public KRVMDIWindow {
  public:
    static constexpr int tabs_id = 3116;
    static constexpr int canvas_id = 3117;

    NodePanelFrame(RepositoryWindow* panel, GraphicCanvas_PBC* canvas);
    ~NodePanelFrame() override;

    KRVForm* inq_form() const { return m_form; }
    QTabBar* inq_tabs() const { return m_tabs; }
    GraphicCanvasView* inq_view() const { return m_view; }
    // The frame's width (its border included) in which every tab shows
    // whole, with no scroll arrows.
    int inq_width_for_tabs() const;

  protected:
    void create_client() override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    RepositoryWindow* m_panel;
    GraphicCanvas_PBC* m_canvas;
    KRVForm* m_form = nullptr;
    QTabBar* m_tabs = nullptr;
    GraphicCanvasView* m_view = nullptr;
};
