#pragma once
// NodeDropTarget: takes nodes dragged from the node panel onto a
// scene-graph canvas (format "KRV Orvane node") and has the canvas's window
// add them at the drop point, snapped to the grid, in one "Add Node" step
// (a macro entry also inserts its macro).
//
// The payload may come from any process, so it is read as untrusted text:
// at most max_payload bytes, zero-terminated, without control characters,
// valid UTF-8; anything else is refused (not handled). A class the registry
// does not know, one that is not a node type, and a node type hidden from
// the panel (the output, the camera moves) are told with the alert
// "Dropped class not recognized" ("Scene Graph Error"); such a drop still
// counts as handled.

#include "platform/krvlib/KRVString.h"
#include "platform/panelkit/KRVDropHandler.h"

class SceneGraphWindow;

class NodeDropTarget : public KRVDropHandler {
  public:
    static constexpr const char* format_name = "KRV Orvane node";
    static constexpr std::size_t max_payload = 4096;

    explicit NodeDropTarget(SceneGraphWindow* window);
    ~NodeDropTarget() override;

    bool accepts_format(const KRVString& format_name) const override;
    // point: client coordinates of the canvas view, y downward.
    bool drop(const KRVDragPayload& payload, const Vector2& point) override;

    // The payload's text split at its first blank: the class name before
    // it, the macro path after it. False for text that is not a payload.
    static bool read_payload(const KRVDragPayload& payload, KRVString& class_name, KRVString& path);

  private:
    SceneGraphWindow* m_window;
};
