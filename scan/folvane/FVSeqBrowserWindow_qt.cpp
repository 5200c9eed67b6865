/*
 * Builds the browser's frame (two toolbars, the thumbnail canvas and the info form) and keeps it
 * in step with the application's drawing list. Selection travels both ways: clicks, keys and
 * step() carry the canvas's selection to the application through take_canvas_selection, and
 * refresh() puts the application's selection back on the canvas. refresh() compares the list with
 * a snapshot kept from its last run, to choose between a new layout and redrawing single cells.
 * Toolbar buttons all end in command_pressed, which finds the mode actions again by the object
 * names create_frame gave them.
 */
#include "scan/folvane/FVSeqBrowserWindow_qt.h"

#include <QAction>
#include <QActionGroup>
#include <QBoxLayout>
#include <QLineEdit>
#include <QToolBar>
#include <QWidget>

#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingList.h"
#include "platform/drawstore/ztstore/DrawingListUtils.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/drawstore/ztstore/ZtfcRectFromDrawing.h"
#include "platform/krvlib/BoundingBox.h"
#include "platform/krvlib/KRVFile.h"
#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/panelkit/GraphicCanvas_qt.h"
#include "platform/panelkit/KRVWindowStyle.h"
#include "platform/pgfvui/DisplaySeqDraw.h"
#include "platform/pgfvui/MFCZtWindow_qt.h"
#include "platform/pgfvui/SeqBrowserCanvas_qt.h"
#include "platform/pgfvui/ZtCanvasMode.h"
#include "platform/pgfvui/ZtCanvas_PBC.h"
#include "scan/folvane/FVApp_PBC.h"
#include "scan/folvane/FVBrowserInfoForm_qt.h"
#include "scan/folvane/FVSeqBrowserToolkit.h"

namespace {

QString to_q(const KRVString& s) {
    return QString::fromUtf8(s.c_str());
}

}  // namespace

FVSeqBrowserWindow::FVSeqBrowserWindow(FVApp_PBC& app)
    : m_app(app), m_canvas(std::make_unique<SeqBrowserCanvas>()) {
    // The callback captures this window, so the toolkit must not be used after the window is gone;
    // the window owns it through m_toolkit. The kind crosses as a plain int and is compared with
    // the enum again in take_canvas_selection.
    m_toolkit = std::make_unique<FVSeqBrowserToolkit>(
        [this](FVSeqBrowserToolkit::Kind kind) { take_canvas_selection(static_cast<int>(kind)); },
        &app);
    m_canvas->initialize(this);
    m_toolkit->set_window(this);
    m_toolkit->set_canvas(m_canvas.get());
    set_toolkit(m_toolkit.get());
    common_init();
}

FVSeqBrowserWindow::~FVSeqBrowserWindow() {
    m_canvas->close();
    // The view goes with the frame; the canvas must not point at it after.
    m_canvas->set_partner(nullptr);
}

SeqBrowserCanvas_PBC* FVSeqBrowserWindow::inq_browser_canvas() {
    return m_canvas.get();
}

ZtBaseToolkit* FVSeqBrowserWindow::inq_zt_toolkit() {
    return m_toolkit.get();
}

