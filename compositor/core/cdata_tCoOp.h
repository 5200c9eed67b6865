#pragma once
// cdata_tCoOp: the element operations of cdata_tDArray's int entries.

class KRVIStream;
class KRVOStream;

class cdata_tCoOp {
  public:
    static int obj_to_read(KRVIStream& is);
    static void store_elmt(int& v, KRVOStream& os);
    // The value followed by a blank.
    static void dump_elmt(int& v, KRVOStream& os);
    // -1, 0 or 1 as a orders before, with or after b.
    static int sort_ordering(const int& a, const int& b);
    static unsigned inq_hash(const int& a) { return static_cast<unsigned>(a); }
    static bool inq_equal(const int& a, const int& b) { return a == b; }
};
