#include "scan/folvane/FVReplayPanel_qt.h"

#include <algorithm>

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingList.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/panelkit/KRVApp_qt.h"
#include "platform/panelkit/KRVMainFrame_qt.h"
#include "platform/panelkit/KRVWindowPlacement_qt.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "scan/folvane/FVApp_qt.h"
#include "scan/folvane/FVSeqBrowserWindow_qt.h"

namespace {

// The largest side the picture is shown at; bigger drawings are scaled
// down, keeping their shape, and further to fit a smaller panel.
constexpr int k_view_side = 480;
const QSize k_least_view(320, 240);

// The size the picture is shown at in a view of that size.
QSize shown_size(const QImage& picture, const QSize& view) {
    QSize size = picture.size();
    const QSize most = view.boundedTo(QSize(k_view_side, k_view_side));
    if (size.width() > most.width() || size.height() > most.height()) {
        size.scale(most, Qt::KeepAspectRatio);
    }
    return size;
}

}  // namespace

FVReplayPanel::FVReplayPanel() = default;

FVReplayPanel::~FVReplayPanel() {
    if (m_timer != nullptr) {
        m_timer->stop();
    }
}

void FVReplayPanel::make_window() {
    if (m_window) {
        return;
    }
    m_window = std::make_unique<QWidget>(nullptr, Qt::Tool);
    m_window->setWindowTitle(QStringLiteral("Replay"));
    m_window->setObjectName(QStringLiteral("Replay Panel"));
    auto* layout = new QVBoxLayout(m_window.get());
    m_view = new QLabel(m_window.get());
    m_view->setObjectName(QStringLiteral("picture"));
    // The panel may be made smaller than the picture (to open clear of the
    // browser); the picture is fitted to it.
    m_view->setMinimumSize(k_least_view);
    m_view->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    m_view->installEventFilter(this);
    m_view->setAlignment(Qt::AlignCenter);
    m_view->setStyleSheet(QStringLiteral("background: white;"));
    layout->addWidget(m_view, 1);
    m_caption = new QLabel(m_window.get());
    m_caption->setObjectName(QStringLiteral("caption"));
    layout->addWidget(m_caption);
    auto* controls = new QHBoxLayout;
    auto* rewind_button = new QPushButton(QStringLiteral("Rewind"), m_window.get());
    auto* step_button = new QPushButton(QStringLiteral("Step"), m_window.get());
    m_play = new QPushButton(QStringLiteral("Play"), m_window.get());
    m_play->setObjectName(QStringLiteral("play"));
    m_loop = new QCheckBox(QStringLiteral("Loop"), m_window.get());
    m_loop->setChecked(inq_loop());
    m_rate = new QSpinBox(m_window.get());
    m_rate->setRange(1, 60);
    m_rate->setValue(inq_rate());
    m_rate->setSuffix(QStringLiteral(" fps"));
    controls->addWidget(rewind_button);
    controls->addWidget(step_button);
    controls->addWidget(m_play);
    controls->addWidget(m_loop);
    controls->addWidget(m_rate);
    layout->addLayout(controls);
    m_timer = new QTimer(m_window.get());
    QObject::connect(m_timer, &QTimer::timeout, m_window.get(), [this]() {
        // A panel closed from its title bar stops playing.
        if (!m_window->isVisible() || !step()) {
            stop();
        }
    });
    QObject::connect(rewind_button, &QPushButton::clicked, m_window.get(), [this]() { rewind(); });
    QObject::connect(step_button, &QPushButton::clicked, m_window.get(), [this]() { step(); });
    QObject::connect(m_play, &QPushButton::clicked, m_window.get(),
                     [this]() { inq_playing() ? stop() : play(); });
    QObject::connect(m_loop, &QCheckBox::toggled, m_window.get(),
                     [this](bool on) { set_loop(on); });
    QObject::connect(m_rate, qOverload<int>(&QSpinBox::valueChanged), m_window.get(),
                     [this](int fps) {
                         set_rate(fps);
                         if (inq_playing()) {
                             m_timer->start(1000 / inq_rate());
                         }
                     });
    show_frame();
}

