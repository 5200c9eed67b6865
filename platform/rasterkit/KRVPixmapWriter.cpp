/*
 * Carries a pixmap through the steps the image formats share. write_pixmap_pending checks the
 * image and the variant, creates a temporary file and hands it to the subclass's encode, which may
 * pass the work on to write_through_library. write_pixmap runs that same path and then commits the
 * file. A failure's type and message stay in the writer until the next write clears them, so one
 * writer must not run two writes at once.
 */
#include "platform/rasterkit/KRVPixmapWriter.h"

#include <strings.h>

#include "platform/krvlib/ClassManager.h"
#include "platform/rasterkit/AtomicFileWrite.h"
#include "platform/rasterkit/ImageFileAccess.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/KRVPixmapWriterDescriptor.h"

KRVPixmapWriter::~KRVPixmapWriter() = default;

const ClassDescriptor* KRVPixmapWriter::inq_class_descriptor_s() {
    // The null factory marks this class as abstract: new_writer on this record answers null.
    static KRVPixmapWriterDescriptor cd("KRVPixmapWriter", "KRVObject", nullptr, -1,
                                        ClassManager::inq_main());
    return &cd;
}

const ClassDescriptor* KRVPixmapWriter::inq_class_descriptor() const {
    return inq_class_descriptor_s();
}

RasterBuffer KRVPixmapWriter::view_of(const KRVPixmap& pixmap) {
    // A row distance that is not positive must stop here, since the cast to size_t below would
    // turn a negative one into a huge stride.
    if (!pixmap.inq_is_valid() || pixmap.is_empty() || pixmap.inq_bytes_per_row() <= 0) {
        return {};
    }
    return RasterBuffer(pixmap.inq_data_RO(), pixmap.inq_width(), pixmap.inq_height(),
                        pixmap.inq_samples_per_pixel(), pixmap.inq_bits_per_sample(),
                        static_cast<std::size_t>(pixmap.inq_bytes_per_row()));
}

KRVString KRVPixmapWriter::inq_path_with_extension(const KRVString& path) const {
    std::string ext = std::string(".") + inq_extension();
    const std::string& p = path.str();
    // With extension "tif", "scan.TIF" stays as it is and "scan" becomes "scan.tif". The length
    // test keeps the pointer inside the string, and a path of just ".tif" gains a second
    // extension.
    if (p.size() > ext.size() && strcasecmp(p.c_str() + p.size() - ext.size(), ext.c_str()) == 0) {
        return path;
    }
    return KRVString(p + ext);
}

bool KRVPixmapWriter::write_through_library(const char* format, const KRVPixmap& pixmap,
                                            const ImageFileAccess::WriteOptions& options,
                                            AtomicFileWrite& file) {
    std::string message;
    ImageFileAccess::WriteResult written;
    if (!ImageFileAccess::write_image(format, file.inq_temp_path(), view_of(pixmap), options,
                                      message, &written)) {
        // A full disk or a size limit is a write error, whatever the library
        // made of it; anything else is the library's own failure.
        fail(written.io_failure ? k_write_error : k_library_error, message);
        return false;
    }
    file.set_expected_size(written.bytes);
    return true;
}

int KRVPixmapWriter::remove_stale_temporaries(const KRVString& folder) {
    return AtomicFileWrite::remove_stale_temporaries(folder.str());
}

void KRVPixmapWriter::fail(int type, const KRVString& message) {
    m_failure = type;
    m_message = message;
}

bool KRVPixmapWriter::write_pixmap(const KRVString& path, KRVPixmap* pixmap) {
    std::unique_ptr<AtomicFileWrite> file;
    if (!write_pixmap_pending(path, pixmap, &file)) {
        return false;
    }
    if (!file->commit()) {
        fail(file->inq_failure(), file->inq_reason());
        return false;
    }
    return true;
}

bool KRVPixmapWriter::write_pixmap_pending(const KRVString& path, KRVPixmap* pixmap,
                                           std::unique_ptr<AtomicFileWrite>* pending) {
    // Dropping what the caller's pointer held comes first, so after a failure it is null and not
    // an earlier file. The pointer to it must not be null.
    pending->reset();
    m_failure = k_no_failure;
    m_message = KRVString();
    if (pixmap == nullptr || !pixmap->inq_is_valid() || pixmap->is_empty()) {
        fail(k_no_image, "There is no image to write");
        return false;
    }
    // Tested before the file is created, so an unknown variant leaves the disk untouched.
    if (!inq_variant_is_valid()) {
        fail(k_unknown_variant, KRVString(std::string("Unknown variant ") +
                                          std::to_string(m_variant) + " of " + class_name()));
        return false;
    }
    auto file = std::make_unique<AtomicFileWrite>(inq_path_with_extension(path).str());
    if (!file->create()) {
        fail(file->inq_failure(), file->inq_reason());
        return false;
    }
    // The file is still held locally here, so a failed encode destroys it and its temporary goes
    // too. The failure type is whatever encode passed to fail(); without that call it would read
    // 0.
    if (!encode(*pixmap, *file)) {
        return false;
    }
    *pending = std::move(file);
    return true;
}
