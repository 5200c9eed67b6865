#include "compositor/ui/RepositoryWindow.h"

#include <QString>
#include <QTabBar>
#include <algorithm>
#include <cmath>

#include "compositor/core/CNodeCatagory.h"
#include "compositor/core/CNodeDescriptor.h"
#include "compositor/core/CNodeRepository.h"
#include "compositor/core/MacroStandInCNode.h"
#include "compositor/core/StandInCNode.h"
#include "compositor/ui/DisplayCNode.h"
#include "compositor/ui/MacroLibrary.h"
#include "compositor/ui/NodeDragSourceTool_qt.h"
#include "compositor/ui/NodePanelFrame_qt.h"
#include "platform/krvlib/ClassManager.h"
#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "platform/panelkit/KRVWindowStyle.h"
#include "platform/panelkit/Toolkit_PBC.h"

namespace {

// The panel's toolkit: its only tool, for any id, drags entries away.
class NodePanelToolkit : public Toolkit_PBC {
  public:
    explicit NodePanelToolkit(RepositoryWindow* panel) : m_panel(panel) {}
    GraphicTool* get_tool(int id) override {
        // Looked up on each call, because the frame may have been replaced or be gone.
        NodePanelFrame* frame = m_panel->inq_panel_frame();
        return new NodeDragSourceTool(id, this, frame != nullptr ? frame->inq_view() : nullptr);
    }

  private:
    RepositoryWindow* m_panel;
};

// The panel's canvas: a change of its size (the frame's, or the view's when
// its scroll bar comes or goes) lays the entries out again, with the top row
// in view.
class NodePanelCanvas : public GraphicCanvas_PBC {
  public:
    explicit NodePanelCanvas(RepositoryWindow* panel) : m_panel(panel) {}
    void after_resize() override {
        // Laying out may bring the scroll bar, and with it another resize.
        if (m_arranging) {
            return;
        }
        m_arranging = true;
        m_panel->arrange_nodes();
        m_arranging = false;
    }

  private:
    RepositoryWindow* m_panel;
    bool m_arranging = false;
};

// Returns a reference to the pointer, so that callers can set or clear the single panel through
// it.
RepositoryWindow*& the_panel() {
    static RepositoryWindow* panel = nullptr;
    return panel;
}

}  // namespace

// The canvas exists before the frame, which is handed a pointer to it, and the frame before
// set_up(), which looks up tabs in it.
RepositoryWindow::RepositoryWindow() : m_canvas(std::make_unique<NodePanelCanvas>(this)) {
    make_frame();
    set_up();
}

void RepositoryWindow::insert_entry(StandInCNode* entry) {
    const KRVString name = entry->inq_displayed_type_name();
    auto at = m_entries.begin();
    while (at != m_entries.end() &&
           (*at)->inq_displayed_type_name().alphabetic_ordering(name) <= 0) {
        ++at;
    }
    m_entries.insert(at, entry);
}

// Folder names are collected before the tabs are made from them, and the tabs exist before the
// entries, since each entry stores the index find_tab() returns.
void RepositoryWindow::set_up() {
    m_toolkit = std::make_unique<NodePanelToolkit>(this);
    m_toolkit->set_canvas(m_canvas.get());
    m_canvas->set_toolkit(m_toolkit.get());
    m_toolkit->set_current_tool(0);

    MacroLibrary* library = MacroLibrary::create();
    for (int i = 0; i < library->inq_folder_count(); ++i) {
        m_macro_folders.push_back(library->inq_folder_name(i));
    }
    add_tabs();
    if (CNodeRepository* repository = CNodeRepository::inq_repository()) {
        for (KRVObject* o : repository->inq_descriptors()) {
            auto* desc = dynamic_cast<CNodeDescriptor*>(o);
            if (desc == nullptr || desc->inq_is_hidden()) {
                continue;
            }
            auto* entry = new StandInCNode(desc);
            entry->init();
            // A category without a tab gives -1; such an entry shows only when no tab is current.
            entry->set_tab(find_tab(CNodeCatagory::find_name(desc->inq_catagory_type())));
            insert_entry(entry);
        }
    }
    auto* macro_desc = dynamic_cast<CNodeDescriptor*>(
        ClassManager::inq_main()->find_cd_for("CNodeUniversalMacro"));
    // Without a descriptor for the macro class the macro entries are left out, though their folder
    // tabs remain.
    if (macro_desc != nullptr) {
        for (int i = 0; i < library->inq_folder_count(); ++i) {
            const int tab = find_tab(library->inq_folder_name(i));
            for (const KRVString& path : library->inq_folder_macros(i)) {
                auto* entry = new MacroStandInCNode(macro_desc, path);
                entry->init();
                entry->set_tab(tab);
                insert_entry(entry);
            }
        }
    }
    build_displays();
}

