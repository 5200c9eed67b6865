#include "zteditdrawui/tools/ZtDrawWindow_qt.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QWindow>
#include <cmath>
#include <vector>

#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/panelkit/KRVApp_qt.h"
#include "platform/panelkit/KRVAutoUpdate.h"
#include "platform/panelkit/KRVWindowPlacement_qt.h"
#include "platform/panelkit/KRVWindowStyle.h"
#include "platform/pgfvui/MFCZtWindow_qt.h"
#include "platform/pgfvui/ZtBaseToolkit.h"
#include "zteditdrawui/tools/ExtraDrawingMgr.h"
#include "zteditdrawui/tools/InkPrefList.h"
#include "zteditdrawui/tools/InkPrefListWin_qt.h"
#include "zteditdrawui/tools/LightboxOptionsWin_qt.h"
#include "zteditdrawui/tools/TracedLineQualityWin_qt.h"
#include "zteditdrawui/tools/ZtDrawCanvas.h"
#include "zteditdrawui/tools/ZtDrawToolkit.h"
#include "zteditdrawui/tools/ZtDrawWindowBar_qt.h"

namespace {

ZtDrawWindow* g_window = nullptr;
// The percentage the zoom box was last given, kept for the whole program.
long long g_zoom_shown = 0;

}  // namespace

ZtDrawWindow* ZtDrawWindow::inq_window() {
    if (g_window == nullptr) {
        g_window = new ZtDrawWindow();
    }
    return g_window;
}

ZtDrawWindow* ZtDrawWindow::inq_curr_window() {
    return g_window;
}

void ZtDrawWindow::delete_window() {
    delete g_window;
    g_window = nullptr;
}

ZtDrawWindow::ZtDrawWindow()
    : m_canvas(std::make_unique<ZtDrawCanvas>()),
      m_toolkit(std::make_unique<ZtDrawToolkit>()),
      m_prefs(std::make_unique<InkPrefListWin>(std::make_unique<InkPrefList>(0))) {
    m_canvas->initialize(this);
    m_toolkit->set_window(this);
    m_toolkit->set_canvas(m_canvas.get());
    set_toolkit(m_toolkit.get());
    m_toolkit->set_toolkit_enabled(false);
    ZtDrawCanvas* canvas = m_canvas.get();
    m_frame = new MFCZtWindow(
        [canvas]() -> QWidget* {
            auto* view = new GraphicCanvasView(nullptr);
            view->set_partner(canvas);
            return view;
        },
        nullptr);
    m_frame->Create(this, "Painting Window", krv_ws_child | krv_ws_overlappedwindow,
                    KRVRectangle());
    m_bar = new ZtDrawWindowBar(this);
    m_frame->set_slot_bar(0, m_bar);
    m_status = new QStatusBar();
    m_status->setSizeGripEnabled(false);
    auto* left = new QLabel();
    left->setObjectName("message");
    // What a tool or command says takes most of the line, whatever its
    // length, without the line jumping as messages come and go.
    left->setMinimumWidth(200);
    left->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_message = left;
    m_desc = new QLabel();
    m_desc->setObjectName("draw_desc");
    m_desc->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* unpainted = new QLabel("Unpainted:");
    unpainted->setFixedWidth(70);
    m_unfilled = new QLabel("0");
    m_unfilled->setObjectName("unfilled");
    m_unfilled->setFixedWidth(40);
    m_status->addWidget(left, 3);
    m_status->addWidget(m_desc, 1);
    m_status->addPermanentWidget(unpainted);
    m_status->addPermanentWidget(m_unfilled);
    m_frame->set_slot_bar(1, m_status);
    // The painting tools: their bar under the view, Fill Paint to start.
    auto* tools = static_cast<ZtDrawToolkit*>(m_toolkit.get());
    if (QToolBar* bar = tools->get_ui(canvas)) {
        m_frame->set_slot_bar(tool_bar_slot, bar);
    }
    tools->activate_default_tool();
    tools->serve_canvas(canvas);
    m_traced_qual = std::make_unique<TracedLineQualityWin>();
    m_lightbox = std::make_unique<LightboxOptionsWin>();
    m_extra = std::make_unique<ExtraDrawingMgr>(m_canvas.get(), m_lightbox.get());
    // Placed from the top-left corner of the main frame's window area, so
    // it is on screen whatever size that area has when the window is made.
    m_frame->setGeometry(436, 10, 584, 520);
    init_change_rec();
    m_canvas->set_ink_pref_view(m_prefs->inq_view());
    KRVAutoUpdate::inq_system_auto_update()->add_object_for_update(this);
}

ZtDrawWindow::~ZtDrawWindow() {
    if (g_window == this) {
        g_window = nullptr;
    }
    KRVAutoUpdate::inq_system_auto_update()->remove_object_from_update(this);
    m_canvas->set_ink_pref_view(nullptr);
    // The view and the bars go with the frame; the canvas must not point at
    // them after.
    m_canvas->set_partner(nullptr);
    if (m_bar != nullptr) {
        m_bar->forget_window();
    }
    m_bar = nullptr;
}

ZtBaseToolkit* ZtDrawWindow::inq_zt_toolkit() {
    return m_toolkit.get();
}

QString ZtDrawWindow::inq_status_draw_desc() const {
    return m_desc->text();
}

QString ZtDrawWindow::inq_status_message() const {
    return m_message->text();
}

void ZtDrawWindow::set_ui_message(const KRVString& text) {
    message_shown();
    m_message->setText(QString::fromUtf8(text.c_str()));
}

QString ZtDrawWindow::inq_status_unfilled() const {
    return m_unfilled->text();
}

