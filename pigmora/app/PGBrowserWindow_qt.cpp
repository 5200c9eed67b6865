/*
 * Builds the Qt side of a browser window and joins it to the portable base. Clicks on buttons,
 * menus and the toolbar become command ids, list choices become positions, and both are passed on
 * to the base or the canvas; in the other direction the base fills the widgets through the
 * overrides here. The lists show only text, so a vector beside each one maps a row to the base's
 * own index, and one filling flag keeps changes made by the program from coming back as user
 * choices. The form exists from construction, but gets its canvas view only when a frame asks for
 * the form.
 */
#include "pigmora/app/PGBrowserWindow_qt.h"

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QWidget>

#include "pigmora/app/PGBrowserCanvas_qt.h"
#include "pigmora/app/PigmoraApp_PBC.h"
#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/panelkit/KRVAutoUpdate.h"
#include "platform/panelkit/KRVEvent.h"
#include "platform/panelkit/KRVWindowStyle.h"
#include "platform/pgfvui/MFCZtWindow_qt.h"
#include "platform/pgfvui/SeqBrowserToolkit.h"

namespace {

// The width of the lists beside the canvas.
constexpr int k_list_width = 210;

}  // namespace

PGBrowserWindow::PGBrowserWindow()
    : m_canvas(std::make_unique<PGBrowserCanvas>()),
      m_toolkit(std::make_unique<SeqBrowserToolkit>()) {
    // Canvas, toolkit and window are joined here, not in a base constructor, whose virtual calls
    // would not reach this class's inq_browser_canvas and inq_zt_toolkit.
    m_canvas->initialize(this);
    m_toolkit->set_window(this);
    m_toolkit->set_canvas(m_canvas.get());
    set_toolkit(m_toolkit.get());
    SeqBrowserWindow_PBC::common_init();
    build_form();
    // Without the idle step the thumbnails never show edits made in the
    // painting window, and the edited mark never follows the document.
    KRVAutoUpdate::inq_system_auto_update()->add_object_for_update(this);
}

PGBrowserWindow::~PGBrowserWindow() {
    // Idle updates stop first, so that no idle pass calls update on a window that is partly
    // destroyed.
    KRVAutoUpdate::inq_system_auto_update()->remove_object_from_update(this);
    m_canvas->close();
    // The view goes with the frame; the canvas must not point at it after.
    m_canvas->set_partner(nullptr);
    // A form never handed to a frame is ours.
    if (m_frame == nullptr) {
        delete m_form;
    }
}

void PGBrowserWindow::build_form() {
    m_form = new QWidget();
    m_form->setObjectName("PGBrowserForm");
    m_actions_button = new QPushButton("Actions", m_form);
    m_drawings_button = new QPushButton("Drawings", m_form);
    m_first_menu = new QMenu(m_actions_button);
    m_second_menu = new QMenu(m_drawings_button);
    m_models = new QComboBox(m_form);
    m_palettes = new QListWidget(m_form);
    m_toolbar = new QToolBar("Display Modes", m_form);
    m_toolbar->setIconSize(QSize(16, 16));
    // An id of 0 marks a separator. The other ids must stay inside the header's ranges, because
    // command_pressed subtracts the first id of a range: Column, 2031, becomes orientation 1 and
    // Lock, 2092, becomes track state 2.
    const struct {
        int id;
        const char* text;
    } buttons[] = {{2032, "Grid"}, {2031, "Column"}, {2030, "Row"},
                   {0, nullptr},   {2090, "Free"},   {2091, "Track"},
                   {2092, "Lock"}, {0, nullptr},     {2093, "Current"}};
    for (const auto& b : buttons) {
        if (b.id == 0) {
            m_toolbar->addSeparator();
            continue;
        }
        QAction* action = m_toolbar->addAction(b.text);
        const int id = b.id;
        action->setData(id);
        QObject::connect(action, &QAction::triggered, [this, id] { command_pressed(id); });
    }
    // The items are enabled just before the menu pops up, since nothing else here refreshes them
    // when the state behind them changes.
    QObject::connect(m_actions_button, &QPushButton::clicked, [this] {
        update_action_menu(false);
        m_first_menu->popup(m_actions_button->mapToGlobal(m_actions_button->rect().bottomLeft()));
    });
    QObject::connect(m_drawings_button, &QPushButton::clicked, [this] {
        update_action_menu(true);
        m_second_menu->popup(
            m_drawings_button->mapToGlobal(m_drawings_button->rect().bottomLeft()));
    });
    QObject::connect(
        m_models, QOverload<int>::of(&QComboBox::currentIndexChanged), [this](int row) {
            // Qt signals row -1 when the box becomes empty, hence the lower bound. With
            // m_model_index holding {0, 2}, a user choosing row 1 reports model 2.
            if (!m_filling && row >= 0 && row < static_cast<int>(m_model_index.size())) {
                model_selected(m_model_index[static_cast<std::size_t>(row)]);
            }
        });
    QObject::connect(m_palettes, &QListWidget::currentRowChanged, [this](int row) {
        if (!m_filling && row >= 0 && row < static_cast<int>(m_palette_index.size())) {
            palette_selected_at(m_palette_index[static_cast<std::size_t>(row)]);
        }
    });
    lay_out();
}

