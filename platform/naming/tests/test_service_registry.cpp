// The registry of services by their stable names.

#include <gtest/gtest.h>

#include "platform/naming/BrowserNamingService.h"
#include "platform/naming/ServiceRegistry.h"

TEST(ServiceRegistry, TheStoredNamesAreFixed) {
    // These texts are written into users' files; changing one loses choices.
    EXPECT_STREQ(ServiceRegistry::k_scan_service_name, "Scan");
    EXPECT_STREQ(ServiceRegistry::k_file_open_service_name, "Open File");
    EXPECT_STREQ(ServiceRegistry::k_browser_naming_service_name, "Enter Names");
    BrowserNamingService service;
    // Ties the name the service gives itself to the registry's constant, so that a stored
    // inq_name() finds the same maker again.
    EXPECT_EQ(service.inq_name(), ServiceRegistry::k_browser_naming_service_name);
}

TEST(ServiceRegistry, MakesTheDefaultNamingServiceByName) {
    ServiceRegistry& registry = ServiceRegistry::inq_registry();
    auto names = registry.inq_naming_service_names();
    ASSERT_FALSE(names.empty());
    // Only the first place is checked, because the registry is shared by the whole process and the
    // next test adds to it.
    EXPECT_EQ(names[0], "Enter Names");
    auto service = registry.new_naming_service(KRVString("Enter Names"));
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(service->inq_name(), "Enter Names");
    // An unknown name gives null for either kind of service.
    EXPECT_EQ(registry.new_naming_service(KRVString("Obsoleted")), nullptr);
    EXPECT_EQ(registry.new_image_creation_service(KRVString("Null")), nullptr);
}

TEST(ServiceRegistry, RefusesEmptyAndRepeatedNames) {
    ServiceRegistry& registry = ServiceRegistry::inq_registry();
    auto maker = [] { return std::make_unique<BrowserNamingService>(); };
    // The registry's constructor has already taken this name, so it is refused although no test
    // added it.
    EXPECT_FALSE(registry.add_naming_service(KRVString("Enter Names"), maker));
    EXPECT_FALSE(registry.add_naming_service(KRVString(""), maker));
    // A nullptr becomes an empty std::function. Its refusal leaves the name free, as the next call
    // shows.
    EXPECT_FALSE(registry.add_naming_service(KRVString("Numbers"), nullptr));
    // The entry stays for the rest of the process, so no other test may register this name first.
    EXPECT_TRUE(registry.add_naming_service(KRVString("Numbers"), maker));
    EXPECT_FALSE(registry.add_naming_service(KRVString("Numbers"), maker));
    auto names = registry.inq_naming_service_names();
    EXPECT_EQ(std::count(names.begin(), names.end(), KRVString("Numbers")), 1);
    EXPECT_EQ(names.back(), "Numbers");
}
