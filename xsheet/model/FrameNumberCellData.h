#pragma once
// FrameNumberCellData: the data of a frame-number key: its text is the
// frame's number written in a FrameNumberFormat.
//
// Stream form: the CellData part only.

#include "xsheet/model/CellData.h"
#include "xsheet/model/FrameNumberFormat.h"

class FrameNumberCellData : public CellData {
  public:
    explicit FrameNumberCellData(BaseCell* cell);
    explicit FrameNumberCellData(const FrameNumberCellData* source);
    explicit FrameNumberCellData(KRVIStream& is);
    ~FrameNumberCellData() override;

    KRV_DECLARE_PERSISTENT(FrameNumberCellData)
    void storer(KRVOStream& os) override;

    CellData* duplicate() const override;

    // Sets the text to number in format (set_string): 1 "35"; 2 feet, "-",
    // a space when the frame in the foot is below 10, the frame in the foot
    // ("2- 3"; 16 frames a foot); 3 as 2 with "'"; 4 the frame in the foot
    // with 0 written 16 ("3"); 5 minutes, ":", seconds and frames each in two
    // places ("0: 1.11"; 24 frames a second). Division truncates toward zero,
    // so negative numbers keep their sign in each part. Any other format
    // gives the empty text.
    void set_number(int number, FrameNumberFormat format);
    // The text set_number writes.
    static KRVString format_number(int number, FrameNumberFormat format);
};
