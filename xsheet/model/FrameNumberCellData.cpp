/*
 * Turns a frame number into the text of a cell. set_number stores what the static format_number
 * builds, so the same text can be had without a cell.
 */
#include "xsheet/model/FrameNumberCellData.h"

#include <cstdio>

KRV_DEFINE_PERSISTENT(FrameNumberCellData, "CellData", -1)

FrameNumberCellData::FrameNumberCellData(BaseCell* cell) : CellData(cell) {}

FrameNumberCellData::FrameNumberCellData(const FrameNumberCellData* source) : CellData(source) {}

FrameNumberCellData::FrameNumberCellData(KRVIStream& is) : CellData(is) {}

FrameNumberCellData::~FrameNumberCellData() = default;

void FrameNumberCellData::storer(KRVOStream& os) {
    CellData::storer(os);
}

CellData* FrameNumberCellData::duplicate() const {
    return new FrameNumberCellData(this);
}

void FrameNumberCellData::set_number(int number, FrameNumberFormat format) {
    set_string(format_number(number, format));
}

KRVString FrameNumberCellData::format_number(int number, FrameNumberFormat format) {
    // Wide enough for any int in every format.
    char text[64] = "";
    int n = number;
    switch (format) {
        case frame_format_frames:
            std::snprintf(text, sizeof text, "%d", n);
            break;
        case frame_format_feet_frames:
        case frame_format_feet_quote: {
            // Frame 35 gives 35 / 16 = 2 feet and 35 % 16 = 3 frames; the padding space makes it
            // "2- 3".
            int frames = n % 16;
            std::snprintf(text, sizeof text, "%d%s%s%d", n / 16,
                          format == frame_format_feet_frames ? "-" : "'", frames < 10 ? " " : "",
                          frames);
            break;
        }
        case frame_format_in_foot: {
            int frames = n % 16;
            // Counts 1 to 16 rather than 0 to 15: 35 gives 3, while 32 leaves 0 and is written 16.
            std::snprintf(text, sizeof text, "%d", frames == 0 ? 16 : frames);
            break;
        }
        case frame_format_time:
            // A minute is 60 * 24 = 1440 frames. Frame 1475 gives 1 minute, 61 % 60 = 1 second and
            // 11 frames: "1: 1.11".
            std::snprintf(text, sizeof text, "%d:%2d.%2d", n / 1440, (n / 24) % 60, n % 24);
            break;
        default:
            break;
    }
    return KRVString(text);
}