// Every frame gets the tabs: a frame made again after the main frame took
// the previous one down shows the same tabs, so the entries' tab indices
// stay right.
void RepositoryWindow::add_tabs() {
    if (m_frame == nullptr) {
        return;
    }
    if (const KRVLinkedList* categories = CNodeCatagory::inq_node_catagories()) {
        for (KRVObject* o : *categories) {
            add_tab(static_cast<CNodeCatagory*>(o)->inq_name());
        }
    }
    // A folder named like a category adds no second tab, so its macros share the category's.
    for (const KRVString& folder : m_macro_folders) {
        add_tab(folder);
    }
    if (QTabBar* tabs = m_frame->inq_tabs()) {
        // Connected after the tabs are in, because QTabBar makes the first added tab current and
        // signals it, which would set off a rebuild too early.
        QObject::connect(tabs, &QTabBar::currentChanged, [this](int) { rebuild(); });
    }
    // A panel not yet on screen opens wide enough to show every tab: the
    // last ones ("Image" among them) would otherwise hide behind arrows.
    if (!m_frame->isVisible() && m_frame->width() < m_frame->inq_width_for_tabs()) {
        m_frame->resize(m_frame->inq_width_for_tabs(), m_frame->height());
    }
}

int RepositoryWindow::inq_width_for_tabs() const {
    return m_frame != nullptr ? m_frame->inq_width_for_tabs() : 0;
}

// The count is reset here because build_displays() only adds to it; the entries themselves are
// kept.
void RepositoryWindow::rebuild() {
    m_canvas->remove_all_graphics();
    m_shown = 0;
    build_displays();
}

// Shows every entry when there is no current tab, otherwise only those with a matching index. All
// cells share one size, taken from the widest and the tallest entry shown, so switching tabs may
// change the grid.
void RepositoryWindow::build_displays() {
    m_cell_width = 0.0;
    m_cell_height = 0.0;
    const int tab = current_tab();
    for (StandInCNode* entry : m_entries) {
        if (tab >= 0 && entry->inq_tab() != tab) {
            continue;
        }
        if (entry->inq_tab() < 0 && tab >= 0) {
            continue;
        }
        auto* display = new DisplayCNode(entry, nullptr);
        m_canvas->add_graphic(display);
        display->set_bounds();
        ++m_shown;
        m_cell_width = std::max(m_cell_width, entry->inq_width());
        m_cell_height = std::max(m_cell_height, entry->inq_height());
    }
    // A gap of 10 is added each way, and room for two channel bands in height: a widest entry of
    // 80 gives cells 90 wide.
    m_cell_height += 10.0;
    if (!m_entries.empty()) {
        m_cell_height += 2.0 * CNode::inq_channel_height();
    }
    m_cell_width += 10.0;
    arrange_nodes();
}

NodePanelFrame* RepositoryWindow::inq_panel_frame() const {
    return m_frame;
}

void RepositoryWindow::make_frame() {
    m_frame = new NodePanelFrame(this, m_canvas.get());
    // The frame can be destroyed from outside the panel; clearing the pointer lets the null checks
    // elsewhere notice it.
    QObject::connect(m_frame, &QObject::destroyed, [this] { m_frame = nullptr; });
    m_frame->Create(this, "Node Panel", krv_ws_child | krv_ws_overlappedwindow, KRVRectangle());
}

