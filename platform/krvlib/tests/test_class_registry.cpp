// The class registry: look-up by name, subclass tests, registration order,
// library initialisers and plug-in loading.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/krvlib/BinOStream.h"
#include "platform/krvlib/ClassDescriptor.h"
#include "platform/krvlib/ClassIterator.h"
#include "platform/krvlib/ClassManager.h"
#include "platform/krvlib/DLLInitialiser.h"
#include "platform/krvlib/KRVDLLManager.h"
#include "platform/krvlib/KRVIStream.h"
#include "platform/krvlib/KRVString.h"
#include "platform/krvlib/tests/StreamFixtures.h"
#include "tests/fixtures/ScratchFolder.h"

namespace {

// A descriptor subclass with a function of its own, as node families have.
class TFactoryDescriptor : public ClassDescriptor {
  public:
    using Factory = int (*)();
    // The null manager leaves registration to the test, which does it through register_descriptor
    // or a DLLInitialiser.
    TFactoryDescriptor(const char* name, const char* base, Factory f)
        : ClassDescriptor(name, base, nullptr, 7, nullptr), factory(f) {}
    // The base call copies the functions ClassDescriptor knows about, and the cast then reaches
    // the extra one. It requires other to be a TFactoryDescriptor too, so a name must not be
    // shared with a descriptor of another type.
    void setup_func_refs_from(const ClassDescriptor* other) override {
        ClassDescriptor::setup_func_refs_from(other);
        factory = static_cast<const TFactoryDescriptor*>(other)->factory;
    }
    // Counting the calls lets a test see which descriptor was told of a load, and how often.
    void did_load() override { ++loads; }
    Factory factory;
    int loads = 0;
};

// The two factories serve only as distinct addresses to compare; the tests do not call them.
int make_one() {
    return 1;
}
int make_two() {
    return 2;
}

}  // namespace

TEST(ClassRegistry, FindsRegisteredClassesByName) {
    ClassManager* main = ClassManager::inq_main();
    for (const char* name :
         {"KRVObject", "ClassDescriptor", "KRVString", "TNode", "TSpecialNode"}) {
        ClassDescriptor* cd = main->find_cd_for(name);
        ASSERT_NE(cd, nullptr) << name;
        EXPECT_STREQ(cd->inq_class_name(), name);
    }
    EXPECT_EQ(main->find_cd_for("NoSuchClass"), nullptr);
    // A null name is an ordinary miss, like an unknown one.
    EXPECT_EQ(main->find_cd_for(nullptr), nullptr);
    EXPECT_EQ(TSpecialNode::inq_class_descriptor_s()->inq_version(), 5);
    EXPECT_STREQ(TSpecialNode::inq_class_descriptor_s()->inq_base_name(), "TNode");
    TSpecialNode s;
    EXPECT_STREQ(s.class_name(), "TSpecialNode");
    EXPECT_TRUE(s.is_kind_of("TNode"));
    EXPECT_TRUE(s.is_kind_of("KRVObject"));
    EXPECT_FALSE(s.is_kind_of("KRVString"));
}

TEST(ClassRegistry, SubclassTestFollowsBaseNamesNobodyRegisters) {
    ClassManager registry;
    ClassDescriptor leaf("RasterCellData", "DopingCellData", nullptr, -1, &registry);
    ClassDescriptor mid("Mid", "Top", nullptr, -1, &registry);
    ClassDescriptor low("Low", "Mid", nullptr, -1, &registry);
    EXPECT_TRUE(leaf.is_subclass_of("RasterCellData"));
    EXPECT_TRUE(leaf.is_subclass_of("DopingCellData"));
    // Names are compared whole, so the ending "CellData" does not match. DopingCellData has no
    // descriptor, so the walk up the bases stops there.
    EXPECT_FALSE(leaf.is_subclass_of("CellData"));
    EXPECT_TRUE(low.is_subclass_of("Top"));  // through Mid, then Mid's unregistered base
    EXPECT_FALSE(low.is_subclass_of("Other"));
    EXPECT_FALSE(low.is_subclass_of(nullptr));

    // A cycle of base names ends instead of looping.
    ClassDescriptor a("CycA", "CycB", nullptr, -1, &registry);
    // Each name leads back to the other, so a walk that only stopped at a match or an unregistered
    // base would go round for ever.
    ClassDescriptor b("CycB", "CycA", nullptr, -1, &registry);
    EXPECT_FALSE(a.is_subclass_of("Elsewhere"));
}

