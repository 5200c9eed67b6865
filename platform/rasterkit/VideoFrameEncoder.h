#pragma once
// VideoFrameEncoder: writes pixels as one raw digital-video frame, the
// headerless 4:2:2 files of 720 samples per line that video disk recorders
// exchange.
//
// Two kinds: YUV (ITU-R BT.601 Y'CbCr, bytes Cb Y0 Cr Y1 per pixel pair) and
// YIQ (NTSC Y'IQ, bytes I Y0 Q Y1 per pixel pair). 625-line frames have 576
// lines, 525-line frames 486. The image is scaled to fill the frame (video
// frames are shown 4:3 whatever their pixel count) and passed through a
// vertical 1-2-1 flicker filter, as interlaced display needs. Alpha is not
// stored (premultiplied colour, that is, over black). docs/image-formats.md
// gives the value ranges.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/rasterkit/RasterBuffer.h"

class VideoFrameEncoder {
  public:
    enum Kind { k_yuv = 0, k_yiq = 1 };
    static constexpr int frame_width = 720;

    // Lines of a frame: variant 0 is 625-line video (576 lines), 1 is
    // 525-line video (486 lines); 0 for any other variant.
    static int lines_for_variant(int variant);

    // The whole file. False, with a message, for an invalid buffer or variant.
    static bool encode(Kind kind, const RasterBuffer& buffer, int variant,
                       std::vector<std::uint8_t>& out, std::string& message);

    // The frame before encoding: buffer scaled to 720 x lines and flicker
    // filtered, as red, green, blue from 0 to 1, row by row from the top.
    static std::vector<float> prepare_frame(const RasterBuffer& buffer, int lines);
};
