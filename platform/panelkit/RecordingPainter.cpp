/*
 * Each call of a render override appends one Item to m_items, in painting order, and the query
 * methods search that list. make_item copies the painter state into the item, so later changes of
 * colour, clip or font leave recorded items as they were; the override then adds the geometry. A
 * pointer from find_first points into the list, so it must not be used after more painting or a
 * clear.
 */
#include "platform/panelkit/RecordingPainter.h"

#include <algorithm>

RecordingPainter::RecordingPainter() {
    set_view(Vector2(0, 0), 1.0, KRVRectangle(Vector2(0, 0), Vector2(1000, 1000)));
}

RecordingPainter::~RecordingPainter() = default;

int RecordingPainter::count(ItemKind kind) const {
    return static_cast<int>(std::count_if(m_items.begin(), m_items.end(),
                                          [kind](const Item& i) { return i.kind == kind; }));
}

std::vector<KRVString> RecordingPainter::inq_texts() const {
    std::vector<KRVString> texts;
    for (const Item& i : m_items) {
        if (i.kind == Text) {
            texts.push_back(i.text);
        }
    }
    return texts;
}

const RecordingPainter::Item* RecordingPainter::find_first(ItemKind kind) const {
    for (const Item& i : m_items) {
        if (i.kind == kind) {
            return &i;
        }
    }
    return nullptr;
}

RecordingPainter::Item RecordingPainter::make_item(ItemKind kind, const State& state) const {
    Item item;
    item.kind = kind;
    item.colour = state.colour;
    item.opacity = state.opacity;
    item.line_width = state.line_width;
    item.has_clip = state.has_clip;
    item.clip = state.clip;
    item.font = state.font;
    return item;
}

void RecordingPainter::render_path(PaintOp op, const PainterPath& path, const State& state) {
    // An op that matches no case below is recorded as a Stroke.
    ItemKind kind = Stroke;
    switch (op) {
        case OpStroke:
            kind = Stroke;
            break;
        case OpFill:
            kind = Fill;
            break;
        case OpRectStroke:
            kind = RectStroke;
            break;
        case OpRectFill:
            kind = RectFill;
            break;
    }
    Item item = make_item(kind, state);
    item.path = path;
    item.bounds = path.inq_bounds();
    m_items.push_back(std::move(item));
}

void RecordingPainter::render_text(const KRVString& text, const Vector2& at, const State& state) {
    Item item = make_item(Text, state);
    item.text = text;
    item.at = at;
    // No font is measured here, so the bounds have no width or height and say nothing of how far
    // the text reaches.
    item.bounds.add(at);
    m_items.push_back(std::move(item));
}

void RecordingPainter::render_image(const PainterImage& image, const Vector2 corners[4],
                                    const State& state) {
    Item item = make_item(Image, state);
    // The corners are joined in the order given, so a turned image keeps its true outline in path
    // while bounds is the upright box around it.
    item.path.move_to(corners[0]);
    for (int i = 1; i < 4; ++i) {
        item.path.line_to(corners[i]);
    }
    item.path.close();
    item.bounds = item.path.inq_bounds();
    // Only the image's size is kept; its pixels are not recorded.
    item.image_width = image.width;
    item.image_height = image.height;
    m_items.push_back(std::move(item));
}