TEST(ClassRegistry, IteratesInRegistrationOrderAndKeepsTheFirstOfAName) {
    ClassManager registry;
    ClassDescriptor one("One", "KRVObject", nullptr, -1, &registry);
    ClassDescriptor two("Two", "KRVObject", nullptr, -1, &registry);
    // The second "One" is neither counted nor found: three names remain, and the look-up still
    // gives the first descriptor, not the one with version 9.
    ClassDescriptor again("One", "KRVObject", nullptr, 9, &registry);
    ClassDescriptor three("Three", "KRVObject", nullptr, -1, &registry);
    EXPECT_EQ(registry.inq_count(), 3);
    EXPECT_EQ(registry.find_cd_for("One"), &one);

    // The caller owns the iterator, and next() answers null at the end.
    std::unique_ptr<ClassIterator> it(registry.new_iterator());
    std::string names;
    while (ClassDescriptor* cd = it->next()) {
        names += std::string(cd->inq_class_name()) + " ";
    }
    EXPECT_EQ(names, "One Two Three ");

    // A destroyed descriptor leaves the registry.
    {
        // The inner scope destroys the descriptor while the registry is still alive. Were it not
        // taken out, the look-up below would meet a dangling pointer.
        ClassDescriptor brief("Brief", "KRVObject", nullptr, -1, &registry);
        EXPECT_EQ(registry.find_cd_for("Brief"), &brief);
    }
    EXPECT_EQ(registry.find_cd_for("Brief"), nullptr);
}

TEST(ClassRegistry, InitialiserRegistersOrHandsFunctionsToTheExistingDescriptor) {
    ClassManager registry;
    auto* earlier = new TFactoryDescriptor("TakenName", "KRVObject", nullptr);
    registry.register_descriptor(earlier);
    EXPECT_EQ(earlier->loads, 1);

    DLLInitialiser family;
    auto* fresh = new TFactoryDescriptor("FreshName", "KRVObject", &make_one);
    auto* duplicate = new TFactoryDescriptor("TakenName", "KRVObject", &make_two);
    family.add(fresh);
    family.add(duplicate);
    // setup treats the two differently: "FreshName" is free, so its descriptor is registered,
    // while "TakenName" only passes its functions to the descriptor already there.
    family.setup(&registry);

    EXPECT_EQ(registry.find_cd_for("FreshName"), fresh);
    EXPECT_EQ(fresh->loads, 1);
    // The name already taken keeps its descriptor, which now has the new factory.
    EXPECT_EQ(registry.find_cd_for("TakenName"), earlier);
    EXPECT_EQ(earlier->factory, &make_two);
    // One load came from register_descriptor and one from setup handing over make_two. The
    // duplicate itself is not told of a load.
    EXPECT_EQ(earlier->loads, 2);
    EXPECT_EQ(duplicate->loads, 0);

    // Running setup again registers nothing twice.
    family.setup(&registry);
    EXPECT_EQ(fresh->loads, 1);
    // Taken out before it is deleted, so the registry holds no pointer to freed memory.
    registry.remove(earlier);
    delete earlier;
}

TEST(ClassRegistry, DescriptorsAreThemselvesPersistent) {
    // Given a real reader on purpose, so that the null reader after the round trip shows it was
    // left out of the stream.
    ClassDescriptor cd("Stored", "KRVObject", &TNode::reader, 12, nullptr);
    BinOStream os;
    os.insert_with_class_hdr(&cd);
    KRVIStream is(os.inq_bytes());
    std::unique_ptr<ClassDescriptor> back(static_cast<ClassDescriptor*>(
        is.read_owned_object(ClassDescriptor::inq_class_descriptor_s())));
    ASSERT_NE(back, nullptr) << is.inq_error_message();
    EXPECT_STREQ(back->inq_class_name(), "Stored");
    EXPECT_STREQ(back->inq_base_name(), "KRVObject");
    EXPECT_EQ(back->inq_version(), 12);
    EXPECT_EQ(back->inq_reader(), nullptr);  // functions are never stored
}

