/*
 * Turns a dialog description into Qt widgets. make_element builds one element and registers its
 * control in the form, and add_children calls it for a list of elements and places the results in
 * a layout; the two call each other, so groups and rows can nest to whatever depth the description
 * has. build and build_bar differ in where the top-level widgets go, and build_from_file loads the
 * description first and then hands over to build.
 */
#include "platform/panelkit/DialogBuilder_qt.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "platform/panelkit/KRVColourWell_qt.h"
#include "platform/panelkit/KRVForm_qt.h"
#include "platform/panelkit/QPRFlexDialogBar_qt.h"

namespace {

using Element = DialogDescription::Element;

QString to_q(const KRVString& s) {
    return QString::fromUtf8(s.c_str());
}

// The widget for an element and the control registered under its id (they
// differ for a colour well, which sits in a holder with its label).
struct Made {
    QWidget* widget = nullptr;
    QWidget* control = nullptr;
};

// Declared ahead because add_children and make_element call each other.
Made make_element(const Element& e, KRVForm& form, QWidget* parent,
                  const DialogBuilder::PictureSource& pictures);

void add_children(const std::vector<Element>& elements, KRVForm& form, QWidget* parent,
                  QBoxLayout* layout, const DialogBuilder::PictureSource& pictures) {
    for (const Element& child : elements) {
        // An element of an unknown kind makes no widget and is passed over, while its neighbours
        // are still built.
        if (QWidget* w = make_element(child, form, parent, pictures).widget) {
            layout->addWidget(w);
        }
    }
}

QIcon picture(const Element& e, const DialogBuilder::PictureSource& pictures) {
    // Calling an empty std::function throws, so a missing picture source is answered with an empty
    // icon here.
    return pictures ? pictures(e.flag("bitmap")) : QIcon();
}

// Builds the widget by kind, then applies what the kinds have in common: registration under the
// id, and the disabled and hidden flags. The widget is what the caller places; the control is what
// the form knows. Children are built inside the call, so they are registered before the group or
// row that holds them.
Made make_element(const Element& e, KRVForm& form, QWidget* parent,
                  const DialogBuilder::PictureSource& pictures) {
    Made made;
    const std::string kind = e.kind.str();
    if (kind == "group") {
        auto* box = new QGroupBox(to_q(e.text), parent);
        auto* layout = new QVBoxLayout(box);
        layout->setContentsMargins(6, 4, 6, 4);
        add_children(e.children, form, box, layout, pictures);
        made.widget = box;
    } else if (kind == "row") {
        auto* row = new QWidget(parent);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        add_children(e.children, form, row, layout, pictures);
        // The stretch takes up the spare width, which keeps the row's controls together at the
        // left.
        layout->addStretch(1);
        made.widget = row;
    } else if (kind == "label" || kind == "text") {
        auto* label = new QLabel(to_q(e.text), parent);
        if (kind == "text") {
            label->setMinimumWidth(40);
        }
        made.widget = label;
    } else if (kind == "check") {
        auto* box = new QCheckBox(to_q(e.text), parent);
        box->setChecked(e.has_flag("checked"));
        made.widget = box;
    } else if (kind == "button") {
        auto* button = new QPushButton(to_q(e.text), parent);
        if (e.has_flag("bitmap")) {
            button->setIcon(picture(e, pictures));
        }
        made.widget = button;
    } else if (kind == "toggle") {
        auto* button = new QToolButton(parent);
        button->setCheckable(true);
        button->setText(to_q(e.text));
        if (e.has_flag("bitmap")) {
            button->setIcon(picture(e, pictures));
        }
        made.widget = button;
    } else if (kind == "number") {
        auto* field = new QLineEdit(to_q(e.text), parent);
        field->setReadOnly(e.has_flag("readonly"));
        field->setMaximumWidth(80);
        made.widget = field;
    } else if (kind == "list") {
        auto* list = new QComboBox(parent);
        // The text "Red|Green|Blue" becomes three entries with indexes 0 to 2. Empty parts are
        // kept, so "a||b" has a blank entry in the middle and the later indexes still match the
        // description.
        list->addItems(to_q(e.text).split('|'));
        made.widget = list;
    } else if (kind == "colourwell") {
        auto* holder = new QWidget(parent);
        auto* layout = new QHBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* well = new KRVColourWell(holder);
        layout->addWidget(well);
        layout->addWidget(new QLabel(to_q(e.text), holder));
        made.widget = holder;
        // The form gets the well and not its holder, so a lookup by id reaches the widget that has
        // the colour.
        made.control = well;
    }
    // Left before registration, so an unknown kind takes no id in the form, and its children are
    // not built either.
    if (made.widget == nullptr) {
        return made;
    }
    // For the kinds without a holder, the widget placed is also the control.
    if (made.control == nullptr) {
        made.control = made.widget;
    }
    // An id of 0 means the element has none: it is shown but cannot be looked up in the form.
    if (e.id != 0) {
        form.add_control(e.id, made.control);
    }
    if (e.has_flag("disabled")) {
        made.control->setEnabled(false);
    }
    // Hides the placed widget, so a colour well's label goes with it; the disabled flag above acts
    // on the well alone and leaves its label as it is.
    if (e.has_flag("hidden")) {
        made.widget->setVisible(false);
    }
    return made;
}

}  // namespace

bool DialogBuilder::build(const DialogDescription::Dialog& dialog, KRVForm& form,
                          QBoxLayout* layout, const PictureSource& pictures) {
    if (layout == nullptr) {
        return false;
    }
    // The form serves twice here, as the register of ids and as the parent that owns the top-level
    // widgets.
    add_children(dialog.elements, form, &form, layout, pictures);
    return true;
}

// make_element has already registered the controls in the bar, which serves as the form; this loop
// then places the widgets. For a colour well with id 7, the well is registered under 7 and its
// holder is placed with -1.
void DialogBuilder::build_bar(const DialogDescription::Dialog& dialog, QPRFlexDialogBar& bar,
                              const PictureSource& pictures) {
    for (const Element& e : dialog.elements) {
        const Made made = make_element(e, bar, &bar, pictures);
        if (made.widget != nullptr) {
            // A control already registered under its id stays so; a holder
            // (a colour well's) is placed without one.
            const bool own_id = e.id != 0 && made.control == made.widget;
            bar.add_control(own_id ? e.id : -1, made.widget, 0);
        }
    }
}

// The file, the dialog and the layout are checked in that order before the first widget is made,
// so a failure leaves the form as it was.
bool DialogBuilder::build_from_file(const KRVString& path, int dialog_id, KRVForm& form,
                                    QBoxLayout* layout, KRVString& error,
                                    const PictureSource& pictures) {
    DialogDescription description;
    if (!description.load(path, error)) {
        return false;
    }
    const DialogDescription::Dialog* dialog = description.find_dialog(dialog_id);
    if (dialog == nullptr) {
        error = path + ": there is no dialog " + KRVString(dialog_id);
        return false;
    }
    if (layout == nullptr) {
        error = path + ": dialog " + KRVString(dialog_id) + " has no layout to go in";
        return false;
    }
    return build(*dialog, form, layout, pictures);
}