// The client is built by a callback handed to the frame, and that callback also sets m_body and
// m_form. Until it has run, both are unset, which is why refresh() and change_subview_placement()
// test them for null.
MFCZtWindow* FVSeqBrowserWindow::create_frame(QWidget* parent) {
    auto make_client = [this]() -> QWidget* {
        auto* client = new QWidget;
        auto* outer = new QVBoxLayout(client);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->setSpacing(0);
        auto* bar = new QToolBar(QStringLiteral("Display Orientation"), client);
        bar->setObjectName(QStringLiteral("IDR_FVBROWSER_ORIENT_TOOLBAR"));
        const std::pair<int, const char*> buttons[] = {
            {2032, "Grid"}, {2031, "Column"}, {2030, "Row"}, {0, nullptr}, {2093, "Current"}};
        for (const auto& [id, text] : buttons) {
            // A null text marks a separator; its id 0 is never used as a command.
            if (text == nullptr) {
                bar->addSeparator();
                continue;
            }
            QAction* action = bar->addAction(QString::fromLatin1(text));
            action->setObjectName(QString::number(id));
            // A C++17 lambda may not capture a structured binding, so the id is copied to an
            // ordinary variable first.
            const int command = id;
            QObject::connect(action, &QAction::triggered, client,
                             [this, command]() { command_pressed(command); });
        }
        outer->addWidget(bar);
        auto* modes = new QToolBar(QStringLiteral("Display Mode"), client);
        modes->setObjectName(QString::number(inq_modebar_id()));
        // A QActionGroup is exclusive by default: checking one mode unchecks the other, here and
        // in command_pressed.
        auto* group = new QActionGroup(modes);
        for (int id : {id_mode_draft, id_mode_line_test}) {
            const std::string text = inq_mode_command_text(id).str();
            // The text holds the status tip, a line break, then the short name: the draft entry
            // gives "Change to draft display mode" and "Draft mode". With no line break, find
            // returns npos and cut + 1 wraps to 0, so both parts are the whole text.
            const std::size_t cut = text.find('\n');
            QAction* action = modes->addAction(QString::fromStdString(text.substr(cut + 1)));
            action->setObjectName(QString::number(id));
            action->setStatusTip(QString::fromStdString(text.substr(0, cut)));
            action->setToolTip(QString::fromStdString(text.substr(cut + 1)));
            action->setCheckable(true);
            action->setChecked(id == id_mode_draft);
            group->addAction(action);
            QObject::connect(action, &QAction::triggered, client,
                             [this, id]() { command_pressed(id); });
        }
        outer->addWidget(modes);
        auto* body = new QWidget(client);
        m_body = new QBoxLayout(QBoxLayout::LeftToRight, body);
        m_body->setContentsMargins(0, 0, 0, 0);
        GraphicCanvasView* view = m_canvas->create_view(body);
        view->setObjectName(QStringLiteral("Browser Canvas"));
        m_body->addWidget(view, 1);
        m_form = new FVBrowserInfoForm(
            [this](const QString& name) {
                m_app.move_selection_to_name(KRVString(name.toUtf8().toStdString()));
            },
            body);
        m_body->addWidget(m_form, 0);
        // The browser's keys (Insert, Delete, the arrows) work on the
        // thumbnails: once a typed name is handed over the keyboard goes
        // back to them, and it starts there.
        QObject::connect(m_form->inq_field(2214), &QLineEdit::returnPressed, view,
                         [view]() { view->setFocus(Qt::OtherFocusReason); });
        client->setFocusProxy(view);
        outer->addWidget(body, 1);
        return client;
    };
    auto* frame = new MFCZtWindow(make_client, parent);
    frame->Create(this, "Browser", krv_ws_child | krv_ws_overlappedwindow | krv_ws_visible,
                  KRVRectangle(), parent);
    // Wide enough for a row of thumbnails beside the form.
    frame->resize(900, 420);
    m_frame = frame;
    refresh();
    return frame;
}

