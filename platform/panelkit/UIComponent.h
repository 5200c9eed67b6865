#pragma once
// UIComponent: the empty base of the parts of a window's user interface
// that other code keeps by a common pointer (a finder panel, an editor).

class UIComponent {
  public:
    UIComponent() = default;
    UIComponent(const UIComponent&) = delete;
    UIComponent& operator=(const UIComponent&) = delete;
    virtual ~UIComponent();
};
