#include "zteditdrawui/tools/ZtDrawCanvas.h"

namespace {

KRVColour& background() {
    static KRVColour colour(0.833);
    return colour;
}

}  // namespace

void ZtDrawCanvas::set_background_colour(const KRVColour& colour) {
    background() = colour;
}

const KRVColour& ZtDrawCanvas::inq_background_colour() {
    return background();
}

bool ZtDrawCanvas::apply_edits() {
    return false;
}
