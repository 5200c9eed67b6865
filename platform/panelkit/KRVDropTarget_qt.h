#pragma once
// KRVDropTarget: makes a widget accept drops of the given formats and hands
// them to a KRVDropHandler. A drag passing over the widget is offered a copy
// only when it carries one of the formats and the handler accepts it; data
// of other kinds (text from another program) is refused. The target is a
// child of the widget and goes with it.

#include <QObject>
#include <QPoint>
#include <vector>

#include "platform/krvlib/KRVString.h"

class KRVDropHandler;
class QMimeData;
class QWidget;

class KRVDropTarget : public QObject {
    Q_OBJECT

  public:
    KRVDropTarget(QWidget* widget, KRVDropHandler* handler, std::vector<KRVString> formats);
    ~KRVDropTarget() override;

    // The first listed format that data carries and the handler accepts;
    // empty when none.
    KRVString acceptable_format(const QMimeData* data) const;
    // Hands a drop of data at point (widget coordinates) to the handler;
    // false when refused.
    bool handle_drop(const QMimeData* data, const QPoint& point);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* m_widget;
    KRVDropHandler* m_handler;
    std::vector<KRVString> m_formats;
};
