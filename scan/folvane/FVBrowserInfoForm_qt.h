#pragma once
// FVBrowserInfoForm: the information form beside Folvane's browser canvas:
// how many drawings the level has (fields 2210 total, 2211 unscanned, 2212
// processed, 2213 painted, read-only) and field 2214, which shows the name
// of the drawing at the selection start and, when enabled, takes a typed
// name to move the selected drawings to (handed over when the field loses
// the focus or Return is pressed). Each field's object name is its number.
// Below the counts, a "Damaged" row (object name "damaged") shows how many
// drawings could not be read; it is hidden while there are none, and such
// drawings are not counted as unscanned.

#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QRect;

class FVBrowserInfoForm : public QWidget {
  public:
    explicit FVBrowserInfoForm(std::function<void(const QString&)> move_to_name,
                               QWidget* parent = nullptr);
    ~FVBrowserInfoForm() override;

    void set_counts(int total, int unscanned, int processed, int painted, int damaged = 0);
    void set_draw_desc(const QString& text);
    void set_move_enabled(bool on);
    // The field of that number (2210-2214), null for another.
    QLineEdit* inq_field(int id) const;
    QLineEdit* inq_damaged_field() const { return m_damaged; }
    // Where the fields lie, in the form's coordinates: the counts and the
    // move field with its label (not the empty room below them).
    QRect inq_fields_area() const;

  private:
    QLineEdit* m_fields[5] = {};
    QLineEdit* m_damaged = nullptr;
    QLabel* m_damaged_label = nullptr;
    QWidget* m_counts = nullptr;
    QLabel* m_move_label = nullptr;
    std::function<void(const QString&)> m_move_to_name;
};
