#pragma once
// OrvaneSelectionController: fills the inspector window from the selection
// of one open scene's exposure sheet. For now it only keeps the flag that
// asks for the inspector to be rebuilt at the next update; the inspectors
// come with the exposure-sheet displays.

class UIKRVScene;

class OrvaneSelectionController {
  public:
    explicit OrvaneSelectionController(UIKRVScene* ui_scene);
    OrvaneSelectionController(const OrvaneSelectionController&) = delete;
    OrvaneSelectionController& operator=(const OrvaneSelectionController&) = delete;
    ~OrvaneSelectionController();

    void set_need_update() { m_need_update = true; }
    bool inq_need_update() const { return m_need_update; }
    UIKRVScene* inq_ui_scene() const { return m_ui_scene; }

  private:
    UIKRVScene* m_ui_scene;
    bool m_need_update = false;
};
