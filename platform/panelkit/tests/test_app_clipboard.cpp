// The copy-and-paste clipboard and drag-and-drop payloads.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>
#include <memory>

#include "AppTestFixtures.h"
#include "platform/panelkit/KRVClipboard.h"
#include "platform/panelkit/KRVDragPayload.h"
#include "platform/panelkit/KRVDragSource_qt.h"
#include "platform/panelkit/KRVDropHandler.h"
#include "platform/panelkit/KRVDropTarget_qt.h"
#include "platform/panelkit/KRVQtClipboard_qt.h"

using namespace apptest;

namespace {

using Bytes = KRVClipboard::Bytes;

// Adds no terminating zero, which the payload cases below depend on.
Bytes bytes_of(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

// Takes one format and keeps the last drop for the test to look at. It answers true even when the
// payload is not valid text, so a test has to check ok as well as drops.
class NodeDropHandler : public KRVDropHandler {
  public:
    bool accepts_format(const KRVString& format) const override {
        return format == "KRV Orvane node";
    }
    bool drop(const KRVDragPayload& payload, const Vector2& point) override {
        KRVString text;
        ok = payload.as_text(text);
        dropped = text;
        at = point;
        ++drops;
        return true;
    }
    KRVString dropped;
    Vector2 at;
    bool ok = false;
    int drops = 0;
};

}  // namespace

// The cases fix the naming rule: letters become lower case, each run of other characters becomes
// one hyphen, and none is left at either end. A name with nothing usable in it becomes "unnamed".
TEST(ClipboardTest, MimeTypesAreNamedAfterTheFormatNames) {
    struct Case {
        const char* format;
        const char* mime;
    };
    for (const Case& c :
         {Case{"KRV Orvane node", "application/x-krv-orvane-node"},
          Case{"KRV Drawings", "application/x-krv-drawings"},
          Case{"  Key--Bundle 2 ", "application/x-key-bundle-2"}, Case{"", "application/x-unnamed"},
          Case{"../etc/passwd", "application/x-etc-passwd"}}) {
        EXPECT_EQ(KRVClipboard::mime_type_for(c.format), c.mime) << c.format;
    }
}

TEST(ClipboardTest, ContentsChangeAtCloseAndReplaceEverythingBefore) {
    KRVClipboard& clip = *KRVClipboard::inq_copy_paste_clipboard();
    ASSERT_TRUE(clip.open());
    // A second open is refused until the first is closed.
    EXPECT_FALSE(clip.open());
    EXPECT_FALSE(clip.insert(bytes_of("no type declared")));
    // A declared type applies to the insert after it, so one session can publish several blocks
    // under different names.
    clip.declare_type("KRV Drawings");
    ASSERT_TRUE(clip.insert(bytes_of("one")));
    clip.declare_type("KRV Orvane node");
    ASSERT_TRUE(clip.insert(bytes_of("two")));
    Bytes read;
    EXPECT_FALSE(clip.extract_mem("KRV Drawings", read));  // not published yet
    clip.close();

    ASSERT_TRUE(clip.open());
    ASSERT_TRUE(clip.extract_mem("KRV Drawings", read));
    EXPECT_EQ(read, bytes_of("one"));
    clip.close();

    // A new copy replaces both blocks.
    ASSERT_TRUE(clip.open());
    clip.declare_type("KRV Drawings");
    clip.insert(bytes_of("three"));
    clip.close();
    ASSERT_TRUE(clip.open());
    // The second copy never mentioned this type, yet its block is gone, as a copy replaces the
    // whole contents. The failed read also empties the buffer, which still held "one".
    EXPECT_FALSE(clip.extract_mem("KRV Orvane node", read));
    EXPECT_TRUE(read.empty());
    ASSERT_TRUE(clip.extract_mem("KRV Drawings", read));
    EXPECT_EQ(read, bytes_of("three"));
    clip.close();
    EXPECT_FALSE(clip.extract_mem("KRV Drawings", read));  // closed
}

TEST_F(AppTest, SystemClipboardCarriesBlocksUnderPrivateTypesOnly) {
    KRVClipboard* clip = KRVClipboard::inq_copy_paste_clipboard();
    // With the application running, the shared clipboard must be the one backed by Qt; the rest of
    // the test looks at it from both sides.
    ASSERT_NE(dynamic_cast<KRVQtClipboard*>(clip), nullptr);
    // The zeros inside the block show that it travels by length and is not cut like a C string.
    const Bytes block{2, 0, 0, 0, '/', 'a', 0, '/', 'b', 0};
    ASSERT_TRUE(clip->open());
    clip->declare_type("KRV Drawings");
    ASSERT_TRUE(clip->insert(block));
    clip->close();
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasFormat("application/x-krv-drawings"));
    // No plain text is offered, so a program that asks for text gets none.
    EXPECT_FALSE(data->hasText());

