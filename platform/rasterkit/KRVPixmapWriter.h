#pragma once
// KRVPixmapWriter: the base of the image writers, each of which writes a
// pixmap as one file of its format.
//
// write_pixmap adds the writer's file extension to the path (unless the path
// ends in it already), writes the file under a temporary name in the same
// folder, checks every write, flushes the file to disk, checks its length
// and renames it into place, so a failed or interrupted write never leaves
// a half-written file under the final name (nor the temporary file). On
// failure it answers false and leaves a failure type and a message saying
// why, without the file's name:
//
//   1  the file could not be made (missing folder, no permission)
//   2  writing failed (disk full, I/O error)
//   3  the finished file could not be renamed into place
//   4  the pixmap's pixel layout cannot be stored in the format
//   5  the writer's variant is unknown
//   6  the image is too large for the format
//   7  there is no image (no pixmap, or one without pixels)
//   216  the image library reported an error
//
// The writers register themselves in the class registry when the library
// loads; find one by class name with KRVPixmapWriterDescriptor::find.

#include <memory>

#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVString.h"
#include "platform/rasterkit/ImageFileAccess.h"
#include "platform/rasterkit/RasterBuffer.h"

class AtomicFileWrite;
class KRVPixmap;

class KRVPixmapWriter : public KRVObject {
  public:
    enum FailureType {
        k_no_failure = 0,
        k_cannot_create = 1,
        k_write_error = 2,
        k_cannot_rename = 3,
        k_unsupported_pixels = 4,
        k_unknown_variant = 5,
        k_too_large = 6,
        k_no_image = 7,
        k_library_error = 216,
    };

    explicit KRVPixmapWriter(int variant) : m_variant(variant) {}
    ~KRVPixmapWriter() override;

    static const ClassDescriptor* inq_class_descriptor_s();
    const ClassDescriptor* inq_class_descriptor() const override;

    // Writes pixmap to path plus the writer's extension. True on success.
    bool write_pixmap(const KRVString& path, KRVPixmap* pixmap);
    // The same, but the finished file stays under its temporary name: on
    // success *pending holds it, and its commit() puts it in place (failing
    // with AtomicFileWrite's types 2 and 3); destroying it uncommitted
    // removes it. Files written this way on several threads can so be put
    // in place in an order of the caller's choosing.
    bool write_pixmap_pending(const KRVString& path, KRVPixmap* pixmap,
                              std::unique_ptr<AtomicFileWrite>* pending);

    int inq_variant() const { return m_variant; }
    // The failure type of the last write (0 after a success).
    int inq_failure_type() const { return m_failure; }
    const KRVString& inq_error_msg() const { return m_message; }

    // The extension, without the dot, that write_pixmap adds.
    virtual const char* inq_extension() const = 0;
    // path with the extension added, as write_pixmap writes it.
    KRVString inq_path_with_extension(const KRVString& path) const;

    // A view of the pixmap's pixels for the encoders.
    static RasterBuffer view_of(const KRVPixmap& pixmap);

    // Removes from folder the temporary files of writes whose process is
    // gone (killed mid-write, for instance); see
    // AtomicFileWrite::remove_stale_temporaries. Answers how many.
    static int remove_stale_temporaries(const KRVString& folder);

  protected:
    // Whether the variant is one the writer knows.
    virtual bool inq_variant_is_valid() const { return m_variant == 0; }
    // Writes the file's content to file.inq_temp_path(); on failure calls
    // fail() and answers false.
    virtual bool encode(const KRVPixmap& pixmap, AtomicFileWrite& file) = 0;
    void fail(int type, const KRVString& message);
    // encode() for the formats OpenImageIO writes: pixmap through its writer
    // of format into file's temporary, with the length for commit() to check.
    bool write_through_library(const char* format, const KRVPixmap& pixmap,
                               const ImageFileAccess::WriteOptions& options, AtomicFileWrite& file);

  private:
    int m_variant = 0;
    int m_failure = k_no_failure;
    KRVString m_message;
};
