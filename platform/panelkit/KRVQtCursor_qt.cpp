/*
 * Translates the framework's cursor shapes into Qt's standard ones; several shapes share one where
 * Qt has no closer match.
 */
#include "platform/panelkit/KRVQtCursor_qt.h"

Qt::CursorShape KRVQtCursor::qt_shape(KRVCursor::Shape shape) {
    switch (shape) {
        case KRVCursor::Arrow:
            return Qt::ArrowCursor;
        case KRVCursor::IBeam:
            return Qt::IBeamCursor;
        case KRVCursor::Cross:
        case KRVCursor::ZoomIn:
        case KRVCursor::ZoomOut:
        case KRVCursor::Pencil:
            return Qt::CrossCursor;
        case KRVCursor::Wait:
            return Qt::WaitCursor;
        case KRVCursor::PointingHand:
            return Qt::PointingHandCursor;
        case KRVCursor::OpenHand:
            return Qt::OpenHandCursor;
        case KRVCursor::ClosedHand:
            return Qt::ClosedHandCursor;
        case KRVCursor::Forbidden:
            return Qt::ForbiddenCursor;
        case KRVCursor::SizeHorizontal:
            return Qt::SizeHorCursor;
        case KRVCursor::SizeVertical:
            return Qt::SizeVerCursor;
        // Qt's B diagonal runs from bottom left to top right, its F diagonal from top left to
        // bottom right.
        case KRVCursor::SizeDiagonal:
            return Qt::SizeBDiagCursor;
        case KRVCursor::SizeBackDiagonal:
            return Qt::SizeFDiagCursor;
        case KRVCursor::SizeAll:
        case KRVCursor::Rotate:
            return Qt::SizeAllCursor;
        case KRVCursor::Blank:
            return Qt::BlankCursor;
    }
    // The switch has no default, so a compiler can warn about a shape left out; a value outside
    // the enumeration ends here as the arrow.
    return Qt::ArrowCursor;
}

QCursor KRVQtCursor::qt_cursor(const KRVCursor* cursor) {
    return QCursor(cursor ? qt_shape(cursor->inq_shape()) : Qt::ArrowCursor);
}
