/*
 * Filters a widget's drag and drop events and passes matching payloads to a handler. Moves and
 * drops share one format check, acceptable_format; a drop then has its block read and wrapped as a
 * KRVDragPayload before the handler gets it.
 */
#include "platform/panelkit/KRVDropTarget_qt.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>
#include <utility>

#include "platform/panelkit/KRVDragPayload.h"
#include "platform/panelkit/KRVDropHandler.h"
#include "platform/panelkit/KRVQtClipboard_qt.h"

// The widget is the QObject parent and deletes this filter with itself. The handler is a plain
// pointer used at later drags, so it must live as long as events can arrive.
KRVDropTarget::KRVDropTarget(QWidget* widget, KRVDropHandler* handler,
                             std::vector<KRVString> formats)
    : QObject(widget), m_widget(widget), m_handler(handler), m_formats(std::move(formats)) {
    if (widget != nullptr) {
        widget->setAcceptDrops(true);
        widget->installEventFilter(this);
    }
}

KRVDropTarget::~KRVDropTarget() = default;

// The order of m_formats is the preference: the first format both present in the data and accepted
// by the handler wins. A null string means none.
KRVString KRVDropTarget::acceptable_format(const QMimeData* data) const {
    if (data == nullptr || m_handler == nullptr) {
        return KRVString();
    }
    for (const KRVString& format : m_formats) {
        const QString mime = QString::fromUtf8(KRVClipboard::mime_type_for(format.c_str()).c_str());
        if (data->hasFormat(mime) && m_handler->accepts_format(format)) {
            return format;
        }
    }
    return KRVString();
}

bool KRVDropTarget::handle_drop(const QMimeData* data, const QPoint& point) {
    const KRVString format = acceptable_format(data);
    if (format.is_null()) {
        return false;
    }
    KRVClipboard::Bytes bytes;
    if (!KRVQtClipboard::read_block(data, format.str(), bytes)) {
        return false;
    }
    return m_handler->drop(KRVDragPayload(format.c_str(), std::move(bytes)),
                           Vector2(point.x(), point.y()));
}

bool KRVDropTarget::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_widget) {
        return false;
    }
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // The enter and move event classes derive from QDropEvent, so one cast serves both.
            auto* e = static_cast<QDropEvent*>(event);
            if (!acceptable_format(e->mimeData()).is_null()) {
                e->setDropAction(Qt::CopyAction);
                e->accept();
            } else {
                e->ignore();
            }
            // Returning true even after a refusal keeps the event from the widget's own handlers.
            return true;
        }
        case QEvent::Drop: {
            auto* e = static_cast<QDropEvent*>(event);
            if (handle_drop(e->mimeData(), e->position().toPoint())) {
                e->setDropAction(Qt::CopyAction);
                e->accept();
            } else {
                e->ignore();
            }
            return true;
        }
        default:
            return false;
    }
}