void FVSeqBrowserWindow::refresh() {
    // A call that comes in while a refresh is running is dropped, not queued. The flag is cleared
    // only on the last line, so an early return added in between would block every later refresh.
    if (m_refreshing) {
        return;
    }
    m_refreshing = true;
    DrawingList* list = m_app.inq_drawings();
    std::vector<Shown> shown;
    for (int pos = 0; list != nullptr && pos < list->size(); ++pos) {
        // The snapshot holds what a cell's look depends on. A drawing without a header counts as
        // modification 0 with an empty name, so a header that turns up later with other values
        // shows as a change.
        const int id = list->inq_id(pos);
        const Drawing* header = DrawingProvider::inq_header(id);
        shown.push_back({id, header != nullptr ? header->inq_modification_count() : 0U,
                         header != nullptr ? header->inq_name().str() : std::string(),
                         DrawingListUtils::inq_process_status(list, pos)});
    }
    const KRVRectangle extent =
        list != nullptr ? DrawingListUtils::inq_union_rectangle(list, inq_ztfc_rect_from_drawing)
                        : KRVRectangle();
    // m_shown_once forces a layout on the first run, when an empty list would otherwise match the
    // empty snapshot. Ids are compared position by position, so the same drawings in another order
    // also cause a new layout.
    bool same_drawings = m_shown_once && shown.size() == m_shown.size() && extent == m_shown_extent;
    for (std::size_t i = 0; same_drawings && i < shown.size(); ++i) {
        same_drawings = shown[i].id == m_shown[i].id;
    }
    if (!same_drawings) {
        // Other drawings, or drawings that take more or less of the field:
        // the whole browser is laid out again.
        show_list(list, m_canvas->inq_display_mode());
    } else {
        // Only the cells whose drawing was replaced, rescanned or renamed
        // are drawn again.
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const Shown& was = m_shown[i];
            const Shown& now = shown[i];
            const int pos = static_cast<int>(i);
            if (now.content != was.content || now.status != was.status) {
                // What already waits to be redrawn is noted before the cell is reset and asked for
                // again afterwards, so that the reset cannot lose it. When two cells changed, the
                // second pass carries forward the area left pending by the first.
                const BoundingBox pending = m_canvas->inq_redraw_area();
                const bool all = m_canvas->inq_redraw_all_pending();
                m_canvas->reset_after_replace(pos);
                if (all) {
                    m_canvas->need_redraw();
                } else if (!pending.is_empty()) {
                    m_canvas->need_redraw(pending);
                }
            } else if (now.name != was.name) {
                // Reached only when content and status are unchanged; a drawing both rescanned and
                // renamed goes through the reset above instead.
                if (DisplaySeqDraw* thumb = m_canvas->inq_thumbnail(pos)) {
                    thumb->file_name_changed();
                }
                m_canvas->need_redraw(m_canvas->inq_cell(pos));
            }
        }
    }
    m_shown = std::move(shown);
    m_shown_extent = extent;
    m_shown_once = true;
    int start = m_app.inq_selection_start();
    int end = m_app.inq_selection_end();
    int shown_start = -1;
    int shown_end = -1;
    m_canvas->inq_sel(&shown_start, &shown_end);
    if (m_canvas->inq_pushing()) {
        // A click or key just moved the canvas's selection and the change of
        // drawing (an automatic save) brought us here before the toolkit
        // could hand it to the application: the canvas's is the new one,
        // and putting the application's old one back would undo the click.
        start = shown_start;
        end = shown_end;
    } else if (start < end && (start != shown_start || end != shown_end)) {
        // An empty application selection (start equal to end) is not put on the canvas, which then
        // keeps its own.
        m_canvas->set_sel(start, end);
    }
    // The marks say whether the pictures or the names are selected.
    m_canvas->set_sel_kind(m_app.inq_images_selected(), m_app.inq_names_selected());
    if (m_form != nullptr) {
        m_form->set_counts(m_canvas->inq_num_frames(), m_canvas->inq_num_unscanned(),
                           m_canvas->inq_num_processed(), m_canvas->inq_num_painted(),
                           m_canvas->inq_num_damaged());
        const Drawing* header =
            list != nullptr ? DrawingProvider::inq_header(list->inq_id(start)) : nullptr;
        m_form->set_draw_desc(header != nullptr ? to_q(header->inq_name()) : QString());
        // Moving needs an editable list and a non-empty selection of pictures alone; with names
        // selected as well it stays disabled.
        m_form->set_move_enabled(list != nullptr && list->inq_is_editable() && start < end &&
                                 m_app.inq_images_selected() && !m_app.inq_names_selected());
    }
    KRVString title("Drawing Browser  -  ");
    if (KRVFile* document = m_app.inq_document()) {
        title += document->inq_string_value("Name") + "  -  " + document->inq_local_path();
    }
    set_title(title);
    // The title's unsaved mark follows the level's name and drawings.
    set_document_edited(m_app.inq_document_changed());
    m_refreshing = false;
}

