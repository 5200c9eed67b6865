/*
 * Builds tool bars from a toolkit description and keeps their buttons in step with the toolkits
 * attached. One object can serve several bars and several toolkits; toolkit_for decides which
 * toolkit a bar belongs to, from the bar's canvas. A click goes to that toolkit, and the bars are
 * then redrawn from the toolkit's own state, as they are when a toolkit reports a change. The
 * toolkit therefore holds the truth about what is selected or enabled, and the buttons only mirror
 * it.
 */
#include "platform/panelkit/KRVToolBar_qt.h"

#include <QAction>
#include <QActionGroup>
#include <QIcon>
#include <QStringList>
#include <algorithm>

#include "platform/panelkit/ToolkitDescription.h"
#include "platform/panelkit/Toolkit_PBC.h"

KRVToolBar::KRVToolBar(Toolkit_PBC* toolkit, const ToolkitDescription* description, QWidget* parent)
    : m_toolkit(toolkit), m_description(description), m_parent(parent) {
    if (m_toolkit) {
        m_toolkit->set_toolkitui(this);
    }
}

KRVToolBar::~KRVToolBar() {
    // Works on a copy, since toolkit_detached erases from m_toolkits and would upset the loop if
    // it were called during it.
    std::vector<Toolkit_PBC*> toolkits = m_toolkits;
    for (Toolkit_PBC* toolkit : toolkits) {
        // A toolkit that has since been given another user interface keeps it.
        if (toolkit->inq_toolkitui() == this) {
            toolkit->set_toolkitui(nullptr);
        }
    }
    for (const Bar& b : m_bars) {
        // A bar with a parent is deleted by that parent; only one without is deleted here.
        if (b.bar && !b.bar->parent()) {
            delete b.bar;
        }
    }
}

QToolBar* KRVToolBar::create_ui(GraphicCanvas_PBC* canvas, QWidget* parent) {
    auto* bar = new QToolBar(parent ? parent : m_parent.data());
    bar->setObjectName(
        QString::fromUtf8(m_description && m_description->name ? m_description->name : "toolbar"));
    auto* group = new QActionGroup(bar);
    group->setExclusive(true);
    if (m_description) {
        for (int i = 0; i < m_description->count; ++i) {
            const ToolkitEntry& e = m_description->entries[i];
            // The tag -1 marks a separator, so it cannot serve as the tag of a button.
            if (e.tag == -1) {
                bar->addSeparator();
                continue;
            }
            // A label of two lines is the status-bar text, then the
            // tooltip; the button shows the tooltip's one line.
            const QString label = e.label ? QString::fromUtf8(e.label) : QString::number(e.tag);
            // The split gives at least one line, so first and last are valid. "Draw a line\nLine"
            // gives the status text "Draw a line" and the button "Line"; a single line serves for
            // both.
            const QStringList lines = label.split(QLatin1Char('\n'));
            QAction* action = bar->addAction(lines.last());
            // The tag is what inq_action and refresh_bar find the button by; the object name
            // carries command_id instead.
            action->setData(e.tag);
            action->setToolTip(lines.last());
            action->setStatusTip(lines.first());
            action->setObjectName(QString::number(e.command_id));
            // Commands are checkable too, outside the tools' group, so a
            // toggle the toolkit marks selected shows pressed; the others
            // are unchecked again as soon as they have run.
            action->setCheckable(true);
            if (e.kind == ToolkitEntry::Tool) {
                group->addAction(action);
            }
            // Icons set before this bar was made are applied here. The loop runs on after a match,
            // so the icon set last for a tag wins.
            for (const auto& [tag, icon] : m_icons) {
                if (tag == e.tag) {
                    action->setIcon(icon);
                }
            }
            const int tag = e.tag;
            const bool tool = e.kind == ToolkitEntry::Tool;
            // The toolkit is looked up at each click, because toolkits may come and go during the
            // bar's life. Having this object as the context ends the connection when it is
            // destroyed.
            connect(action, &QAction::triggered, this, [this, canvas, tag, tool] {
                Toolkit_PBC* toolkit = toolkit_for(canvas);
                if (!toolkit) {
                    return;
                }
                if (tool) {
                    toolkit->activate_tool(tag);
                } else {
                    toolkit->execute_command(tag);
                }
                // A tool the toolkit could not make leaves the old one checked.
                refresh_bars_of(toolkit);
            });
        }
    }
    m_bars.push_back({bar, canvas});
    refresh_bar(m_bars.back());
    return bar;
}

