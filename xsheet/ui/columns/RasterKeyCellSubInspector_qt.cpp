#include "xsheet/ui/columns/RasterKeyCellSubInspector_qt.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/panelkit/KRVForm_qt.h"

RasterKeyCellSubInspector* RasterKeyCellSubInspector::inq_inspector() {
    static RasterKeyCellSubInspector* inspector = new RasterKeyCellSubInspector();
    return inspector;
}

RasterKeyCellSubInspector::~RasterKeyCellSubInspector() = default;

QWidget* RasterKeyCellSubInspector::inq_property_page() {
    return inq_form();
}

KRVForm* RasterKeyCellSubInspector::inq_form() {
    if (m_page) {
        return m_page.get();
    }
    m_page = std::make_unique<KRVForm>();
    KRVForm* form = m_page.get();
    auto* layout = new QVBoxLayout(form);
    auto* name = new QLabel("Image Name");
    name->setWordWrap(true);
    form->add_control(id_name, name);
    layout->addWidget(name);
    auto* replace = new QPushButton("Replace ..");
    form->add_control(id_replace, replace);
    layout->addWidget(replace, 0, Qt::AlignLeft);
    layout->addStretch(1);
    QObject::connect(replace, &QAbstractButton::clicked, form, [this] { replace_image(); });
    show_all(inq_key_list());
    return form;
}

void RasterKeyCellSubInspector::show_all(const KRVLinkedList&) {
    if (!m_page) {
        return;
    }
    KRVString name;
    const bool one = inq_common_image_name(&name) == Names::One;
    m_page->set_text(id_name, one ? name : KRVString());
    // A single image key takes a picture whether it has one yet or not (a
    // key just made in an empty cell has none): only several keys, or
    // none, grey the button.
    m_page->set_enabled(id_replace, inq_served_key_count() == 1);
}
