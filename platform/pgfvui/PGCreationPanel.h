#pragma once
// PGCreationPanel: the image-creation panel: asks for the orientation of
// new scanned images, 0 to 3 (quarter turns). It is a modal dialog run
// through the user-interface services, so tests script it (casting the
// dialog to this class); the orientation it answers after it is shown is
// the one chosen, or the previous one when it was cancelled.
//
// inq_pg_creation_panel answers the process's panel, made on first use.
#include "platform/krvlib/KRVModalDialog.h"
#include "platform/krvlib/KRVString.h"

class QDialog;
class QWidget;

class PGCreationPanel : public KRVModalDialog {
  public:
    PGCreationPanel();
    ~PGCreationPanel() override;

    // Runs the panel; true when it ended with OK.
    bool show();
    // 0-3; the last confirmed choice (0 before any).
    int inq_orientation() const { return m_orientation; }
    // What the panel's control holds while it is up. False, changing
    // nothing, outside 0-3.
    bool set_orientation(int o);
    int inq_choice() const { return m_choice; }

    KRVString inq_title() const override { return "Image Creation"; }
    // The question the panel asks above its choice.
    static constexpr const char* k_question = "Which way up should the new images be turned?";
    // The panel as run_on_screen shows it (the caller owns it): the
    // question, the choice (object name "orientation", at the present
    // choice), OK and Cancel, wide enough for its whole title.
    QDialog* make_dialog(QWidget* parent = nullptr);
    bool run_on_screen() override;
    bool finish(bool ok) override;

  private:
    int m_orientation = 0;
    int m_choice = 0;
};

PGCreationPanel* inq_pg_creation_panel();
