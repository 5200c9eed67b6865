/*
 * Wraps a payload's bytes as Qt MIME data and runs a blocking copy drag with it, then clears the
 * press and drag state left behind, whether or not the drop was taken.
 */
#include "platform/panelkit/KRVDragSource_qt.h"

#include <QByteArray>
#include <QDrag>
#include <QMimeData>
#include <QWidget>

#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/panelkit/KRVApp_PBC.h"
#include "platform/panelkit/KRVDragPayload.h"

QMimeData* KRVDragSource::make_mime_data(const KRVDragPayload& payload) {
    auto* data = new QMimeData;
    const KRVDragPayload::Bytes& bytes = payload.inq_bytes();
    // QByteArray copies the bytes here, so the MIME data does not depend on the payload's
    // lifetime.
    data->setData(QString::fromUtf8(payload.inq_mime_type().c_str()),
                  QByteArray(reinterpret_cast<const char*>(bytes.data()),
                             static_cast<qsizetype>(bytes.size())));
    return data;
}

bool KRVDragSource::run_drag(QWidget* source, const KRVDragPayload& payload) {
    if (source == nullptr) {
        return false;
    }
    auto* drag = new QDrag(source);
    // The drag takes ownership of the MIME data.
    drag->setMimeData(make_mime_data(payload));
    const Qt::DropAction action = drag->exec(Qt::CopyAction);
    // The drag took the release of the press that started it.
    if (auto* view = qobject_cast<GraphicCanvasView*>(source)) {
        view->end_press_taken_by_drag();
    }
    if (KRVApp_PBC::the_krv_app != nullptr) {
        KRVApp_PBC::the_krv_app->reset_drag_state();
    }
    return action == Qt::CopyAction;
}