RepositoryWindow::~RepositoryWindow() {
    // The displays refer to the entries, so they leave the canvas before the entries are deleted.
    m_canvas->set_toolkit(nullptr);
    m_canvas->remove_all_graphics();
    for (StandInCNode* entry : m_entries) {
        delete entry;
    }
    // The view goes with the frame, before the canvas it shows.
    set_frame_widget(nullptr);
    m_frame = nullptr;
    // Keeps the shared pointer from dangling when the panel is deleted by some way other than
    // discard().
    if (the_panel() == this) {
        the_panel() = nullptr;
    }
}

RepositoryWindow* RepositoryWindow::inq_repository_window() {
    if (the_panel() == nullptr) {
        the_panel() = new RepositoryWindow();
    } else if (the_panel()->m_frame == nullptr) {
        the_panel()->make_frame();
        the_panel()->add_tabs();
        the_panel()->rebuild();
    }
    return the_panel();
}

void RepositoryWindow::discard() {
    delete the_panel();
    the_panel() = nullptr;
}

bool RepositoryWindow::inq_exists() {
    return the_panel() != nullptr;
}

// Fills the grid row by row from the top, which is the highest r because y grows upwards. With an
// area 300 wide and cells of 90 there are 3 columns; 7 displays then need (7 + 2) / 3 = 3 rows,
// and the first is centred at 0.5 cells across and 2.5 cells up.
void RepositoryWindow::arrange_nodes() {
    if (m_cell_width <= 0.0 || m_cell_height <= 0.0) {
        return;
    }
    const KRVRectangle area = m_canvas->inq_area();
    const int columns = std::max(1, static_cast<int>(std::floor(area.inq_width() / m_cell_width)));
    const int rows = std::max(1, (m_shown + columns - 1) / columns);
    int r = rows - 1;
    int c = 0;
    for (DisplayGraphic* g = m_canvas->inq_first_graphic(); g != nullptr; g = g->inq_next()) {
        auto* display = dynamic_cast<DisplayCNode*>(g);
        if (display == nullptr) {
            continue;
        }
        display->inq_node()->set_position(
            Vector2((c + 0.5) * m_cell_width, (r + 0.5) * m_cell_height));
        // The display takes over the position just given to its node, and only then are its bounds
        // worked out.
        display->copy_node_position();
        display->set_bounds();
        if (++c == columns) {
            c = 0;
            --r;
        }
    }
    // Puts the top row at the top of the view: 3 rows of 50 in an area 120 high give an offset of
    // 30. When the rows do not fill the area the offset is negative, and the space is left below
    // them.
    m_canvas->set_zoom_xy(0, rows * m_cell_height - area.inq_height());
    m_canvas->need_redraw();
}

// Tab texts are shown with "&" marking a shortcut, so a literal "&" is
// written "&&" there.
void RepositoryWindow::add_tab(const KRVString& name) {
    QTabBar* tabs = m_frame != nullptr ? m_frame->inq_tabs() : nullptr;
    // Repeated names are dropped here, so each name has one tab and find_tab() has a single
    // answer.
    if (tabs == nullptr || name.is_null() || find_tab(name) >= 0) {
        return;
    }
    QString text = QString::fromUtf8(name.c_str());
    text.replace(QStringLiteral("&"), QStringLiteral("&&"));
    tabs->addTab(text);
}

// Returns -1 when there is no frame, no tab bar or no such tab.
int RepositoryWindow::find_tab(const KRVString& name) const {
    QTabBar* tabs = m_frame != nullptr ? m_frame->inq_tabs() : nullptr;
    if (tabs == nullptr) {
        return -1;
    }
    const QString wanted = QString::fromUtf8(name.c_str());
    for (int i = 0; i < tabs->count(); ++i) {
        // Undoes the doubling done in add_tab(), so "A && B" on the tab matches the name "A & B".
        // The text is cut to 255 characters before that.
        QString text = tabs->tabText(i).left(255);
        text.replace(QStringLiteral("&&"), QStringLiteral("&"));
        if (text == wanted) {
            return i;
        }
    }
    return -1;
}

// With no frame, or a tab bar with no tabs, this is -1, which build_displays() takes as showing
// everything.
int RepositoryWindow::current_tab() const {
    QTabBar* tabs = m_frame != nullptr ? m_frame->inq_tabs() : nullptr;
    return tabs != nullptr ? tabs->currentIndex() : -1;
}
