#pragma once
// KRVResizeManager: keeps the controls of a page in place as the page is
// resized. init takes the page's size and each managed control's rectangle
// as designed; resize moves and stretches every control for the page's
// present size by its constraint, one for each direction:
//   0  keeps its distance from the left (top) edge;
//   1  keeps its distances from both edges (it stretches);
//   2  keeps its distance from the right (bottom) edge;
//   3  keeps its place relative to the centre.
// build_centre_top centres one control at the top between two placeholder
// controls; build_centre_top_group centres a group of controls as a block.
// The largest and smallest sizes the page may take follow from the
// controls that keep their size (inq_minimum_size).

#include <QRect>
#include <QSize>
#include <map>
#include <vector>

class QWidget;

class KRVResizeManager {
  public:
    explicit KRVResizeManager(QWidget* page);

    // Manages the control with object name id (KRVForm's ids).
    void add(int id, int horizontal, int vertical);
    // Centre the control (or the controls first..last, as one block) at the
    // top of the space between the left and right placeholders.
    void build_centre_top(int id, int left_placeholder, int right_placeholder);
    void build_centre_top_group(int first, int last, int left_placeholder, int right_placeholder);

    // Takes the designed layout; reference (a control id, or -1 for the page
    // itself) is the area the constraints measure against.
    void init(int reference);
    void resize();
    // The smallest size the page can take without controls overlapping the
    // edges (the designed size less what stretching controls can give up).
    QSize inq_minimum_size() const;

    // The rectangle a control designed at rect in an area designed at from
    // takes in the area to.
    static QRect place(const QRect& rect, const QRect& from, const QRect& to, int horizontal,
                       int vertical);

  private:
    struct Rule {
        int horizontal = 0;
        int vertical = 0;
        QRect designed;
    };
    struct Group {
        std::vector<int> ids;
        int left = 0;
        int right = 0;
    };
    QWidget* find(int id) const;
    QRect reference_rect() const;

    QWidget* m_page;
    int m_reference = -1;
    QRect m_designed_area;
    std::map<int, Rule> m_rules;
    std::vector<Group> m_groups;
    std::map<int, QRect> m_group_designed;
};