void PGBrowserWindow::lay_out() {
    // Qt does not install a second layout on a widget that still has one. Deleting the old one
    // leaves the widgets alone, as they are children of the form, so they can be placed again
    // below.
    delete m_form->layout();
    QBoxLayout* outer = new QVBoxLayout(m_form);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(m_toolbar);
    QBoxLayout* body = m_above ? static_cast<QBoxLayout*>(new QVBoxLayout())
                               : static_cast<QBoxLayout*>(new QHBoxLayout());
    body->setSpacing(0);
    QVBoxLayout* lists = new QVBoxLayout();
    lists->setSpacing(0);
    QHBoxLayout* row = new QHBoxLayout();
    row->setSpacing(0);
    row->addWidget(m_actions_button, 1);
    row->addWidget(m_drawings_button, 1);
    lists->addLayout(row);
    lists->addWidget(m_models);
    lists->addWidget(m_palettes, 1);
    // Each branch also lifts the limits the other one put on the palette list: a fixed size sets
    // both minimum and maximum, so both have to be reset. Above the canvas the list is 105 high
    // and free in width; beside it, 210 wide and free in height.
    if (m_above) {
        m_actions_button->setMaximumWidth(QWIDGETSIZE_MAX);
        m_palettes->setFixedHeight(k_list_width / 2);
        m_models->setMaximumWidth(QWIDGETSIZE_MAX);
        m_palettes->setMaximumWidth(QWIDGETSIZE_MAX);
        m_palettes->setMinimumWidth(0);
    } else {
        m_palettes->setMinimumHeight(0);
        m_palettes->setMaximumHeight(QWIDGETSIZE_MAX);
        m_models->setFixedWidth(k_list_width);
        m_palettes->setFixedWidth(k_list_width);
    }
    body->addLayout(lists);
    // The first layout, made by build_form, has no view yet; take_form lays out again once there
    // is one.
    if (m_view != nullptr) {
        body->addWidget(m_view, 1);
    }
    outer->addLayout(body, 1);
}

// The frame reaches this through the function given to it in create_frame. The view is made once,
// so a repeated call returns the same form unchanged.
QWidget* PGBrowserWindow::take_form() {
    if (m_view == nullptr) {
        m_view = m_canvas->create_view();
        m_view->setParent(m_form);
        m_view->setObjectName("Browser Canvas");
        lay_out();
    }
    return m_form;
}

void PGBrowserWindow::close_requested() {
    if (!about_to_close()) {
        return;
    }
    order_out();
    // The frame is inside its close event: the window goes after it. The
    // frame is the context, so a window deleted before then is not touched.
    QObject* context = m_frame != nullptr ? static_cast<QObject*>(m_frame) : m_form;
    QTimer::singleShot(0, context, [this] {
        delete this;
        // The window is gone by now, so nothing below may use a member; the list is static and is
        // read after the deletion so that it holds only the remaining browsers.
        const std::vector<PGBrowserWindow_PBC*>& left = inq_open_windows();
        if (!left.empty()) {
            left.front()->make_key_and_order_to_front();
            left.front()->became_main();
            // The service went off with the last current browser.
            if (PigmoraApp_PBC* app = PigmoraApp_PBC::inq_pigmora_app()) {
                app->activate_service_if_inactive();
            }
        }
    });
}

SeqBrowserCanvas_PBC* PGBrowserWindow::inq_browser_canvas() {
    return m_canvas.get();
}

ZtBaseToolkit* PGBrowserWindow::inq_zt_toolkit() {
    return m_toolkit.get();
}

void PGBrowserWindow::fit_shown_list() {
    m_canvas->fit_to_view();
}

MFCZtWindow* PGBrowserWindow::create_frame(const char* title, const KRVRectangle& rect) {
    auto* frame = new MFCZtWindow([this]() -> QWidget* { return take_form(); }, nullptr);
    frame->Create(this, title, krv_ws_child | krv_ws_overlappedwindow | krv_ws_visible, rect);
    if (rect.is_empty()) {
        // Under the painting window, clear of the palette and reference
        // windows.
        frame->setGeometry(440, 540, 580, 200);
    }
    // From here on the destructor leaves the form to the frame, and close_requested uses the frame
    // as the context of its delayed deletion.
    m_frame = frame;
    return frame;
}

