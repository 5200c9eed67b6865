#pragma once
// DialogBuilder: puts a dialog of a DialogDescription on screen. Each
// control becomes a Qt widget, registered in a KRVForm under its id so the
// program reads and sets it by id; groups become group boxes laid out top
// to bottom, rows lay their controls out left to right.
//
//   group -> QGroupBox          label, text -> QLabel
//   row -> a row of controls    check -> QCheckBox
//   button -> QPushButton       toggle -> checkable QToolButton
//   number -> QLineEdit         list -> QComboBox (entries split at '|')
//   colourwell -> KRVColourWell with its text as a label beside it
//
// Flags: checked (check boxes), disabled, readonly (number fields), hidden,
// bitmap=<name> (buttons and toggles: the picture the program's picture
// source answers for the name).

#include <QIcon>
#include <functional>

#include "platform/krvlib/KRVString.h"
#include "platform/panelkit/DialogDescription.h"

class KRVForm;
class QBoxLayout;
class QPRFlexDialogBar;

class DialogBuilder {
  public:
    // The picture for a bitmap flag's name; an empty icon for none.
    using PictureSource = std::function<QIcon(const KRVString& name)>;

    // Adds the dialog's controls to the form, top to bottom in layout (which
    // lays out the form). False, adding nothing, without a layout.
    static bool build(const DialogDescription::Dialog& dialog, KRVForm& form, QBoxLayout* layout,
                      const PictureSource& pictures = {});
    // The same along a dialog bar, left to right.
    static void build_bar(const DialogDescription::Dialog& dialog, QPRFlexDialogBar& bar,
                          const PictureSource& pictures = {});

    // Reads the description at path and builds its dialog dialog_id into
    // the form. False, with nothing built, when the file cannot be read, is
    // not a valid description or has no such dialog: error then names the
    // file (and the line for a damaged description).
    static bool build_from_file(const KRVString& path, int dialog_id, KRVForm& form,
                                QBoxLayout* layout, KRVString& error,
                                const PictureSource& pictures = {});
};
