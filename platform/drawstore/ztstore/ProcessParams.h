#pragma once
// ProcessParams: the settings of segmentation (turning a greyscale into
// region layers).

class ProcessParams {
  public:
    // Pixels darker than this (grey < threshold) are line pixels; the
    // program's setting "ProcessLineThreshold".
    int line_threshold = 128;
    // The drawing's resolution, kept by the layers for the smart fill.
    double dpi = 300.0;
};
