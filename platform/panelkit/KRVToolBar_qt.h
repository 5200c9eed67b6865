#pragma once
// KRVToolBar: the tool bar of a toolkit description, shown in Qt.
//
// One KRVToolBar serves every window whose toolkit has this description: a
// QToolBar cannot sit in several windows, so create_ui makes one bar per
// canvas. Each entry of the description becomes a QAction carrying its tag
// (QAction::data) and named after its command id; tool entries are
// checkable and exclusive, tag -1 makes a separator. A pressed button goes
// to the toolkit of the bar's canvas (a tool entry to activate_tool, a
// command entry to execute_command): the attached toolkit whose canvas it
// is, else the toolkit given at construction. The bars follow the toolkits' current tool, button
// states and enabled state.

#include <QObject>
#include <QPointer>
#include <QToolBar>
#include <vector>

#include "platform/panelkit/ToolkitUI.h"

class GraphicCanvas_PBC;
class QAction;
class QIcon;
class QWidget;
struct ToolkitDescription;

class KRVToolBar : public QObject, public ToolkitUI {
    Q_OBJECT

  public:
    KRVToolBar(Toolkit_PBC* toolkit, const ToolkitDescription* description,
               QWidget* parent = nullptr);
    // Detaches from the toolkits and deletes the bars it made that have no
    // parent widget.
    ~KRVToolBar() override;

    // A new bar for the canvas's window, a child of parent (or of the
    // constructor's parent); owned by its parent widget when it has one.
    QToolBar* create_ui(GraphicCanvas_PBC* canvas, QWidget* parent = nullptr);
    const ToolkitDescription* inq_description() const { return m_description; }
    int inq_num_bars() const;
    // The action of a tag on a bar, or null.
    static QAction* inq_action(QToolBar* bar, int tag);
    // Gives a button an icon on every bar, now and later.
    void set_icon(int tag, const QIcon& icon);

    void toolkit_attached(Toolkit_PBC* toolkit) override;
    void toolkit_detached(Toolkit_PBC* toolkit) override;
    void tool_changed(Toolkit_PBC* toolkit) override;
    void button_state_changed(Toolkit_PBC* toolkit, int tag) override;
    void toolkit_enabled_changed(Toolkit_PBC* toolkit) override;

  private:
    struct Bar {
        QPointer<QToolBar> bar;
        const GraphicCanvas_PBC* canvas;
    };

    Toolkit_PBC* toolkit_for(const GraphicCanvas_PBC* canvas) const;
    void refresh_bar(const Bar& bar);
    void refresh_bars_of(Toolkit_PBC* toolkit);

    Toolkit_PBC* m_toolkit;
    const ToolkitDescription* m_description;
    QPointer<QWidget> m_parent;
    std::vector<Toolkit_PBC*> m_toolkits;
    std::vector<Bar> m_bars;
    std::vector<std::pair<int, QIcon>> m_icons;
};
