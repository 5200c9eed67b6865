#include "scan/tessary/SpliceDialogBuilder_qt.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <functional>

#include "platform/panelkit/KRVColourWell_qt.h"
#include "platform/panelkit/KRVForm_qt.h"
#include "platform/panelkit/QPRFlexDialogBar_qt.h"
#include "scan/tessary/SpliceInterface.h"

namespace {

QString to_q(const KRVString& s) {
    return QString::fromUtf8(s.c_str());
}

QWidget* make_element(const SpliceInterface::Element& e, KRVForm& form, QWidget* parent);

void add_children(const std::vector<SpliceInterface::Element>& elements, KRVForm& form,
                  QWidget* parent, QBoxLayout* layout) {
    for (const SpliceInterface::Element& child : elements) {
        if (QWidget* w = make_element(child, form, parent)) {
            layout->addWidget(w);
        }
    }
}

QWidget* make_element(const SpliceInterface::Element& e, KRVForm& form, QWidget* parent) {
    QWidget* widget = nullptr;
    QWidget* registered = nullptr;
    const std::string kind = e.kind.str();
    if (kind == "group") {
        auto* box = new QGroupBox(to_q(e.text), parent);
        auto* layout = new QVBoxLayout(box);
        layout->setContentsMargins(6, 4, 6, 4);
        add_children(e.children, form, box, layout);
        widget = box;
    } else if (kind == "row") {
        auto* row = new QWidget(parent);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        add_children(e.children, form, row, layout);
        layout->addStretch(1);
        widget = row;
    } else if (kind == "label" || kind == "text") {
        auto* label = new QLabel(to_q(e.text), parent);
        if (kind == "text") {
            label->setMinimumWidth(40);
        }
        widget = label;
    } else if (kind == "check") {
        auto* box = new QCheckBox(to_q(e.text), parent);
        box->setChecked(e.has_flag("checked"));
        widget = box;
    } else if (kind == "button") {
        auto* button = new QPushButton(to_q(e.text), parent);
        if (e.has_flag("bitmap")) {
            button->setIcon(SpliceDialogBuilder::bitmap(e.flag("bitmap")));
        }
        widget = button;
    } else if (kind == "toggle") {
        auto* button = new QToolButton(parent);
        button->setCheckable(true);
        button->setText(to_q(e.text));
        if (e.has_flag("bitmap")) {
            button->setIcon(SpliceDialogBuilder::bitmap(e.flag("bitmap")));
        }
        widget = button;
    } else if (kind == "number") {
        auto* field = new QLineEdit(to_q(e.text), parent);
        field->setReadOnly(e.has_flag("readonly"));
        field->setMaximumWidth(80);
        widget = field;
    } else if (kind == "list") {
        auto* list = new QComboBox(parent);
        list->addItems(to_q(e.text).split('|'));
        widget = list;
    } else if (kind == "colourwell") {
        auto* holder = new QWidget(parent);
        auto* layout = new QHBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* well = new KRVColourWell(holder);
        layout->addWidget(well);
        layout->addWidget(new QLabel(to_q(e.text), holder));
        widget = holder;
        registered = well;
    }
    if (widget == nullptr) {
        return nullptr;
    }
    if (registered == nullptr) {
        registered = widget;
    }
    if (e.id != 0) {
        form.add_control(e.id, registered);
    }
    if (e.has_flag("disabled")) {
        registered->setEnabled(false);
    }
    if (e.has_flag("hidden")) {
        widget->setVisible(false);
    }
    return widget;
}

// A picture drawn in a 16 x 16 square.
QIcon drawn(const std::function<void(QPainter&)>& draw) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.2));
    p.setBrush(Qt::black);
    draw(p);
    p.end();
    return QIcon(pixmap);
}

QIcon arrow(int quarter_turns) {
    return drawn([quarter_turns](QPainter& p) {
        p.translate(8, 8);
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
    if (dialog == nullptr || layout == nullptr) {
        return false;
    }
    add_children(dialog->elements, form, &form, layout);
    return true;
}

bool SpliceDialogBuilder::build_bar(int dialog_id, QPRFlexDialogBar& bar) {
    const SpliceInterface* interface = SpliceInterface::inq_interface();
    const SpliceInterface::Dialog* dialog =
        interface != nullptr ? interface->find_dialog(dialog_id) : nullptr;
    if (dialog == nullptr) {
        return false;
    }
    for (const SpliceInterface::Element& e : dialog->elements) {
        if (QWidget* w = make_element(e, bar, &bar)) {
            // The control stays registered under its id (a colour well's
            // holder is not the control).
            const bool own_id = e.id != 0 && e.kind != "colourwell";
            bar.add_control(own_id ? e.id : -1, w, 0);
        }
    }
    return true;
}

KRVString SpliceDialogBuilder::dialog_title(int dialog_id) {
    const SpliceInterface* interface = SpliceInterface::inq_interface();
    const SpliceInterface::Dialog* dialog =
        interface != nullptr ? interface->find_dialog(dialog_id) : nullptr;
    return dialog != nullptr ? dialog->title : KRVString();
}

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
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(2, 3, 12, 10));
            p.drawRect(QRectF(5, 6, 6, 4));
        });
    }
    if (n == "IDR_SPLICETOOLKIT_40037" || n == "IDR_SPLICETOOLKIT_40038") {  // zoom in, out
        const bool in = n == "IDR_SPLICETOOLKIT_40037";
        return drawn([in](QPainter& p) {
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QPointF(6.5, 6.5), 5, 5);
            p.setPen(QPen(Qt::black, 2));
            p.drawLine(QPointF(10, 10), QPointF(15, 15));
            p.setPen(QPen(Qt::black, 1.2));
            p.drawLine(QPointF(4, 6.5), QPointF(9, 6.5));
            if (in) {
                p.drawLine(QPointF(6.5, 4), QPointF(6.5, 9));
            }
        });
    }
    return QIcon();
}