TEST(ClassRegistry, ReadDescriptorGetsItsFunctionsFromTheLiveRegistration) {
    // A descriptor for TNode read from a stream has no reader; load_dll finds
    // the live one without loading anything.
    ClassDescriptor stored("TNode", "KRVObject", nullptr, 3, nullptr);
    EXPECT_EQ(stored.inq_reader(), nullptr);
    EXPECT_TRUE(stored.load_dll());
    EXPECT_EQ(stored.inq_reader(), TNode::inq_read_constructor());
}

TEST(ClassRegistry, PluginOnThePluginPathRegistersItsClass) {
    const char* dir = std::getenv("CELVAN_TEST_PLUGIN_DIR");
    ASSERT_NE(dir, nullptr);
    ClassManager* main = ClassManager::inq_main();
    // Needs a process in which the plug-in has not been loaded yet, so no earlier test may load
    // it.
    EXPECT_EQ(main->find_cd_for("TestPluginThing"), nullptr);

    // Asking for the class by a descriptor read from a stream loads the
    // plug-in that provides it.
    ClassDescriptor wanted("TestPluginThing", "KRVObject", nullptr, 1, nullptr);
    // The missing first folder checks that the search carries on to the next entry.
    setenv("CELVAN_PLUGIN_PATH", (std::string("/nonexistent:") + dir).c_str(), 1);
    EXPECT_TRUE(wanted.load_dll());
    ClassDescriptor* live = main->find_cd_for("TestPluginThing");
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(live->inq_library(), "krvlib_test_plugin.so");
    EXPECT_NE(wanted.inq_reader(), nullptr);

    // Loading again is harmless; the class stays registered once.
    int before = main->inq_count();
    KRVDLLManager::init();
    EXPECT_EQ(main->inq_count(), before);

    // Objects of the plug-in's class go through a stream like any other.
    BinOStream fields;
    // Only the fields are written, without a class header, because the reader is called directly
    // below. The single int matches what TestPluginThing's stream constructor takes.
    fields << 42;
    KRVIStream in(fields.inq_bytes());
    std::unique_ptr<KRVObject> thing(live->inq_reader()(in));
    ASSERT_NE(thing, nullptr);
    BinOStream os;
    os.insert_with_class_hdr(thing.get());
    KRVIStream is(os.inq_bytes());
    // No expected class is passed, so the class has to come from the header in the stream.
    std::unique_ptr<KRVObject> back(is.read_owned_object(nullptr));
    ASSERT_NE(back, nullptr) << is.inq_error_message();
    EXPECT_STREQ(back->class_name(), "TestPluginThing");
    unsetenv("CELVAN_PLUGIN_PATH");
}

// Counts the times text occurs in s.
int occurrences(const std::string& s, const std::string& text) {
    int n = 0;
    // Moving on by one character also counts overlapping matches: "aa" occurs twice in "aaa".
    for (std::size_t at = s.find(text); at != std::string::npos; at = s.find(text, at + 1)) {
        ++n;
    }
    return n;
}

TEST(ClassRegistry, RelativeAndEmptyPluginPathEntriesAreIgnoredAndNamedOnce) {
    const char* dir = std::getenv("CELVAN_TEST_PLUGIN_DIR");
    ASSERT_NE(dir, nullptr);
    ScratchFolder scratch;
    ASSERT_FALSE(scratch.path().empty());
    // A folder named relative to the current one (as a scene's folder may
    // be when a program runs there) holds a plug-in; an absolute folder is
    // empty.
    namespace fs = std::filesystem;
    fs::create_directories(scratch / "relplugs");
    fs::create_directories(scratch / "absplugs");
    fs::copy_file(std::string(dir) + "/krvlib_test_plugin.so",
                  scratch / "relplugs/relative_plugin.so");
    const fs::path old_cwd = fs::current_path();
    // Makes the relative entries lead to a folder that does hold a plug-in. Otherwise ignoring
    // them would look the same as finding nothing.
    fs::current_path(scratch.path());
    const std::string absolute = scratch / "absplugs";
    // Splits into six entries: relplugs, an empty one, the absolute folder, ./relplugs,
    // relplugs/../relplugs and another empty one after the last colon.
    ScopedEnv env("CELVAN_PLUGIN_PATH",
                  ("relplugs::" + absolute + ":./relplugs:relplugs/../relplugs:").c_str());

    testing::internal::CaptureStderr();
    std::vector<std::string> dirs = KRVDLLManager::inq_plugin_directories();
    KRVDLLManager::init();
    std::vector<std::string> again = KRVDLLManager::inq_plugin_directories();
    std::string err = testing::internal::GetCapturedStderr();
    // Restored before the first assertion that can end the test, since the current folder is
    // shared by the whole process.
    fs::current_path(old_cwd);

    ASSERT_FALSE(dirs.empty());
    EXPECT_EQ(dirs.front(), absolute);
    for (const std::string& d : dirs) {
        EXPECT_EQ(d.front(), '/') << d;
    }
    EXPECT_EQ(again, dirs);
    for (const char* entry :
         {"\"relplugs\"", "\"\"", "\"./relplugs\"", "\"relplugs/../relplugs\""}) {
        // Once each, although the folders were asked for twice and the empty entry stands in the
        // path twice. The quotes in the search text keep "relplugs" from matching inside
        // "./relplugs".
        EXPECT_EQ(occurrences(err, entry), 1) << entry << " in:\n" << err;
    }
    EXPECT_EQ(occurrences(err, absolute), 0) << err;
    for (const std::string& loaded : KRVDLLManager::inq_loaded()) {
        EXPECT_EQ(loaded.find(scratch.path()), std::string::npos) << loaded;
    }
}