// Hands the canvas's selection to the application. A negative start means the canvas has none, and
// the application's is then left as it was.
void FVSeqBrowserWindow::take_canvas_selection(int kind) {
    int start = -1;
    int end = -1;
    m_canvas->inq_sel(&start, &end);
    if (start < 0) {
        return;
    }
    // The kind goes first, so that it is already right when set_selection delivers the new range.
    // Kind::same matches neither branch and keeps the application's present kind.
    if (kind == static_cast<int>(FVSeqBrowserToolkit::Kind::images)) {
        m_app.set_selection_kind(true, false);
    } else if (kind == static_cast<int>(FVSeqBrowserToolkit::Kind::names)) {
        m_app.set_selection_kind(false, true);
    }
    m_app.set_selection(start, end);
}

// Goes through the same path as a key press, with Kind::same, so that stepping while names are
// selected keeps names selected.
void FVSeqBrowserWindow::step(bool forward) {
    if (forward) {
        m_canvas->f_forward();
    } else {
        m_canvas->f_backward();
    }
    m_canvas->goto_current_frame();
    take_canvas_selection(static_cast<int>(FVSeqBrowserToolkit::Kind::same));
}

void FVSeqBrowserWindow::change_subview_placement(bool below) {
    m_form_below = below;
    if (m_body != nullptr) {
        // Only the direction of the box layout changes. The view was added before the form, so the
        // form ends up to its right or beneath it.
        m_body->setDirection(below ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    }
}

// Returns true when the id was one of the browser's own commands, and false to tell the caller
// that nothing was done.
bool FVSeqBrowserWindow::command_pressed(int id) {
    if (id >= id_orient_first && id <= id_orient_last) {
        // The offset from the first id is the orientation itself: 0 a row, 1 a column, anything
        // else the grid, as fit_shown_list reads it.
        const int orientation = id - id_orient_first;
        m_canvas->set_orientation(orientation);
        // A column of drawings leaves the width to the form below it.
        change_subview_placement(orientation == 1);
        return true;
    }
    if (id >= id_track_first && id <= id_track_last) {
        m_canvas->set_track_state(id - id_track_first);
        return true;
    }
    if (id == id_mode_draft || id == id_mode_line_test) {
        m_canvas->set_display_mode(id == id_mode_draft ? ZtCanvasMode::draft
                                                       : ZtCanvasMode::line_test);
        m_canvas->need_redraw();
        if (m_frame != nullptr) {
            // The command may not have come from the button, so the button is brought in line
            // here. setChecked does not emit triggered, so this does not call command_pressed
            // again.
            if (auto* action = m_frame->findChild<QAction*>(QString::number(id))) {
                action->setChecked(true);
            }
        }
        return true;
    }
    if (id == id_goto_current) {
        m_canvas->goto_current_frame();
        return true;
    }
    return false;
}

void FVSeqBrowserWindow::close_requested() {}

// Zooms out in halves from 1 until a cell fits across the layout, then places the top left of the
// drawings in the view. It never enlarges beyond 1, and does nothing without thumbnails or while
// the view has no size.
void FVSeqBrowserWindow::fit_shown_list() {
    SeqBrowserCanvas_PBC* b = m_canvas.get();
    const KRVRectangle screen = b->inq_s_area();
    if (b->inq_num_thumbnails() == 0 || !(screen.inq_width() > 0) || !(screen.inq_height() > 0)) {
        return;
    }
    // Fitting the whole level into the view would make every scan that
    // lengthens the row shrink all the thumbnails: only the width across
    // the layout counts.
    double fit = 0;
    // A row is limited by the view's height, a column by its width, and a grid by its width shared
    // among its columns.
    switch (b->inq_orientation()) {
        case 0:
            fit = screen.inq_height() / SeqBrowserCanvas_PBC::cell_height;
            break;
        case 1:
            fit = screen.inq_width() / SeqBrowserCanvas_PBC::cell_width;
            break;
        default:
            fit = screen.inq_width() / (SeqBrowserCanvas_PBC::cell_width * b->inq_grid_columns());
            break;
    }
    double zoom = 1.0;
    // With a fit of 0.3 the zoom goes 1, 0.5, 0.25 and stops, if the limit allows 0.25. Where the
    // next half would pass ZTCAN_MAX_ZOOM_OUT the loop ends early, and the cells stay larger than
    // the fit.
    while (zoom > fit && zoom / 2 >= ZTCAN_MAX_ZOOM_OUT) {
        zoom /= 2;
    }
    const KRVRectangle frame = b->inq_frame();
    // Dividing by the zoom turns the screen height into canvas units: with the frame's top at 0, a
    // view 300 high and zoom 0.5, the second argument is -600. The zoom must therefore be final
    // before this line.
    b->set_zoom(frame.inq_left(), frame.inq_top() - screen.inq_height() / zoom, zoom, false);
    const int start = m_app.inq_selection_start();
    const int end = m_app.inq_selection_end();
    // An empty selection is a place between drawings, so the drawing before it is shown: start and
    // end both 5 show cell 4.
    b->show_cell(start < end ? start : start - 1);
    b->need_redraw();
}

KRVString FVSeqBrowserWindow::inq_mode_command_text(int id) {
    static const char* const texts[] = {
        "Change to paint display mode\nPaint mode",
        "Change to ink display mode\nInk mode",
        "Change to see-thru display mode\nSee-thru mode",
        "Change to fix display mode\nFix mode",
        "Change to draft display mode\nDraft mode",
        "Change to check display mode\nCheck mode",
        "Change to track display mode\nTrack mode",
        "Change to final display mode\nFinal mode",
        "Change to line test display mode\nLine test mode",
    };
    // The table is indexed by id - 40050, so its order must follow the ids: 40054 gives entry 4,
    // the draft text. These bounds match its nine entries and must change along with it; other ids
    // give an empty string.
    if (id < 40050 || id > 40058) {
        return KRVString();
    }
    return KRVString(texts[id - 40050]);
}

// Returns, in screen coordinates, the areas another window should leave free; the replay panel
// places itself by them when first shown. The first is one rectangle around all visible cells,
// left out if none is visible, and the last is the form's fields. The result is empty while the
// frame is hidden.
std::vector<QRect> FVSeqBrowserWindow::inq_worked_areas() const {
    std::vector<QRect> areas;
    GraphicCanvasView* view = m_canvas->inq_view();
    if (m_frame == nullptr || !m_frame->isVisible() || view == nullptr) {
        return areas;
    }
    const QRect shown = view->viewport()->rect();
    QRect drawings;
    const int count = m_app.inq_drawings() != nullptr ? m_app.inq_drawings()->size() : 0;
    for (int i = 0; i < count; ++i) {
        const KRVRectangle cell = m_canvas->inq_cell(i);
        const QPointF a = view->canvas2widget(cell.inq_origin());
        const QPointF b =
            view->canvas2widget(cell.inq_origin() + Vector2(cell.inq_width(), cell.inq_height()));
        // The two corners may come out in either vertical order, hence normalized(). Each cell is
        // clipped to the viewport before it is joined, as & binds tighter than |=, so cells
        // scrolled out of sight add nothing.
        drawings |= QRectF(a, b).normalized().toAlignedRect() & shown;
    }
    if (!drawings.isEmpty()) {
        areas.emplace_back(view->viewport()->mapToGlobal(drawings.topLeft()), drawings.size());
    }
    const QRect fields = m_form->inq_fields_area();
    areas.emplace_back(m_form->mapToGlobal(fields.topLeft()), fields.size());
    return areas;
}

// Gives a null image until create_frame has made the canvas's view.
QImage FVSeqBrowserWindow::grab_canvas() {
    if (!m_canvas->inq_view()) {
        return QImage();
    }
    return GraphicCanvas::render_visible(m_canvas.get());
}
