/*
 * Makes the splitter's handles pass the keyboard focus to the splitter on a left press, before the
 * base class begins the drag.
 */
#include "xsheet/ui/XSheetSplitter_qt.h"

#include <QMouseEvent>
#include <QSplitterHandle>

namespace {

class FocusTakingHandle : public QSplitterHandle {
  public:
    FocusTakingHandle(Qt::Orientation orientation, QSplitter* parent)
        : QSplitterHandle(orientation, parent) {}

  protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) {
            splitter()->setFocus(Qt::MouseFocusReason);
        }
        QSplitterHandle::mousePressEvent(event);
    }
};

}  // namespace

XSheetSplitter::XSheetSplitter(QWidget* parent) : KRVSplitter(parent) {
    setFocusPolicy(Qt::ClickFocus);
}

XSheetSplitter::~XSheetSplitter() = default;

// Qt calls this for each handle it needs; the splitter, passed as parent, owns the result.
QSplitterHandle* XSheetSplitter::createHandle() {
    return new FocusTakingHandle(orientation(), this);
}