void PGBrowserWindow::clear_model_menu() {
    m_filling = true;
    // Clearing can signal a change of row, which the flag keeps from reaching model_selected.
    m_models->clear();
    m_model_index.clear();
    m_filling = false;
}

void PGBrowserWindow::add_model_menu_entry(const KRVString& name, int model) {
    m_filling = true;
    // Adding the first entry to an empty box makes it current and signals at once, before its
    // index is in the vector; the flag stops that from counting as a choice.
    m_models->addItem(QString::fromUtf8(name.c_str()));
    m_model_index.push_back(model);
    m_filling = false;
}

// Shows the row that stands for model without calling model_selected. The first match wins, and a
// model that is not listed leaves the selection as it was.
void PGBrowserWindow::set_model_menu_selection(int model) {
    for (std::size_t row = 0; row < m_model_index.size(); ++row) {
        if (m_model_index[row] == model) {
            m_filling = true;
            m_models->setCurrentIndex(static_cast<int>(row));
            m_filling = false;
            return;
        }
    }
}

void PGBrowserWindow::clear_palette_list() {
    m_filling = true;
    m_palettes->clear();
    m_palette_index.clear();
    m_filling = false;
}

void PGBrowserWindow::add_palette_list_entry(const KRVString& name, int palette) {
    m_filling = true;
    m_palettes->addItem(QString::fromUtf8(name.c_str()));
    m_palette_index.push_back(palette);
    m_filling = false;
}

void PGBrowserWindow::set_palette_list_selection(int palette) {
    for (std::size_t row = 0; row < m_palette_index.size(); ++row) {
        if (m_palette_index[row] == palette) {
            // The flag keeps this from calling palette_selected_at, so showing a selection does
            // not pick the palette again.
            m_filling = true;
            m_palettes->setCurrentRow(static_cast<int>(row));
            m_filling = false;
            return;
        }
    }
}

void PGBrowserWindow::clear_action_menus() {
    // The menus own the items made by addAction, so clearing deletes them along with their
    // connections.
    m_first_menu->clear();
    m_second_menu->clear();
}

void PGBrowserWindow::add_action_menu_entry(const KRVString& name, int action, bool second_menu) {
    const int id = id_action_first + action;
    // The id range has room for indexes 0 to 99 across both menus; index 100 would give 40300,
    // which command_pressed does not accept, so it gets no entry.
    if (id > id_action_last) {
        return;
    }
    QMenu* menu = second_menu ? m_second_menu : m_first_menu;
    QAction* item = menu->addAction(QString::fromUtf8(name.c_str()));
    item->setData(id);
    QObject::connect(item, &QAction::triggered, [this, id] { command_pressed(id); });
}

void PGBrowserWindow::set_action_menu_title(const KRVString& title) {
    m_actions_button->setText(QString::fromUtf8(title.c_str()));
}

void PGBrowserWindow::update_action_menu(bool second) {
    for (QAction* item : inq_action_menu(second)->actions()) {
        // The item's data holds its command id, so 40205 asks about action 5 of the table.
        item->setEnabled(action_enabled(item->data().toInt() - id_action_first));
    }
}

bool PGBrowserWindow::command_pressed(int id) {
    if (id >= id_action_first && id <= id_action_last) {
        // The commands bring no event of their own, so an empty one stands in; it lives only until
        // this call returns.
        const KRVEvent event;
        action_selected(id - id_action_first, &event);
        return true;
    }
    if (id >= id_orient_first && id <= id_orient_last) {
        const int orientation = id - id_orient_first;
        m_canvas->set_orientation(orientation);
        // Only orientation 1, the column, puts the lists above the canvas; row and grid keep them
        // beside it.
        change_subview_placement(orientation == 1);
        // The view keeps its size when only the cells move round.
        m_canvas->fit_to_view();
        return true;
    }
    if (id >= id_track_first && id <= id_track_last) {
        m_canvas->set_track_state(id - id_track_first);
        return true;
    }
    if (id == id_goto_current) {
        m_canvas->goto_current_frame();
        return true;
    }
    return false;
}

// An unchanged placement returns early, which spares the form a rebuilt layout, for instance when
// going from row to grid.
void PGBrowserWindow::change_subview_placement(bool above) {
    if (above == m_above) {
        return;
    }
    m_above = above;
    lay_out();
}
