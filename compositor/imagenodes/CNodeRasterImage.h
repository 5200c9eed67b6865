#pragma once
// CNodeRasterImage ("BG/OL"): brings image files into a scene's graph. Its
// column holds one raster-sequence track ("BG/OL") whose keys name image
// files frame by frame; evaluating the node composites the image of the
// frame into the picture. It has no inputs and one output of image data.
//
// A new node is made from image files that the user picks through the
// image-import delegate (CNodeImageDLLInitialiser): the column is named
// after the file (one file) or after the folder holding them (several), and
// each file becomes a key at the frame given by the number at the end of
// its name (see inq_path_number), in order and never before the previous
// key. Files numbered beyond the scene's end are first announced to the
// delegate, which may lengthen the scene.
//
// A frame whose image file is missing or cannot be read renders without it;
// the node's evaluation (CNodeRasterImageOp) tells the evaluation's
// reporters with a KRVMissingImageError.
//
// Stream form (version 95): the DWNode part; the path of older "PR1" scenes
// (an embedded string, empty for every node this system makes). Streams
// before 95 then carry two longs (versions 93 and 94) or one (92 and
// below), skipped. A node with an old path cannot be shown: it reports so
// at load completion, keeps no track and renders nothing.

#include "compositor/affine/CNodeClassRecord.h"
#include "platform/krvlib/KRVString.h"
#include "xsheet/model/DWNode.h"

class KRVStringSet;
class RasterSeqSubColumn;

class CNodeRasterImage : public DWNode {
    CNODE_DECLARE_CLASS_RECORD(CNodeRasterImage)

  public:
    // A node for the image files at paths (full paths, in the order chosen),
    // with its keys made on graph's sheet (none without a sheet).
    CNodeRasterImage(const KRVStringSet& paths, CNodeGraph* graph);
    CNodeRasterImage(const KRVString& path, CNodeGraph* graph);
    // Copies the node and its column, and finds the copy's track.
    CNodeRasterImage(const CNodeRasterImage& other);
    explicit CNodeRasterImage(KRVIStream& is);
    ~CNodeRasterImage() override;

    void storer(KRVOStream& os) override;
    // XSNode's, then finds the track (see above); XSNode's answer.
    bool load_finished_with_abort() override;
    // A new CNodeRasterImageOp.
    CNodeOp* new_nodeop(int output_channel) override;
    // The file of the track's first key; empty without one.
    KRVString inq_path() const override;
    bool inq_is_source_image_node() const override { return true; }
    // From (0, 0) to the 8-bit image's size in pixels; empty when the frame
    // has no image or it cannot be loaded.
    BoundingBox inq_bounding_box(int frame) override;
    // Image pixels to field units (pixel (0, 0) at the bottom-left of the
    // image's frame rectangle); the identity without a loaded 8-bit image.
    Matrix44 inq_node_transform(int frame) override;

    // The raster-sequence track; null when the node has none.
    RasterSeqSubColumn* inq_raster_column() const { return m_raster; }
    // The image id of the frame's image for 8 bits per sample (bits 8) or
    // 16; -1 without a track, a cell at frame or an image asset.
    int inq_mipmap_id(int frame, int bits) const;
    // The file of the frame's cell; "None" without a track, a cell or a file.
    KRVString inq_filename(int frame) const;
    const KRVString& inq_legacy_path() const { return m_legacy_path; }

    // The frame number a file name carries: the trailing digits of the name
    // without folder and extension; otherwise a word followed by a number
    // ("shot 12b" gives 12); 0 when there is none. Numbers too large for an
    // int give the largest int.
    static int inq_path_number(const KRVString& path);

  private:
    void set_up_column(const KRVStringSet& paths);
    void make_keys(const KRVStringSet& paths, CNodeGraph* graph);
    void find_raster_column();

    KRVString m_legacy_path;
    RasterSeqSubColumn* m_raster = nullptr;
};
