#pragma once
// ServiceRegistry: the image-creation and naming services the suite offers,
// by their stable names, so that a program can list them, make them and find
// again the one a user chose in an earlier run.
//
// The names are stored in program files (Folvane's ".current.services") and
// must never change:
//
//   "Scan"         capturekit's ScanService: scans through SANE
//   "Open File"    capturekit's FileOpenService: loads image files
//   "Enter Names"  BrowserNamingService: names typed by the user
//
// The naming service registers itself; capturekit's services join when
// CaptureServices::register_services() runs. The registry is process-wide
// and made on first use; it is meant for the user-interface thread.

#include <functional>
#include <memory>
#include <vector>

#include "platform/krvlib/KRVString.h"
#include "platform/naming/BrowserNamingService.h"
#include "platform/naming/ImageCreationService.h"

class ServiceRegistry {
  public:
    static constexpr const char* k_scan_service_name = "Scan";
    static constexpr const char* k_file_open_service_name = "Open File";
    static constexpr const char* k_browser_naming_service_name = "Enter Names";

    using ImageServiceMaker = std::function<std::unique_ptr<ImageCreationService>()>;
    using NamingServiceMaker = std::function<std::unique_ptr<BrowserNamingService>()>;

    static ServiceRegistry& inq_registry();

    // Registers a maker under name. False (nothing changes) when the name is
    // empty, the maker is empty or the name is already registered for that
    // kind of service.
    bool add_image_creation_service(const KRVString& name, ImageServiceMaker maker);
    bool add_naming_service(const KRVString& name, NamingServiceMaker maker);

    // The registered names, in the order of registration.
    std::vector<KRVString> inq_image_creation_service_names() const;
    std::vector<KRVString> inq_naming_service_names() const;

    // A new service of that name, owned by the caller; null when no service
    // of the kind has that name.
    std::unique_ptr<ImageCreationService> new_image_creation_service(const KRVString& name) const;
    std::unique_ptr<BrowserNamingService> new_naming_service(const KRVString& name) const;

  private:
    ServiceRegistry();

    struct ImageEntry {
        KRVString name;
        ImageServiceMaker maker;
    };
    struct NamingEntry {
        KRVString name;
        NamingServiceMaker maker;
    };
    std::vector<ImageEntry> m_image_services;
    std::vector<NamingEntry> m_naming_services;
};
