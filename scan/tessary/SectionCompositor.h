#pragma once
// SectionCompositor: composes the sections of a splice image into one
// raster, for one request (an area of the output at one mipmap level).
//
// The sections are laid over the canvas in list order (the bottom one
// first). Where a section overlaps sections below it, it is blended with
// them along its edges: within the horizontal blend distance of its left
// and right edges and the vertical one of its top and bottom edges, over
// the pixels that a lower section reaching beyond that edge covers. The
// weight of what lies below falls linearly from the edge inwards; away from
// the edges the section covers what lies below. The first section (and
// every section where nothing lies below) is copied as it is. The canvas
// starts transparent when the output has alpha, else in the background
// colour of the preferences.
//
// Every pixel depends only on its place, never on the area asked for, so
// areas composed one by one (the tiles of a saved file, the visible part of
// the window) fit together exactly.
//
// Before each row of each section the abort panel (when one is given) is
// asked whether to stop; when it says so, what is composed so far is the
// result (inq_aborted then answers true). Unreadable source pixels are
// reported as program errors and leave the canvas as it was there.

#include <memory>
#include <vector>

#include "platform/krvlib/IntRect.h"
#include "platform/krvlib/KRVColour.h"

class AbortPanel;
class DisplaySpliceImage;
class ImageSection;
class KRVPixmap;

class SectionCompositor {
  public:
    // What a composition reads.
    struct Inputs {
        std::vector<ImageSection*> sections;  // bottom first; not owned
        int samples_per_pixel = 0;            // of the output
        int bits_per_sample = 8;
        double resolution = 0;  // output dots per inch
        bool horizontal_blend = true;
        bool vertical_blend = true;
        double horizontal_distance = 0.5;  // inches
        double vertical_distance = 0.5;
        KRVColour background{0.3333};
    };

    // The inputs of a splice image: its sections and output layout, with
    // the blending and background of the preferences in force.
    static Inputs inputs_of(const DisplaySpliceImage& image);

    // Composes `area` (output pixels at level 0, y upwards) at mipmap level
    // `level`: the area's coordinates are shifted right by level bits.
    SectionCompositor(const DisplaySpliceImage& image, const IntRect& area, int level,
                      AbortPanel* abort = nullptr);
    SectionCompositor(const Inputs& inputs, const IntRect& area, int level,
                      AbortPanel* abort = nullptr);
    SectionCompositor(const SectionCompositor&) = delete;
    SectionCompositor& operator=(const SectionCompositor&) = delete;
    ~SectionCompositor();

    // The result (a pixmap of the area at the level, at least 1 x 1, of the
    // output's pixel type; rows top first). Null for an output without a
    // pixel type. take_result hands it to the caller.
    KRVPixmap* inq_result() const { return m_result.get(); }
    KRVPixmap* take_result() { return m_result.release(); }
    // The area composed, at the level.
    const IntRect& inq_target_area() const { return m_area; }
    // The blend distances in pixels of the level.
    int inq_horizontal_depth() const { return m_hd; }
    int inq_vertical_depth() const { return m_vd; }
    bool inq_aborted() const { return m_aborted; }

  private:
    template <class T>
    void compose_section(std::size_t index);
    void compose();

    Inputs m_in;
    IntRect m_area;
    int m_level = 0;
    AbortPanel* m_abort = nullptr;
    int m_hd = 0;
    int m_vd = 0;
    std::vector<IntRect> m_rects;
    std::unique_ptr<KRVPixmap> m_result;
    bool m_aborted = false;
};
