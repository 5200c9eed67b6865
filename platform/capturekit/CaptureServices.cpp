/*
 * Adds a factory to the shared registry under each service name; every call of one builds a new
 * service with null notification and parameter pointers, and the caller owns it through the
 * unique_ptr.
 */
#include "platform/capturekit/CaptureServices.h"

#include <memory>

#include "platform/capturekit/FileOpenService.h"
#include "platform/capturekit/ScanService.h"
#include "platform/naming/ServiceRegistry.h"

void CaptureServices::register_services() {
    ServiceRegistry& registry = ServiceRegistry::inq_registry();
    registry.add_image_creation_service(KRVString(ServiceRegistry::k_scan_service_name), [] {
        return std::unique_ptr<ImageCreationService>(new ScanService(nullptr, nullptr, false));
    });
    registry.add_image_creation_service(KRVString(ServiceRegistry::k_file_open_service_name), [] {
        return std::unique_ptr<ImageCreationService>(new FileOpenService(nullptr, nullptr, true));
    });
}
