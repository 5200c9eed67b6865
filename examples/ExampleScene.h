#pragma once
// ExampleScene: makes the example scene by code: a ball bouncing over a
// painted background, 48 frames at 24 fps, seen through a camera that pulls
// slowly back, over a colour card.
//
// The drawings are written as TIFF files into "<folder>/drawings"; the scene
// is the folder "<folder>/ball.scene". Its graph is Output <- Camera <-
// {Color Card, BG/OL background, BG/OL ball}; its sheet starts with the
// frame-number column "FR", then the nodes' columns. The node families must
// be set up before make() is called.

#include <string>

class ExampleScene {
  public:
    // Makes the drawings at width x height pixels and the scene. False,
    // with the reason in *error, on failure.
    static bool make(const std::string& folder, int width, int height, std::string* error);
};
