#pragma once
// ColourCorrectPanel: the "Color Correct Palette" window: three sliders
// (Hue -180 to 180, Saturation and Brightness -100 to 100), the preview,
// the message line, "Apply" (enabled when there is something to apply) and
// "Close" (hides the window).
#include <memory>

#include "platform/huefixui/ColourCorrectPanel_PBC.h"

class QLabel;
class QPushButton;
class QSlider;
class QWidget;

class ColourCorrectPanel : public ColourCorrectPanel_PBC {
  public:
    ColourCorrectPanel();
    ~ColourCorrectPanel() override;

    QWidget* inq_window() const;
    QSlider* inq_hue_slider() const { return m_hue; }
    QSlider* inq_saturation_slider() const { return m_saturation; }
    QSlider* inq_brightness_slider() const { return m_brightness; }
    QLabel* inq_message_label() const { return m_message; }
    QLabel* inq_preview_label() const { return m_preview; }
    QPushButton* inq_apply_button() const { return m_apply; }
    QPushButton* inq_close_button() const { return m_close; }

  protected:
    void refresh_ui() override;

  private:
    // Takes the sliders' values; while one is dragged, once per pass of the
    // event loop, so a drag never queues a render per pixel moved.
    void sliders_moved(QSlider* slider);
    void take_slider_values();

    std::unique_ptr<QWidget> m_window;
    bool m_take_pending = false;
    QSlider* m_hue = nullptr;
    QSlider* m_saturation = nullptr;
    QSlider* m_brightness = nullptr;
    QLabel* m_message = nullptr;
    QLabel* m_preview = nullptr;
    QPushButton* m_apply = nullptr;
    QPushButton* m_close = nullptr;
    bool m_refreshing = false;
};
