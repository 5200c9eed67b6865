#pragma once
// SplicePrefsPanel: the "Preferences" panel on screen: a modeless dialog
// (dialog 350 of the interface description) made hidden, with the main
// frame as parent. OK keeps what was changed and hides it; Cancel, Escape
// and the close box put the values back and hide it. Its controls hand the
// user's changes to SplicePrefsPanel_PBC.

#include "scan/tessary/SplicePrefsPanel_PBC.h"

class KRVForm;
class QDialog;
class QWidget;

class SplicePrefsPanel : public SplicePrefsPanel_PBC {
  public:
    explicit SplicePrefsPanel(QWidget* parent = nullptr);
    ~SplicePrefsPanel() override;

    KRVForm* inq_form() const { return m_form; }
    void order_to_front() override;
    // Reads a distance field and hands the value on, as leaving it does.
    void commit_distance(bool horizontal);
    // The colours of the four wells go to the preferences.
    void take_colours();

  protected:
    void refresh_dialog() override;
    void refresh_colours() override;

  private:
    QDialog* m_dialog;
    KRVForm* m_form;
};
