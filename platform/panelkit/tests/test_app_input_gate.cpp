// The input gate runs before user input reaches the program: presses,
// releases, drags, keys and commands; a plain move of the pointer does not
// run it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <vector>

#include "AppTestFixtures.h"

using namespace apptest;

namespace {

// Notes, at each event the widget receives, how often the gate had run.
class GateWatchingWidget : public QWidget {
  public:
    // Only the pointer is kept, so the counter must outlive the widget.
    explicit GateWatchingWidget(const int* gate_runs) : m_runs(gate_runs) {}
    std::vector<int> seen;

  protected:
    // Notes the count on arrival, which tells a gate that ran before delivery from one that ran
    // after it. Other events take the normal path.
    bool event(QEvent* e) override {
        switch (e->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseMove:
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
                seen.push_back(*m_runs);
                return true;
            default:
                return QWidget::event(e);
        }
    }

  private:
    const int* m_runs;
};

}  // namespace

TEST_F(AppTest, TheInputGateRunsBeforePressesDragsKeysAndCommandsButNotPlainMoves) {
    int runs = 0;
    // The gate refers to a local counter, so it has to be removed before the test returns.
    KRVApp_PBC::set_input_gate([&runs] { ++runs; });
    GateWatchingWidget widget(&runs);
    const QPointF at(5, 5);
    const struct {
        const char* name;
        QEvent::Type type;
        Qt::MouseButtons buttons;
        bool gated;
    } mouse[] = {
        {"press", QEvent::MouseButtonPress, Qt::LeftButton, true},
        {"drag", QEvent::MouseMove, Qt::LeftButton, true},
        {"release", QEvent::MouseButtonRelease, Qt::NoButton, true},
        {"hover", QEvent::MouseMove, Qt::NoButton, false},
    };
    for (const auto& m : mouse) {
        const int before = runs;
        QMouseEvent event(m.type, at, at, Qt::LeftButton, m.buttons, Qt::NoModifier);
        QApplication::sendEvent(&widget, &event);
        ASSERT_FALSE(widget.seen.empty()) << m.name;
        // The widget's note is compared, not the counter itself, since the counter would also rise
        // if the gate ran too late.
        EXPECT_EQ(widget.seen.back() > before, m.gated) << m.name;
    }
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        const int before = runs;
        QKeyEvent key(type, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(&widget, &key);
        // Greater, not one more: the gate may run several times for a single input.
        EXPECT_GT(widget.seen.back(), before) << type;
    }
    const int before = runs;
    ASSERT_TRUE(harness->choose_menu_item(id_new));
    EXPECT_GT(runs, before);

    // An empty function takes the gate away. After that, both input and a direct call leave the
    // counter alone.
    KRVApp_PBC::set_input_gate({});
    const int after = runs;
    QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&widget, &press);
    KRVApp_PBC::run_input_gate();
    EXPECT_EQ(runs, after);
}
