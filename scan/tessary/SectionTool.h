#pragma once
// SectionTool: the splice window's tool that selects, moves and crops image
// sections: its mouse events go to the splice image, and its cursor shows
// what lies under the mouse (a section's body, an edge, or nothing).

#include "platform/panelkit/GraphicTool.h"

class DisplaySpliceImage;
class SpliceToolkit_PBC;

class SectionTool : public GraphicTool {
  public:
    static constexpr int kId = 0;
    // Cursor types for a section's body, an edge and anything else.
    static constexpr int cursor_body = 50;
    static constexpr int cursor_edge = 51;
    static constexpr int cursor_other = 52;

    explicit SectionTool(SpliceToolkit_PBC* toolkit);
    ~SectionTool() override;

    void mouse_down(const KRVMouseEvent* event) override;
    void mouse_dragged(const KRVMouseEvent* event) override;
    void mouse_up(const KRVMouseEvent* event) override;
    void mouse_moved(const KRVMouseEvent* event) override;

    // The hit kind the cursor shows now.
    int inq_shown_kind() const { return m_shown_kind; }

  private:
    DisplaySpliceImage* image() const;
    void update_cursor(const KRVMouseEvent* event);

    SpliceToolkit_PBC* m_splice_toolkit;
    int m_shown_kind = 0;
};
