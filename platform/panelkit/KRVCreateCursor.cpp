/*
 * Maps cursor numbers to pointer shapes through a fixed table and keeps one cursor object per
 * number asked for. inq_cursor looks in a cache first and, on a miss, gets the shape from
 * inq_shape_for and stores a new cursor. The cache fills on demand and its entries are never
 * removed.
 */
#include "platform/panelkit/KRVCreateCursor.h"

#include <map>
#include <memory>

namespace {

// One row of the table, which is searched from the top: were a number listed twice, the first row
// would win.
struct CursorEntry {
    int type;
    KRVCursor::Shape shape;
};

// The framework's cursor numbers and the shapes they show (docs/canvas.md).
constexpr CursorEntry kCursorTable[] = {
    {0, KRVCursor::Arrow},
    {1, KRVCursor::IBeam},
    {2, KRVCursor::Rotate},
    {3, KRVCursor::SizeDiagonal},
    {4, KRVCursor::Arrow},
    {5, KRVCursor::PointingHand},
    {6, KRVCursor::Wait},
    {7, KRVCursor::Cross},
    {8, KRVCursor::Arrow},
    {9, KRVCursor::Pencil},
    {10, KRVCursor::ZoomIn},
    {11, KRVCursor::SizeAll},
    {12, KRVCursor::SizeHorizontal},
    {13, KRVCursor::SizeVertical},
    {14, KRVCursor::PointingHand},
    {15, KRVCursor::Cross},
    {16, KRVCursor::Forbidden},
    {17, KRVCursor::Cross},
    {18, KRVCursor::ZoomOut},
    {44, KRVCursor::OpenHand},
    {45, KRVCursor::Cross},
    {46, KRVCursor::SizeAll},
    {50, KRVCursor::SizeAll},
    {51, KRVCursor::SizeHorizontal},
    {52, KRVCursor::Arrow},
    {54, KRVCursor::Cross},
    {55, KRVCursor::Cross},
    {56, KRVCursor::Cross},
    {57, KRVCursor::Cross},
    {58, KRVCursor::Cross},
    {59, KRVCursor::Cross},
    {60, KRVCursor::Cross},
    {61, KRVCursor::Cross},
    {62, KRVCursor::Cross},
    {63, KRVCursor::Pencil},
    {64, KRVCursor::Pencil},
    {65, KRVCursor::PointingHand},
    {66, KRVCursor::PointingHand},
    {67, KRVCursor::Cross},
    {68, KRVCursor::Blank},
    {69, KRVCursor::Blank},
    {70, KRVCursor::Cross},
    {71, KRVCursor::Cross},
    {123, KRVCursor::OpenHand},
    {124, KRVCursor::ClosedHand},
};

}  // namespace

KRVCursor::Shape KRVCreateCursor::inq_shape_for(int type) {
    for (const CursorEntry& e : kCursorTable) {
        if (e.type == type) {
            return e.shape;
        }
    }
    return KRVCursor::Arrow;
}

// The map is made with new and never deleted, so its cursors outlast static destruction too.
const KRVCursor* KRVCreateCursor::inq_cursor(int type) {
    // Cursors live for the whole run: tools keep the pointers.
    static std::map<int, std::unique_ptr<KRVCursor>>& cursors =
        *new std::map<int, std::unique_ptr<KRVCursor>>();
    // The key is the number, not the shape: 0 and 19 both show the arrow, 19 because no row
    // matches it, yet each gets its own object with its own type number.
    auto it = cursors.find(type);
    if (it == cursors.end()) {
        it = cursors.emplace(type, std::make_unique<KRVCursor>(type, inq_shape_for(type))).first;
    }
    return it->second.get();
}
