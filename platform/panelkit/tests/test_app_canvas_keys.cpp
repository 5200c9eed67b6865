// Keys pressed on a canvas that its toolkit does not take go on to the
// application (its key_down, then its event sink); keys the toolkit takes
// stop at the canvas.

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <memory>
#include <vector>

#include "AppTestFixtures.h"
#include "platform/panelkit/EventSink.h"
#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/panelkit/GraphicCanvas_qt.h"
#include "platform/panelkit/KRVKeyEvent.h"
#include "platform/panelkit/Toolkit_PBC.h"
#include "platform/panelkit/tests/CanvasTestSupport.h"

using namespace apptest;

namespace {

class KeySink : public EventSink {
  public:
    bool key_down(KRVKeyEvent* event) override {
        downs.push_back(event->inq_key_code());
        return take;
    }
    bool key_up(KRVKeyEvent* event) override {
        ups.push_back(event->inq_key_code());
        return take;
    }
    std::vector<int> downs;
    std::vector<int> ups;
    bool take = true;
};

class KeyTakingToolkit : public Toolkit_PBC {
  public:
    GraphicTool* get_tool(int id) override { return new RecordingTool(id); }
};

// Whether the view accepted a key event of this type.
bool accepted(GraphicCanvasView* view, QEvent::Type type, Qt::Key key,
              Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = QString()) {
    QKeyEvent event(type, key, mods, text);
    QCoreApplication::sendEvent(view, &event);
    return event.isAccepted();
}

}  // namespace

TEST_F(AppTest, KeysTheCanvasLeavesGoToTheApplication) {
    GraphicCanvas canvas;
    std::unique_ptr<GraphicCanvasView> view(canvas.create_view());
    view->resize(120, 80);
    view->show();
    KeySink sink;
    app->set_event_sink(&sink);

    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char* text;
        int code;
    };
    const Case cases[] = {
        {Qt::Key_1, Qt::NoModifier, "1", 1},
        {Qt::Key_1, Qt::KeypadModifier, "1", KRVKeyEvent::KeyPad1},
        {Qt::Key_F5, Qt::NoModifier, "", KRVKeyEvent::KeyF1 + 4},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        EXPECT_TRUE(accepted(view.get(), QEvent::KeyPress, c.key, c.mods, text)) << c.code;
        EXPECT_TRUE(accepted(view.get(), QEvent::KeyRelease, c.key, c.mods, text)) << c.code;
    }
    EXPECT_EQ(sink.downs, (std::vector<int>{1, KRVKeyEvent::KeyPad1, KRVKeyEvent::KeyF1 + 4}));
    EXPECT_EQ(sink.ups, sink.downs);

    // Nobody takes it: the key goes on to the widgets around the canvas.
    sink.take = false;
    EXPECT_FALSE(accepted(view.get(), QEvent::KeyPress, Qt::Key_2, Qt::NoModifier, "2"));

    // A toolkit that takes the key keeps it from the application.
    KeyTakingToolkit toolkit;
    toolkit.set_canvas(&canvas);
    toolkit.activate_tool(1);
    sink.downs.clear();
    EXPECT_TRUE(accepted(view.get(), QEvent::KeyPress, Qt::Key_3, Qt::NoModifier, "3"));
    EXPECT_TRUE(sink.downs.empty());
    toolkit.set_canvas(nullptr);
    app->set_event_sink(nullptr);
}
