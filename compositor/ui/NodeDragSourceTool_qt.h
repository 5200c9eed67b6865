#pragma once
// NodeDragSourceTool: the node panel's only tool. Pressing the left or the
// right button on an entry drags that node type (or macro) away under the
// format "KRV Orvane node"; a scene-graph window's drop target adds it.
// The middle button starts no drag.
//
// The payload is the node type's class name, one blank, and for a macro
// entry ("CNodeUniversalMacro") the macro's scene path.

#include <QPointer>
#include <QWidget>

#include "platform/krvlib/KRVString.h"
#include "platform/krvlib/Vector2.h"
#include "platform/panelkit/GraphicTool.h"

class CNode;
class GraphicCanvas_PBC;
class QWidget;

class NodeDragSourceTool : public GraphicTool {
  public:
    // source: the widget the drag starts from when the canvas shows in no
    // view (not owned; may be null, then no drag runs; forgotten when it
    // goes). A canvas shown in a view drags from that view, which may be a
    // later one than the tool was made with (the panel's frame is made
    // again with a new main frame).
    NodeDragSourceTool(int id, Toolkit_PBC* toolkit, QWidget* source);
    ~NodeDragSourceTool() override;

    void mouse_down(const KRVMouseEvent* event) override;
    void set_source(QWidget* source) { m_source = source; }
    // Whether a mouse-down was handled since the last update.
    bool inq_dragged() const { return m_dragged; }
    // Clears the dragged mark and the application's drag state.
    void update() override;

    // The entry under point: the first node display of canvas's display
    // list that picks the point (not the best one); null when none.
    static CNode* entry_at(GraphicCanvas_PBC* canvas, const Vector2& point);
    // The payload text of an entry.
    static KRVString payload_text(const CNode* entry);

  private:
    QPointer<QWidget> m_source;
    bool m_dragged = false;
};
