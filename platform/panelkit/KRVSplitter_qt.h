#pragma once
// KRVSplitter: a window split into two panes one above the other (a header
// above a canvas). Each row has a height and a minimum height; the second
// row takes what the first leaves. Clicking into a pane gives it the focus.

#include <QSplitter>

class KRVSplitter : public QSplitter {
    Q_OBJECT

  public:
    explicit KRVSplitter(QWidget* parent = nullptr);
    ~KRVSplitter() override;

    // Puts widget in row 0 or 1 (the splitter takes it over).
    void set_pane(int row, QWidget* widget);
    QWidget* inq_pane(int row) const;
    // The wanted height and minimum of a row, applied at recalc_layout.
    void set_row_info(int row, int height, int minimum);
    void inq_row_info(int row, int& height, int& minimum) const;
    void recalc_layout();

  private:
    int m_height[2] = {0, 0};
    int m_minimum[2] = {0, 0};
};
