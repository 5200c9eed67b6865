#pragma once
// QPRFlowLayout: lays its widgets out left to right in rows, starting a new
// row when the next one would not fit the width, so a bar of many controls
// stays usable in a narrow window: it grows taller instead of wider. Each
// widget keeps its own size hint; the layout's minimum width is that of
// its widest widget, and its height follows its width (heightForWidth).

#include <QLayout>
#include <QList>

class QPRFlowLayout : public QLayout {
  public:
    explicit QPRFlowLayout(QWidget* parent = nullptr, int spacing = 6);
    ~QPRFlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

  private:
    // Places the items in rect (only measures when test_only) and answers
    // the height used.
    int do_layout(const QRect& rect, bool test_only) const;

    QList<QLayoutItem*> m_items;
};
