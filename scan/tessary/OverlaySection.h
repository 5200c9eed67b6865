#pragma once
// OverlaySection: the image section of an overlay: a drawn sheet scanned
// twice, on two different backing papers. Its own image is the difference
// of the two scans (rasterkit's PixTile::difference): where they agree the
// sheet shows its drawing (kept, opaque), where they differ the paper shows
// through (transparent).
//
// Two thresholds, in tenths of a percent of the full sample range, shape
// the difference: up to the image threshold (default 40) a pixel is opaque,
// from the alpha threshold (default 250) it is transparent. They reach the
// difference as n x 255 / 1000; when both give the same value they are
// separated by one step (the image threshold down when above 128, else the
// alpha threshold up).

#include "scan/tessary/ImageSection.h"

class OverlaySection : public ImageSection {
  public:
    static constexpr int default_image_threshold = 40;
    static constexpr int default_alpha_threshold = 250;

    // From a plain section and a scan of the same sheet on the second
    // paper: the section's image becomes the first backing-paper image (the
    // section is left without one) and the overlay takes its position and
    // orientation. Each constructor builds at once; inq_built tells whether
    // that worked.
    OverlaySection(ImageSection* section, KRVPixmap* pixmap);
    OverlaySection(ImageSection* section, PixTile* tiles);
    // From two images (owned) at a position.
    OverlaySection(TiledMipMap* first, TiledMipMap* second, const IntVector2& position);
    ~OverlaySection() override;

    bool is_overlay() const override { return true; }

    TiledMipMap* inq_first_image() const { return m_first; }
    TiledMipMap* inq_second_image() const { return m_second; }
    // Hands the first backing-paper image back (for the section it came
    // from, when the overlay cannot be built).
    TiledMipMap* take_first_image();

    int inq_image_threshold() const { return m_image_threshold; }
    int inq_alpha_threshold() const { return m_alpha_threshold; }
    // A changed value clears the built flag; build() then makes the new
    // difference.
    void set_image_threshold(int n);
    void set_alpha_threshold(int n);

    // Makes the difference image for the current thresholds, unless there
    // is no second image or it is already built. On success the section's
    // image is the new difference (its crop reset) and the built flag set;
    // on failure the previous image stays and the flag stays clear. Switches
    // the current splice window's spliced display on.
    void build();
    bool inq_built() const { return m_built; }

    // The two values handed to the difference (0-255) for two thresholds.
    static void scaled_thresholds(int image_threshold, int alpha_threshold, int& image_value,
                                  int& alpha_value);

  private:
    TiledMipMap* m_first = nullptr;
    TiledMipMap* m_second = nullptr;
    int m_image_threshold = default_image_threshold;
    int m_alpha_threshold = default_alpha_threshold;
    bool m_built = false;
};
