#pragma once
// SpliceDialogBuilder: builds a dialog of Tessary's interface description
// (SpliceInterface) with panelkit's DialogBuilder, each control registered in
// a KRVForm under its id, and draws the small pictures the description names
// (the arrows and pegbar marks of the control panel, the tool bar's
// buttons).

#include <QIcon>

#include "platform/krvlib/KRVString.h"

class KRVForm;
class QBoxLayout;
class QPRFlexDialogBar;
class QWidget;

class SpliceDialogBuilder {
  public:
    // Adds the controls of the dialog to the form, top to bottom in layout.
    // False (nothing added) when no interface is loaded or it has no such
    // dialog.
    static bool build(int dialog_id, KRVForm& form, QBoxLayout* layout);
    // The same along a dialog bar, left to right.
    static bool build_bar(int dialog_id, QPRFlexDialogBar& bar);
    // The title of the dialog in the description (empty when none).
    static KRVString dialog_title(int dialog_id);
    // A 16 x 16 picture by name: IDB_TSY_UP, _DOWN, _LEFT, _RIGHT,
    // _BOTTOM_PEG, _TOP_PEG, _LEFT_PEG, _RIGHT_PEG, and the tool bar's
    // IDR_SPLICETOOLKIT_<command id>; an empty icon for other names.
    static QIcon bitmap(const KRVString& name);
};