int KRVToolBar::inq_num_bars() const {
    // A bar destroyed by its parent stays in m_bars as a null entry, so the size of the list would
    // count too many.
    return static_cast<int>(
        std::count_if(m_bars.begin(), m_bars.end(), [](const Bar& b) { return !b.bar.isNull(); }));
}

QAction* KRVToolBar::inq_action(QToolBar* bar, int tag) {
    if (!bar) {
        return nullptr;
    }
    for (QAction* action : bar->actions()) {
        // A separator has no data and would read as tag 0, so it is ruled out first.
        if (!action->isSeparator() && action->data().toInt() == tag) {
            return action;
        }
    }
    return nullptr;
}

void KRVToolBar::set_icon(int tag, const QIcon& icon) {
    // Kept as well as applied, so that bars created later get the icon too.
    m_icons.emplace_back(tag, icon);
    for (const Bar& b : m_bars) {
        if (QAction* action = inq_action(b.bar, tag)) {
            action->setIcon(icon);
        }
    }
}

// The toolkit working on the bar's canvas comes first, then the one given at construction if it is
// still attached, then the first attached. The answer is null when none is attached.
Toolkit_PBC* KRVToolBar::toolkit_for(const GraphicCanvas_PBC* canvas) const {
    for (Toolkit_PBC* toolkit : m_toolkits) {
        if (canvas && toolkit->inq_canvas() == canvas) {
            return toolkit;
        }
    }
    if (m_toolkit &&
        std::find(m_toolkits.begin(), m_toolkits.end(), m_toolkit) != m_toolkits.end()) {
        return m_toolkit;
    }
    return m_toolkits.empty() ? nullptr : m_toolkits.front();
}

void KRVToolBar::refresh_bar(const Bar& b) {
    if (!b.bar) {
        return;
    }
    Toolkit_PBC* toolkit = toolkit_for(b.canvas);
    // Without a toolkit the bar and its buttons are enabled and nothing is checked.
    b.bar->setEnabled(!toolkit || toolkit->inq_toolkit_enabled());
    for (QAction* action : b.bar->actions()) {
        if (action->isSeparator()) {
            continue;
        }
        int tag = action->data().toInt();
        action->setEnabled(!toolkit || toolkit->inq_button_enabled(tag));
        if (action->isCheckable()) {
            // setChecked does not emit triggered, so a refresh never runs a tool or command.
            action->setChecked(toolkit && toolkit->inq_button_selected(tag));
        }
    }
}

void KRVToolBar::refresh_bars_of(Toolkit_PBC* toolkit) {
    for (const Bar& b : m_bars) {
        if (toolkit_for(b.canvas) == toolkit) {
            refresh_bar(b);
        }
    }
}

void KRVToolBar::toolkit_attached(Toolkit_PBC* toolkit) {
    // The toolkit has to be in the list before the refresh, since toolkit_for finds only listed
    // ones. Attaching it twice adds it once.
    if (std::find(m_toolkits.begin(), m_toolkits.end(), toolkit) == m_toolkits.end()) {
        m_toolkits.push_back(toolkit);
    }
    refresh_bars_of(toolkit);
}

void KRVToolBar::toolkit_detached(Toolkit_PBC* toolkit) {
    m_toolkits.erase(std::remove(m_toolkits.begin(), m_toolkits.end(), toolkit), m_toolkits.end());
    // Forgotten here so that toolkit_for does not go on preferring a toolkit that has left.
    if (m_toolkit == toolkit) {
        m_toolkit = nullptr;
    }
}

void KRVToolBar::tool_changed(Toolkit_PBC* toolkit) {
    refresh_bars_of(toolkit);
}

void KRVToolBar::button_state_changed(Toolkit_PBC* toolkit, int) {
    refresh_bars_of(toolkit);
}

void KRVToolBar::toolkit_enabled_changed(Toolkit_PBC* toolkit) {
    refresh_bars_of(toolkit);
}
