#pragma once
// XSheetFinderFlags: the flag word of an exposure-sheet search (find).
//
//   FlagForwards        search towards later frames (else earlier ones)
//   FlagSearchColapsed  also search collapsed tracks
//   FlagExactMatch      the whole text must match (else a substring will do)
//   FlagHeaderMode      search the header rows instead of the frames
//   FlagCaseSensitive   letter case must match

class XSheetFinderFlags {
  public:
    static constexpr int FlagForwards = 1;
    static constexpr int FlagSearchColapsed = 2;
    static constexpr int FlagExactMatch = 4;
    static constexpr int FlagHeaderMode = 8;
    static constexpr int FlagCaseSensitive = 16;

    explicit XSheetFinderFlags(int flags = 0);
    XSheetFinderFlags(const XSheetFinderFlags&) = default;
    XSheetFinderFlags& operator=(const XSheetFinderFlags&) = default;
    ~XSheetFinderFlags();

    int inq_flags() const { return m_flags; }

  private:
    int m_flags;
};
