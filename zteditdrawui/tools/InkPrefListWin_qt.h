#pragma once
// InkPrefListWin: the reg-layer display window ("InkPrefList", opened from
// View > Reg Layers): one row per layer of the shown drawing with a radio
// button (the current layer), a colour well, the check boxes "Show" and
// "Show Reg Off" and the layer's name. Row 0, the line layer, can only be
// made current. The window owns the view (and so the list); it starts
// hidden, and closing it only hides it.

#include <QWidget>
#include <memory>
#include <vector>

#include "zteditdrawui/tools/InkPrefListView.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;
class KRVColourWell;

class InkPrefListWin : public QWidget {
  public:
    explicit InkPrefListWin(std::unique_ptr<InkPrefList> list, QWidget* parent = nullptr);
    ~InkPrefListWin() override;

    InkPrefListView* inq_view() const { return m_view.get(); }
    const char* inq_layout_name() const { return "InkPrefListWin"; }

    struct Row {
        QRadioButton* current = nullptr;
        KRVColourWell* colour = nullptr;
        QCheckBox* show = nullptr;
        QCheckBox* show_reg_off = nullptr;
        QLineEdit* name = nullptr;
    };
    int inq_num_rows() const { return static_cast<int>(m_rows.size()); }
    const Row& inq_row(int i) const { return m_rows[i]; }

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void rebuild_rows();
    // After a row's radio button made its layer current: the painting
    // toolkit and the palette window are brought up to date at once.
    void follow_current_layer();
    void commit(int layer);

    std::unique_ptr<InkPrefListView> m_view;
    std::vector<Row> m_rows;
};
