/*
 * Finds a dialog in the loaded interface description and hands it to the general dialog builder,
 * with bitmap as the callback that turns picture names into icons. The pictures are painted in
 * code: drawn sets up the pixmap and painter, and arrow and pegged draw one shape and rotate it
 * for the four directions. Nothing is cached, so each call for a picture paints it afresh. Every
 * lookup tolerates an interface that is not loaded.
 */
#include "scan/tessary/SpliceDialogBuilder_qt.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

#include "platform/panelkit/DialogBuilder_qt.h"
#include "scan/tessary/SpliceInterface.h"

namespace {

// A picture drawn in a 16 x 16 square.
QIcon drawn(const std::function<void(QPainter&)>& draw) {
    QPixmap pixmap(16, 16);
    // A new pixmap has undefined contents, so it must be cleared before anything is drawn.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.2));
    p.setBrush(Qt::black);
    // The callback starts with a thin black pen and a black brush, and it runs before drawn
    // returns. Shapes that should not be solid black must change the brush themselves.
    draw(p);
    // Painting has to be finished before the pixmap is copied into the icon.
    p.end();
    return QIcon(pixmap);
}

QIcon arrow(int quarter_turns) {
    return drawn([quarter_turns](QPainter& p) {
        // The origin moves to the centre first, so the rotation turns the shape in place instead
        // of swinging it out of the square.
        p.translate(8, 8);
        // Positive angles turn clockwise in Qt, so the minus sign makes each step
        // counter-clockwise: 0 is up, 1 left, 2 down and 3 right.
        p.rotate(-90.0 * quarter_turns);
        QPainterPath path;
        path.moveTo(0, -6);
        path.lineTo(5, 0);
        path.lineTo(2, 0);
        path.lineTo(2, 6);
        path.lineTo(-2, 6);
        path.lineTo(-2, 0);
        path.lineTo(-5, 0);
        path.closeSubpath();
        p.drawPath(path);
    });
}

// A sheet with its pegbar holes along one side (0 bottom, 1 right, 2 top,
// 3 left).
QIcon pegged(int side) {
    return drawn([side](QPainter& p) {
        p.translate(8, 8);
        p.rotate(-90.0 * side);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(-6, -6, 12, 12));
        p.setBrush(Qt::black);
        // The holes lie at y 3 to 5, near the bottom before rotation, and are spaced evenly about
        // the centre so that every side looks alike. One counter-clockwise quarter turn brings
        // them to the right.
        p.drawRect(QRectF(-5, 3, 2, 2));
        p.drawRect(QRectF(-1, 3, 2, 2));
        p.drawRect(QRectF(3, 3, 2, 2));
    });
}

}  // namespace

bool SpliceDialogBuilder::build(int dialog_id, KRVForm& form, QBoxLayout* layout) {
    const SpliceInterface* interface = SpliceInterface::inq_interface();
    const SpliceInterface::Dialog* dialog =
        interface != nullptr ? interface->find_dialog(dialog_id) : nullptr;
    // The result is false both when the dialog is not found and when the builder itself reports
    // false.
    return dialog != nullptr && DialogBuilder::build(*dialog, form, layout, &bitmap);
}

bool SpliceDialogBuilder::build_bar(int dialog_id, QPRFlexDialogBar& bar) {
    const SpliceInterface* interface = SpliceInterface::inq_interface();
    const SpliceInterface::Dialog* dialog =
        interface != nullptr ? interface->find_dialog(dialog_id) : nullptr;
    if (dialog == nullptr) {
        return false;
    }
    // Unlike in build, success here means only that the dialog was found.
    DialogBuilder::build_bar(*dialog, bar, &bitmap);
    return true;
}

KRVString SpliceDialogBuilder::dialog_title(int dialog_id) {
    const SpliceInterface* interface = SpliceInterface::inq_interface();
    const SpliceInterface::Dialog* dialog =
        interface != nullptr ? interface->find_dialog(dialog_id) : nullptr;
    return dialog != nullptr ? dialog->title : KRVString();
}

// Names are compared exactly, case included, and the first match returns.
QIcon SpliceDialogBuilder::bitmap(const KRVString& name) {
    const std::string n = name.str();
    if (n == "IDB_TSY_UP") {
        return arrow(0);
    }
    if (n == "IDB_TSY_LEFT") {
        return arrow(1);
    }
    if (n == "IDB_TSY_DOWN") {
        return arrow(2);
    }
    if (n == "IDB_TSY_RIGHT") {
        return arrow(3);
    }
    if (n == "IDB_TSY_BOTTOM_PEG") {
        return pegged(0);
    }
    if (n == "IDB_TSY_RIGHT_PEG") {
        return pegged(1);
    }
    if (n == "IDB_TSY_TOP_PEG") {
        return pegged(2);
    }
    if (n == "IDB_TSY_LEFT_PEG") {
        return pegged(3);
    }
    if (n == "IDR_SPLICETOOLKIT_40034") {  // section tool: an arrow pointer
        return drawn([](QPainter& p) {
            QPainterPath path;
            path.moveTo(3, 1);
            path.lineTo(3, 14);
            path.lineTo(6, 11);
            path.lineTo(9, 15);
            path.lineTo(11, 14);
            path.lineTo(8, 10);
            path.lineTo(12, 10);
            path.closeSubpath();
            p.setBrush(Qt::white);
            p.drawPath(path);
        });
    }
    if (n == "IDR_SPLICETOOLKIT_40035") {  // pan: a four-way arrow
        return drawn([](QPainter& p) {
            p.drawLine(QPointF(8, 1), QPointF(8, 15));
            p.drawLine(QPointF(1, 8), QPointF(15, 8));
            for (int k = 0; k < 4; ++k) {
                // Saving and restoring keeps each head independent. Without it the shift by 8 and
                // the rotation would add up from one pass to the next, and later heads would land
                // elsewhere.
                p.save();
                p.translate(8, 8);
                p.rotate(90.0 * k);
                QPainterPath head;
                head.moveTo(0, -7);
                head.lineTo(3, -4);
                head.lineTo(-3, -4);
                head.closeSubpath();
                p.drawPath(head);
                p.restore();
            }
        });
    }
    if (n == "IDR_SPLICETOOLKIT_40036") {  // clear zoom: the whole frame
        return drawn([](QPainter& p) {
            // With the default black brush the outer rectangle would be filled and hide the inner
            // one.
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(2, 3, 12, 10));
            p.drawRect(QRectF(5, 6, 6, 4));
        });
    }
    if (n == "IDR_SPLICETOOLKIT_40037" || n == "IDR_SPLICETOOLKIT_40038") {  // zoom in, out
        // Both zoom pictures share the lens, handle and horizontal bar; only zoom in adds the
        // vertical bar that makes a plus.
        const bool in = n == "IDR_SPLICETOOLKIT_40037";
        return drawn([in](QPainter& p) {
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QPointF(6.5, 6.5), 5, 5);
            p.setPen(QPen(Qt::black, 2));
            p.drawLine(QPointF(10, 10), QPointF(15, 15));
            // The thick pen is for the handle only, so the thin one is set again before the sign
            // is drawn.
            p.setPen(QPen(Qt::black, 1.2));
            p.drawLine(QPointF(4, 6.5), QPointF(9, 6.5));
            if (in) {
                p.drawLine(QPointF(6.5, 4), QPointF(6.5, 9));
            }
        });
    }
    return QIcon();
}
