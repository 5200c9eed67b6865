#pragma once
// SpliceToolkit: the splice toolkit with its tool bar ("IDR_SPLICETOOLKIT")
// above the splice window's canvas.

#include <memory>

#include "scan/tessary/SpliceToolkit_PBC.h"

class KRVToolBar;
class SpliceWindow;

class SpliceToolkit : public SpliceToolkit_PBC {
  public:
    explicit SpliceToolkit(SpliceWindow* window);
    ~SpliceToolkit() override;

    KRVToolBar* inq_tool_bar() const { return m_tool_bar.get(); }

  private:
    void get_ui(SpliceWindow* window);

    std::unique_ptr<KRVToolBar> m_tool_bar;
};