void ZtDrawWindow::show_ink_display_preferences() {
    // A tool window of the main frame, as the other tool windows: kept above
    // it, the program's keys working in it, and first opened beside the
    // painting window whose layers it shows.
    if (KRVApp* app = KRVApp::inq_app()) {
        app->own_tool_window(m_prefs.get());
    }
    if (!m_prefs_placed && !m_prefs->isVisible()) {
        m_prefs_placed = true;
        if (place_ink_display_preferences()) {
            KRVWindowPlacement::show_on_screen(m_prefs.get());
            m_prefs->raise();
            return;
        }
    }
    KRVWindowPlacement::show_beside(m_prefs.get(), m_frame);
    m_prefs->raise();
}

bool ZtDrawWindow::place_ink_display_preferences() {
    QWidget* w = m_prefs.get();
    auto* main = qobject_cast<QMainWindow*>(m_frame != nullptr ? m_frame->window() : nullptr);
    if (QGuiApplication::platformName() == QStringLiteral("offscreen") || main == nullptr ||
        static_cast<QWidget*>(main) == m_frame || !m_frame->isVisible() ||
        m_frame->parentWidget() == nullptr || main->windowHandle() == nullptr ||
        main->screen() == nullptr) {
        return false;
    }
    const QRect area = main->screen()->availableGeometry();
    const auto on_screen = [](const QWidget* inside) {
        return QRect(inside->parentWidget()->mapToGlobal(inside->geometry().topLeft()),
                     inside->size());
    };
    const QRect owner = on_screen(m_frame);
    int content_top = main->geometry().top();
    if (const QWidget* menus = main->menuWidget(); menus != nullptr && menus->isVisible()) {
        content_top = menus->mapToGlobal(QPoint(0, menus->height())).y();
    }
    // Framed as the window system framed the main frame; until it has, as
    // desktops usually frame a window.
    QMargins m = main->windowHandle()->frameMargins();
    if (m.isNull()) {
        m = QMargins(4, 32, 4, 4);
    }
    w->ensurePolished();
    if (QLayout* layout = w->layout()) {
        layout->activate();
    }
    w->adjustSize();
    const QSize size = w->size().grownBy(m).boundedTo(area.size());
    // The painter picks colours in the palette window while working on a
    // reg layer, matches them in the Reference window and goes from drawing
    // to drawing in the browser: the program's windows inside the main
    // frame stay in sight, title bars included, as do the tool windows
    // already up.
    std::vector<QRect> others;
    for (const QMdiSubWindow* inside : main->findChildren<QMdiSubWindow*>()) {
        if (inside != m_frame && inside->isVisible() && inside->parentWidget() != nullptr) {
            others.push_back(on_screen(inside));
        }
    }
    for (const QWidget* top : QApplication::topLevelWidgets()) {
        if (top != w && top->isVisible() && top->windowType() == Qt::Tool) {
            others.push_back(top->frameGeometry());
        }
    }
    const QRect frame = KRVWindowPlacement::beside(size, owner, content_top, area, others);
    if (frame.size() != w->size().grownBy(m)) {
        w->resize(frame.size().shrunkBy(m));
    }
    // Qt takes the place of a window made but not yet framed as its own
    // area's: the frame is drawn around it.
    if (w->testAttribute(Qt::WA_WState_Created) && w->frameGeometry() == w->geometry()) {
        w->move(frame.topLeft() + QPoint(m.left(), m.top()));
    } else {
        w->move(frame.topLeft());
    }
    return true;
}

void ZtDrawWindow::set_ui_zoom_factor(double f) {
    if (!std::isfinite(f)) {
        return;
    }
    const long long p = std::llround(f * 100);
    if (p == g_zoom_shown) {
        return;
    }
    g_zoom_shown = p;
    if (m_bar != nullptr) {
        m_bar->set_pending_zoom(QString::number(p) + "%");
    }
}

// Both run with every idle update: an unchanged text is not set again.
void ZtDrawWindow::set_ui_draw_desc(const KRVString& description) {
    const QString text = QString::fromUtf8(description.c_str());
    if (m_desc->text() != text) {
        m_desc->setText(text);
    }
}

void ZtDrawWindow::set_ui_unfilled_areas(int n) {
    const QString text = QString::number(n);
    if (m_unfilled->text() != text) {
        m_unfilled->setText(text);
    }
}

void ZtDrawWindow::set_enable_autofill(bool on) {
    if (m_bar != nullptr) {
        m_bar->set_autofill_enabled(on);
    }
}

void ZtDrawWindow::set_enable_autofill_from_mode(bool on) {
    if (!on && m_bar != nullptr) {
        m_bar->forget_named_source();
    }
}

bool ZtDrawWindow::inq_autofill_enabled() const {
    return m_bar != nullptr && m_bar->inq_autofill_enabled();
}

void ZtDrawWindow::update() {
    ZtDrawWindow_PBC::update();
    if (m_bar != nullptr) {
        m_bar->show_pending_zoom();
    }
}

void ZtDrawWindow::became_main() {
    ZtDrawWindow_PBC::became_main();
    // The painting keys belong to the canvas, unless the click that made
    // the window current went into one of its controls (the zoom box,
    // whose arrow keys step through its zooms): the keys pressed next are
    // meant for that control.
    QWidget* has = QApplication::focusWidget();
    if (has != nullptr && m_frame != nullptr && m_frame->isAncestorOf(has)) {
        return;
    }
    if (auto* view = dynamic_cast<GraphicCanvasView*>(m_canvas->inq_partner())) {
        view->setFocus();
    }
}

void ZtDrawWindow::service_deactivated() {
    m_prefs->hide();
    ZtDrawWindow_PBC::service_deactivated();
}