    Bytes read;
    ASSERT_TRUE(clip->open());
    ASSERT_TRUE(clip->extract_mem("KRV Drawings", read));
    clip->close();
    EXPECT_EQ(read, block);

    // Another program's text is not a block of ours.
    QApplication::clipboard()->setText("KRV Drawings");
    // The text equals the format name, but blocks are found by their type and not by their
    // content.
    ASSERT_TRUE(clip->open());
    EXPECT_FALSE(clip->extract_mem("KRV Drawings", read));
    clip->close();
}

TEST(DragPayloadTest, TextPayloadsAreCheckedBeforeUse) {
    KRVString text;
    // The trailing space must survive, and from_text must supply the ending zero that as_text
    // requires.
    EXPECT_TRUE(KRVDragPayload::from_text("KRV Orvane node", "CNodeTransform ").as_text(text));
    EXPECT_EQ(text, "CNodeTransform ");
    struct Case {
        Bytes bytes;
        bool ok;
    };
    // Text ends at the first zero and the bytes after it are ignored. The length 19 is 10
    // characters, the zero and 8 more; without it the string would stop at the zero. Missing
    // terminators, empty data, a newline and 0x7f are refused, while a tab is allowed.
    for (const Case& c : {Case{bytes_of(std::string("CNodeBlur \0trailing", 19)), true},
                          Case{bytes_of("no terminator"), false}, Case{{}, false},
                          Case{Bytes{'a', '\n', 'b', 0}, false}, Case{Bytes{'a', '\t', 0}, true},
                          Case{Bytes{'a', 0x7f, 0}, false}}) {
        KRVDragPayload payload("KRV Orvane node", c.bytes);
        EXPECT_EQ(payload.as_text(text), c.ok) << c.bytes.size();
    }
    // Properly terminated, so only the length can make the first call fail: 70000 characters
    // exceed the default limit but fit the 80000 given in the second.
    Bytes terminated(70000, 'x');
    terminated.push_back(0);
    EXPECT_FALSE(KRVDragPayload("f", terminated).as_text(text));
    EXPECT_TRUE(KRVDragPayload("f", terminated).as_text(text, 80000));
}

TEST(DropTargetTest, OnlyThePrivateFormatIsAcceptedAndDropped) {
    // Comes before the widget, because Qt needs a QApplication before any QWidget is made.
    KRVAppTestHarness harness;
    QWidget widget;
    widget.resize(200, 100);
    NodeDropHandler handler;
    auto* target = new KRVDropTarget(&widget, &handler, {KRVString("KRV Orvane node")});
    // Widgets refuse drops by default, so making the target has turned this on.
    EXPECT_TRUE(widget.acceptDrops());

    std::unique_ptr<QMimeData> ours(
        KRVDragSource::make_mime_data(KRVDragPayload::from_text("KRV Orvane node", "CNodeBlur ")));
    // The same characters as plain text: only the format differs, so a refusal must come from the
    // format.
    QMimeData text;
    text.setText("CNodeBlur ");

    // While passing over the widget.
    for (auto [data, accepted] : {std::pair<const QMimeData*, bool>{ours.get(), true},
                                  std::pair<const QMimeData*, bool>{&text, false}}) {
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&widget, &enter);
        EXPECT_EQ(enter.isAccepted(), accepted);
    }
    // Dropped.
    QDropEvent drop(QPointF(30, 40), Qt::CopyAction, ours.get(), Qt::LeftButton, Qt::NoModifier);
    // sendEvent returns after the event is handled, so the handler's fields can be checked at
    // once.
    QCoreApplication::sendEvent(&widget, &drop);
    EXPECT_TRUE(drop.isAccepted());
    // Still one after the two enter events, which must not count as drops.
    EXPECT_EQ(handler.drops, 1);
    EXPECT_TRUE(handler.ok);
    EXPECT_EQ(handler.dropped, "CNodeBlur ");
    EXPECT_DOUBLE_EQ(handler.at.x, 30);
    EXPECT_DOUBLE_EQ(handler.at.y, 40);
    // Called directly, without an enter event before it, to show that the drop step checks the
    // format itself. The handler is not reached and its count stays at 1.
    EXPECT_FALSE(target->handle_drop(&text, QPoint(1, 1)));
    EXPECT_EQ(handler.drops, 1);
}
