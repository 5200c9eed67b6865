#pragma once
// FairingEasePanel: the "Ease Panel" dialog of the curve editor: how slowly
// the curve leaves its key (ease out) and arrives at the next (ease in),
// each from 0 (linear) to 1.
//
// OK reads both fields: text that is not a number is refused with the
// form's "Please enter a number." and the dialog stays open; amounts outside
// 0 to 1 are taken as the nearest end.

#include <QDialog>

class KRVForm;

class FairingEasePanel : public QDialog {
  public:
    static constexpr int kEaseOutId = 3401;
    static constexpr int kEaseInId = 3402;

    explicit FairingEasePanel(QWidget* parent = nullptr);
    ~FairingEasePanel() override;

    KRVForm* inq_form() const { return m_form; }
    void set_amounts(double ease_out, double ease_in);
    // The amounts confirmed with OK, held to 0 to 1.
    double inq_ease_out() const { return m_ease_out; }
    double inq_ease_in() const { return m_ease_in; }

    void accept() override;

  private:
    KRVForm* m_form;
    double m_ease_out = 0;
    double m_ease_in = 0;
};
