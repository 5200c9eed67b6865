#pragma once
// ExampleArt: the drawings of the example scene, made by code: a painted
// background (sky, sun, hills, grass) and the frames of a bouncing ball
// level (an inked, shaded ball that squashes as it lands), plus the ball's
// path over the background.
//
// Everything is deterministic: the same arguments give the same pixels.

#include <memory>
#include <string>

#include "platform/krvlib/Vector2.h"

class KRVPixmap;

class ExampleArt {
  public:
    // The length of the bounce cycle, in frames (24 fps).
    static constexpr int k_frames = 48;

    // An opaque painted background of width x height pixels.
    static std::unique_ptr<KRVPixmap> make_background(int width, int height);
    // Drawing `frame` (1 .. k_frames) of the ball level: a ball of about
    // `size` pixels across, squashed on the frames where it touches the
    // ground, on a transparent square of size x size pixels.
    static std::unique_ptr<KRVPixmap> make_ball(int frame, int size);
    // Where the ball's centre is at `frame`, as fractions of the background
    // (0, 0 bottom-left; 1, 1 top-right): it bounces from left to right.
    static Vector2 ball_position(int frame);
    // How much the ball is squashed at `frame` (1 round, below 1 flattened).
    static double ball_squash(int frame);
    // The ball drawing over the background, centred at ball_position: the
    // whole picture of one frame, for previews and benchmarks.
    static void composite_frame(KRVPixmap& background_copy, const KRVPixmap& ball, int frame);

    // The file names of the drawings.
    static constexpr const char* k_background_file = "background_0001.tif";
    static std::string ball_file(int frame);

    // Writes every drawing as a TIFF file into folder: the background, and
    // for every frame a transparent layer of the background's size holding
    // the ball at its place. Both are made to span the camera's nominal
    // width (720 field units). False, with the reason in *error, on failure.
    static bool write_drawings(const std::string& folder, int background_width,
                               int background_height, int ball_size, std::string* error);
};
