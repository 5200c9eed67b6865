#pragma once
// AttributeEditor: the attribute editor's controls in a window, one under
// the other: the colour's name, its kind (a combo box) and its colour (a
// colour well that opens the shared colour panel). A change of either is one undoable step
// "Edit Colour"; the controls are disabled while nothing editable is shown.
#include "platform/swatchui/AttributeEditor_PBC.h"

class KRVColourWell;
class KRVWindow;
class QComboBox;
class QLabel;
class QWidget;

class AttributeEditor : public AttributeEditor_PBC {
  public:
    AttributeEditor();
    ~AttributeEditor() override;

    // Adds the controls to form (its layout when it has one); in a KRVForm
    // they are registered as control_id (kind), control_id + 1 (colour
    // well) and control_id + 2 (name). window is kept for the callers.
    void create_ui(QWidget* form, int control_id, KRVWindow* window);
    QComboBox* inq_kind_control() const { return m_kind; }
    KRVColourWell* inq_colour_control() const { return m_well; }
    QLabel* inq_name_control() const { return m_name; }

  protected:
    void refresh() override;

  private:
    QComboBox* m_kind = nullptr;
    KRVColourWell* m_well = nullptr;
    QLabel* m_name = nullptr;
    KRVWindow* m_window = nullptr;
    bool m_refreshing = false;
};
