#pragma once
// FVServiceTable: Folvane's image-creation services (scanning, loading image
// files) and naming services, at most 16 of each kind, with the current one
// of each kind, and the ".current.services" file that keeps the current
// choice between runs.
//
// The file is a krvlib object stream of exactly three strings: the current
// image service's name (or "Null"), the word "Obsoleted" (kept for older
// readers, ignored on reading) and the current naming service's name (or
// "Null"). It is written whole through memory and an atomic replace, so a
// crash never leaves half a file behind.

#include <array>
#include <memory>

#include "platform/krvlib/KRVString.h"

class BrowserNamingService;
class ImageCreationService;

class FVServiceTable {
  public:
    static constexpr int k_max_services = 16;

    FVServiceTable();
    FVServiceTable(const FVServiceTable&) = delete;
    FVServiceTable& operator=(const FVServiceTable&) = delete;
    ~FVServiceTable();

    // Take the service and answer its index; a service beyond the 16th is
    // deleted and -1 answered (no message: the table simply has no room).
    int add_image_service(std::unique_ptr<ImageCreationService> service);
    int add_naming_service(std::unique_ptr<BrowserNamingService> service);

    int inq_image_count() const { return m_image_count; }
    int inq_naming_count() const { return m_naming_count; }
    ImageCreationService* inq_image_service(int index) const;
    BrowserNamingService* inq_naming_service(int index) const;

    // The index of the registered service named name; -1 when none is.
    int find_image_service(const KRVString& name) const;
    int find_naming_service(const KRVString& name) const;

    // -1 when none is current.
    int inq_current_image() const { return m_current_image; }
    int inq_current_naming() const { return m_current_naming; }
    // An index outside the registered ones makes none current.
    void set_current_image(int index);
    void set_current_naming(int index);
    ImageCreationService* inq_current_image_service() const;
    BrowserNamingService* inq_current_naming_service() const;

    // Reads the current services from the file at path. A missing file is
    // no error; a damaged one is reported to the user (an alert titled
    // "File Error") and answers false. Either way a kind left without a
    // current service gets its first registered one.
    bool read_current(const KRVString& path);
    // Writes the file at path, making its folder when needed. False, with
    // the user told, when it could not be written; an older file then stays
    // as it was.
    bool write_current(const KRVString& path) const;

  private:
    std::array<ImageCreationService*, k_max_services> m_images{};
    std::array<BrowserNamingService*, k_max_services> m_namings{};
    int m_image_count = 0;
    int m_naming_count = 0;
    int m_current_image = -1;
    int m_current_naming = -1;
};