void FVReplayPanel::show() {
    PGReplayPanel_PBC::show();
    const bool first = !m_window;
    make_window();
    // A tool window of the main frame: the user clicks on in the browser
    // while it plays, and it must stay in front, the program's keys
    // working in it.
    KRVApp* app = KRVApp::inq_app();
    if (app != nullptr) {
        app->own_tool_window(m_window.get());
    }
    if (first) {
        // As large as the picture asks, then beside the browser, clear of
        // the drawings and the fields the user works in while it plays
        // (smaller where that is what it takes); later where it was left.
        if (!m_picture.isNull()) {
            m_view->setMinimumSize(shown_size(m_picture, QSize(k_view_side, k_view_side))
                                       .expandedTo(k_least_view));
            m_window->adjustSize();
            m_view->setMinimumSize(k_least_view);
            m_window->layout()->activate();
        }
        auto* fv = dynamic_cast<FVApp*>(app);
        FVSeqBrowserWindow* browser = fv != nullptr ? fv->inq_browser_window() : nullptr;
        if (browser != nullptr && app->inq_main_frame() != nullptr &&
            app->inq_main_frame()->isVisible()) {
            KRVWindowPlacement::place_clear_of(m_window.get(), app->inq_main_frame(),
                                               browser->inq_worked_areas());
        }
    }
    m_window->show();
    m_window->raise();
}

bool FVReplayPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_view && event->type() == QEvent::Resize) {
        show_picture();
    }
    return QObject::eventFilter(watched, event);
}

void FVReplayPanel::hide() {
    stop();
    PGReplayPanel_PBC::hide();
    if (m_window) {
        m_window->hide();
    }
}

void FVReplayPanel::play() {
    make_window();
    if (inq_frame() < 0) {
        return;
    }
    // Play from the start again once the end was reached.
    if (!inq_loop() && inq_frame() + 1 >= inq_drawing_list()->size()) {
        rewind();
    }
    m_timer->start(1000 / inq_rate());
    m_play->setText(QStringLiteral("Stop"));
}

void FVReplayPanel::stop() {
    if (m_timer != nullptr) {
        m_timer->stop();
        m_play->setText(QStringLiteral("Play"));
    }
}

bool FVReplayPanel::inq_playing() const {
    return m_timer != nullptr && m_timer->isActive();
}

void FVReplayPanel::frame_changed() {
    show_frame();
}

QString FVReplayPanel::inq_caption() const {
    const int frame = inq_frame();
    if (frame < 0) {
        return QStringLiteral("No drawings");
    }
    QString name;
    if (const Drawing* header = DrawingProvider::inq_header(inq_drawing_id())) {
        name = QString::fromUtf8(header->inq_name().c_str());
    }
    return QStringLiteral("%1 / %2  %3").arg(frame + 1).arg(inq_drawing_list()->size()).arg(name);
}

void FVReplayPanel::show_frame() {
    m_picture = QImage();
    if (!m_window) {
        // Nothing to show until the panel is opened.
        return;
    }
    const int id = inq_drawing_id();
    if (id >= 0) {
        // Lent only while its pixels are copied: the level stays free to
        // change between frames.
        if (Drawing* drawing = DrawingProvider::lock(id)) {
            if (const KRVPixmap* grey = drawing->inq_grey_pixmap()) {
                QImage picture(grey->inq_width(), grey->inq_height(), QImage::Format_Grayscale8);
                for (int y = 0; y < grey->inq_height(); ++y) {
                    std::copy_n(grey->inq_row_RO(y), grey->inq_width(), picture.scanLine(y));
                }
                m_picture = picture;
            }
            DrawingProvider::unlock(id);
        }
    }
    m_caption->setText(inq_caption());
    if (m_picture.isNull()) {
        m_view->setPixmap(QPixmap());
        m_view->setText(inq_frame() < 0 ? QString() : QStringLiteral("(not scanned)"));
        return;
    }
    show_picture();
}

void FVReplayPanel::show_picture() {
    if (m_view == nullptr || m_picture.isNull()) {
        return;
    }
    const QSize size = shown_size(m_picture, m_view->size());
    m_view->setPixmap(QPixmap::fromImage(
        size == m_picture.size()
            ? m_picture
            : m_picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}
