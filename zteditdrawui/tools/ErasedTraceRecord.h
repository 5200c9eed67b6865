#pragma once
// ErasedTraceRecord: the trace Trace Erase took out of one drawing: a grey
// pixmap of the drawing's size, origin and resolution whose cells hold the
// darkest value erased there (255, white, where nothing was erased), and a
// change count the Erased layer compares to know when to fill again.
#include <memory>

class KRVPixmap;

class ErasedTraceRecord {
  public:
    // For drawing id: the pixmap is made when the store lends the drawing
    // and it has a size; otherwise the record has none.
    explicit ErasedTraceRecord(int drawing_id);
    ~ErasedTraceRecord();
    ErasedTraceRecord(const ErasedTraceRecord&) = delete;
    ErasedTraceRecord& operator=(const ErasedTraceRecord&) = delete;

    int inq_drawing_id() const { return m_drawing_id; }
    KRVPixmap* inq_pixmap() const { return m_pixmap.get(); }
    // The cells (rows top first), or null without a pixmap.
    unsigned char* inq_data() const;
    int inq_change_count() const { return m_changes; }
    void count_change() { ++m_changes; }
    // Rebuilds the pixmap with g's size, origin and resolution, keeping the
    // kept cells on the same drawing pixels (a drawing that grew), and
    // counts a change. Nothing when g is empty or memory cannot be had.
    void match_pixmap(const KRVPixmap& g);

  private:
    std::unique_ptr<KRVPixmap> m_pixmap;
    int m_drawing_id;
    int m_changes = 0;
};
