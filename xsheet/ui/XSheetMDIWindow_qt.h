#pragma once
// XSheetMDIWindow: the frame of an exposure-sheet window inside the main
// frame. Its client holds the tool bar (set_tool_bar) above a splitter with
// the header form in row 0 and the canvas view in row 1; the dialog bar
// sits at the bottom. Closing it hides the window.

#include "platform/panelkit/KRVMDIWindow_qt.h"

class GraphicCanvasView;
class KRVSplitter;
class QToolBar;
class QVBoxLayout;
class XSheetDialogBar;
class XSheetHeader;
class XSheetWindow;

class XSheetMDIWindow : public KRVMDIWindow {
  public:
    explicit XSheetMDIWindow(XSheetWindow* window);
    ~XSheetMDIWindow() override;

    XSheetWindow* inq_xsheet_window() const { return m_xsheet_window; }
    XSheetDialogBar* inq_dialog_bar_form() const { return m_bar; }
    KRVSplitter* inq_splitter() const { return m_splitter; }
    XSheetHeader* inq_header() const { return m_header; }
    GraphicCanvasView* inq_canvas_view() const { return m_view; }
    // Puts the bar above the splitter (the frame takes it over).
    void set_tool_bar(QToolBar* bar);

  protected:
    void create_client() override;

  private:
    XSheetWindow* m_xsheet_window;
    XSheetDialogBar* m_bar = nullptr;
    KRVSplitter* m_splitter = nullptr;
    XSheetHeader* m_header = nullptr;
    GraphicCanvasView* m_view = nullptr;
    QVBoxLayout* m_layout = nullptr;
};
