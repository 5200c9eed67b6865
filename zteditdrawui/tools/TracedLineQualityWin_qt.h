#pragma once
// TracedLineQualityWin: the Traced Line Quality window on screen. Its dialog
// (made on the first show, then kept; closing it only hides it) has the
// width slider (1001, 1 ... 20), the smoothness slider (1002, 0 ... 100,
// 0 for the hardest edge 255), the grey value's colour well (1005) and the
// preview canvas (1006). A control the user moves sets the value and
// updates the window at once; values set by the program reach the controls
// at the next update.

#include <memory>

#include "zteditdrawui/tools/TracedLineQualityWin_PBC.h"

class GraphicCanvas;
class KRVForm;

class TracedLineQualityWin : public TracedLineQualityWin_PBC {
  public:
    static constexpr int width_slider = 1001;
    static constexpr int smoothness_slider = 1002;
    static constexpr int grey_well = 1005;
    static constexpr int preview_control = 1006;

    TracedLineQualityWin();
    ~TracedLineQualityWin() override;

    void show() override;
    void update() override;
    bool inq_is_visible() const override;

    // The dialog, or null before the first show.
    KRVForm* inq_dialog() const { return m_dialog.get(); }
    GraphicCanvas* inq_canvas() const { return m_canvas.get(); }

    // The smoothness slider's position for a smoothness, and back.
    static int smoothness_to_slider(double smoothness);
    static double slider_to_smoothness(int position);

  private:
    void build_dialog();

    std::unique_ptr<KRVForm> m_dialog;
    std::unique_ptr<GraphicCanvas> m_canvas;
};