TEST(ClassRegistry, PluginFoldersLoadInPathOrderAndAnEarlierNameHidesALaterOne) {
    const char* dir = std::getenv("CELVAN_TEST_PLUGIN_DIR");
    ASSERT_NE(dir, nullptr);
    namespace fs = std::filesystem;
    const fs::path built = fs::path(dir) / "order";
    ScratchFolder scratch;
    ASSERT_FALSE(scratch.path().empty());
    // The folders' names and the files' names sort against the path order,
    // so only the path order can give the expected registration order.
    fs::create_directories(scratch / "b_first");
    fs::create_directories(scratch / "a_second");
    fs::copy_file(built / "krvlib_order_plugin_B.so", scratch / "b_first/zz_plugin.so");
    fs::copy_file(built / "krvlib_order_plugin_A.so", scratch / "a_second/aa_plugin.so");
    // Has the same file name as the plug-in in b_first, which comes earlier on the path, so this
    // copy must stay unloaded.
    fs::copy_file(built / "krvlib_order_plugin_C.so", scratch / "a_second/zz_plugin.so");
    ScopedEnv env("CELVAN_PLUGIN_PATH", (scratch / "b_first" + ":" + scratch / "a_second").c_str());
    // Fatal on failure, because the next line indexes the list.
    ASSERT_GE(KRVDLLManager::inq_plugin_directories().size(), 2u);
    EXPECT_EQ(KRVDLLManager::inq_plugin_directories()[0], scratch / "b_first");

    KRVDLLManager::init();
    std::vector<std::string> order;
    std::unique_ptr<ClassIterator> it(ClassManager::inq_main()->new_iterator());
    while (ClassDescriptor* cd = it->next()) {
        const std::string name = cd->inq_class_name();
        // True only when the name starts with "OrderThing"; the main registry holds many other
        // classes, which are passed over.
        if (name.rfind("OrderThing", 0) == 0) {
            order.push_back(name);
        }
    }
    EXPECT_EQ(order, (std::vector<std::string>{"OrderThingB", "OrderThingA"}));
    // The hidden plug-in was never loaded.
    for (const std::string& loaded : KRVDLLManager::inq_loaded()) {
        EXPECT_EQ(loaded.find("a_second/zz_plugin.so"), std::string::npos) << loaded;
    }
}

TEST(ClassRegistry, LibraryNamesFromStreamsStayInsideThePluginFolders) {
    // A stored descriptor naming a path must not make us load from it.
    for (const char* lib : {"/tmp/evil.so", "../evil.so", "..", "missing_plugin.so"}) {
        BinOStream os;
        // Written in the order the stream constructor reads: class name, base name, version,
        // library.
        os << "Ghost"
           << "KRVObject" << -1 << lib;
        KRVIStream is(os.inq_bytes());
        ClassDescriptor stored(is);
        // The name is kept exactly as stored; the refusal comes only when load_dll is asked to use
        // it.
        EXPECT_EQ(stored.inq_library(), lib);
        EXPECT_FALSE(stored.load_dll()) << lib;
        EXPECT_EQ(stored.inq_reader(), nullptr);
    }
}
