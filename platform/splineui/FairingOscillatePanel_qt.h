#pragma once
// FairingOscillatePanel: the "Oscillate Panel" dialog of the curve editor:
// how many times the speed swings (cycles, a whole number) and how far
// (amplitude, 0 to 1 of the linear speed) on the way to the next key.
//
// OK reads both fields: a cycle count that is not a whole number ("Please
// enter an integer.") or an amplitude that is not a number ("Please enter a
// number.") is refused and the dialog stays open; values beyond their
// ranges are taken as the nearest end (FairingShapes::kMinCycles to
// kMaxCycles, 0 to 1).

#include <QDialog>

class KRVForm;

class FairingOscillatePanel : public QDialog {
  public:
    static constexpr int kCyclesId = 3411;
    static constexpr int kAmplitudeId = 3412;

    explicit FairingOscillatePanel(QWidget* parent = nullptr);
    ~FairingOscillatePanel() override;

    KRVForm* inq_form() const { return m_form; }
    void set_values(int cycles, double amplitude);
    // The values confirmed with OK, held to their ranges.
    int inq_cycles() const { return m_cycles; }
    double inq_amplitude() const { return m_amplitude; }

    void accept() override;

  private:
    KRVForm* m_form;
    int m_cycles = 1;
    double m_amplitude = 0;
};
