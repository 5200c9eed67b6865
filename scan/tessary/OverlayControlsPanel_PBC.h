#pragma once
// OverlayControlsPanel_PBC: the portable part of the "Overlay Controls"
// panel, which tunes the two thresholds of the selected overlay section.
// The fields show and take percentages (the thresholds are held in tenths
// of a percent). The windowed part (OverlayControlsPanel) shows the values
// and sends the edits.

#include "platform/panelkit/KRVWindow_qt.h"

class OverlaySection;

class OverlayControlsPanel_PBC : public KRVWindow {
  public:
    enum Control {
        id_group = 1075,
        id_alpha_label = 1076,
        id_alpha = 1033,
        id_alpha_percent = 1077,
        id_image_label = 1078,
        id_image = 1034,
        id_image_percent = 1079,
    };

    OverlayControlsPanel_PBC();
    ~OverlayControlsPanel_PBC() override;

    // Edits the selected section when it is an overlay; otherwise edits
    // none and disables the controls.
    void update() override;

    // The overlay being edited (null for none).
    OverlaySection* inq_section() const;
    bool inq_enabled() const { return m_enabled; }
    double inq_alpha_value() const { return m_alpha_value; }
    double inq_image_value() const { return m_image_value; }

    // A value typed into "Alpha Threshold" or "Image Threshold" (in
    // percent): kept above the image threshold (at most 100%) or below the
    // alpha threshold (at least 0), stored, shown, and the overlay rebuilt.
    void alpha_entered(double percent);
    void image_entered(double percent);

  protected:
    // Shows the values in the dialog; nothing here.
    virtual void refresh_dialog();

  private:
    OverlaySection* m_section = nullptr;
    bool m_enabled = false;
    double m_alpha_value = 25.0;
    double m_image_value = 4.0;
};
