// capturekit's services in the registry, under the names programs store.

#include <gtest/gtest.h>

#include "platform/capturekit/CaptureServices.h"
#include "platform/capturekit/FileOpenService.h"
#include "platform/capturekit/ScanService.h"
#include "platform/naming/ServiceRegistry.h"

TEST(CaptureServices, RegistersScanAndOpenFileOnceUnderTheirStoredNames) {
    CaptureServices::register_services();
    // The second call must leave the registry unchanged; the exact list below would show a doubled
    // entry.
    CaptureServices::register_services();
    ServiceRegistry& registry = ServiceRegistry::inq_registry();
    // Compares the full list in order, so another service registered earlier in the same process
    // would fail this test.
    EXPECT_EQ(registry.inq_image_creation_service_names(),
              (std::vector<KRVString>{"Scan", "Open File"}));

    auto scan = registry.new_image_creation_service(KRVString("Scan"));
    ASSERT_NE(scan, nullptr);
    EXPECT_NE(dynamic_cast<ScanService*>(scan.get()), nullptr);
    EXPECT_EQ(scan->inq_name(), "Scan");
    // Scan is registered for single images and Open File for several; both classes can be built
    // either way, so this checks the choice made at registration.
    EXPECT_FALSE(scan->can_create_multiple_images());

    auto files = registry.new_image_creation_service(KRVString("Open File"));
    ASSERT_NE(files, nullptr);
    EXPECT_NE(dynamic_cast<FileOpenService*>(files.get()), nullptr);
    EXPECT_EQ(files->inq_name(), "Open File");
    EXPECT_TRUE(files->can_create_multiple_images());

    // Names are matched exactly, as Folvane matches its stored names.
    EXPECT_EQ(registry.new_image_creation_service(KRVString("scan")), nullptr);
}
