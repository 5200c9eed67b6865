#pragma once
// DirectTarget: something images can be drawn into.
//
// A pixmap image is one (it draws into its pixmap); display canvases are
// others. Images reach the target's pixels through inq_target_pixmap; a
// target without pixels of its own answers null and drawing into it does
// nothing. Drawing into a target asks for high quality when the target does
// (see RenderableImage).
class KRVPixmap;

class DirectTarget {
  public:
    virtual ~DirectTarget();

    // Empties the target. For a pixmap: every pixel transparent black (black
    // where there is no alpha).
    virtual void clear() = 0;
    // The pixels that drawing lands in, or null when the target has none.
    virtual KRVPixmap* inq_target_pixmap();
    // Whether drawing into this target should resample with high quality.
    virtual bool inq_high_quality() const;
};
