#pragma once
// MFCVPalWinForm: the client form of a palette window frame: the system
// palette strip (2016) on top, keeping its height; the palette canvas
// (2015) under it, taking the rest; the "Selected Attribute" box (2017)
// with the attribute editor's controls (2014) at the right edge, keeping
// its width; and the "As Document" check box (2029) at the bottom left,
// hidden unless asked for (the extra palette windows show it).

#include <QWidget>

class AttributeEditor;
class KRVWindow;
class QCheckBox;
class QGridLayout;
class QGroupBox;

class MFCVPalWinForm : public QWidget {
  public:
    static constexpr int system_palette_id = 2016;
    static constexpr int palette_canvas_id = 2015;
    static constexpr int attribute_box_id = 2017;
    static constexpr int attribute_editor_id = 2014;
    static constexpr int as_document_id = 2029;
    // The height the system palette strip keeps.
    static constexpr int system_strip_height = 44;
    // The width the attribute box keeps.
    static constexpr int attribute_box_width = 130;

    explicit MFCVPalWinForm(QWidget* parent = nullptr);
    ~MFCVPalWinForm() override;

    // Puts the view (taken over) in place of the placeholder of the id
    // (system_palette_id or palette_canvas_id); null leaves the place
    // empty. Other ids are refused (false).
    bool set_view(int id, QWidget* view);
    // Makes the editor's controls inside the attribute box.
    void add_attribute_editor(AttributeEditor* editor, KRVWindow* window);
    void show_as_document_box();
    // The widget holding the id's place (null for an unknown id).
    QWidget* inq_control(int id) const;

  private:
    QGridLayout* m_grid;
    QWidget* m_system;
    QWidget* m_palette;
    QGroupBox* m_box;
    QCheckBox* m_as_document;
};
