// Palette part files: writing and reading a model's parts, shared templates,
// atomic replacement, and damaged files.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/drawstore/ztstore/GroupedPaletteList.h"
#include "platform/drawstore/ztstore/PaletteListUtils.h"
#include "platform/drawstore/ztstore/SysPalPalette.h"
#include "platform/drawstore/ztstore/SysPalTemplate.h"
#include "platform/drawstore/ztstore/tests/PaletteFixtures.h"
#include "platform/krvlib/KRVFileReference.h"
#include "platform/krvlib/KRVFileReferenceList.h"

namespace fs = std::filesystem;

namespace {

// Takes the bytes unformatted, so whitespace and zero bytes survive. A file that cannot be opened
// gives an empty string.
std::string read_bytes_palette_files(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Rewrites the file in place, so any other hard link to it sees the new bytes too. The stream
// closes on return, and the next reader finds everything written.
void write_bytes_palette_files(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

KRVFile palette_file_at(const fs::path& p) {
    return KRVFile(KRVString(p.string()), false, false);
}

// Gives each test its own folder holding an empty model, and requires that no palette, template or
// arrangement is shared before or after it. Every get or new_palette in a test therefore needs a
// matching release, or the final checks fail.
class PaletteFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test name keep runs going on at the same time out of each other's
        // folders.
        dir = fs::temp_directory_path() /
              ("ztpal_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run may have left under the same name.
        fs::remove_all(dir);
        model = dir / "bottle.crm";
        fs::create_directories(model);
        // Nothing from an earlier test may still be loaded.
        ASSERT_EQ(PalPalette::inq_num_shared(), 0);
        ASSERT_EQ(PalTemplate::inq_num_shared(), 0);
        ASSERT_EQ(PalArrangeMap::inq_num_shared(), 0);
    }
    void TearDown() override {
        fs::remove_all(dir);
        // These are non-fatal, so a leak of one kind does not hide leaks of the others.
        EXPECT_EQ(PalPalette::inq_num_shared(), 0);
        EXPECT_EQ(PalTemplate::inq_num_shared(), 0);
        EXPECT_EQ(PalArrangeMap::inq_num_shared(), 0);
    }

    // The four parts of a new model, written to model/: "Default Ink" 255
    // (ink only), 5 columns, the "Painters'" palette mapping 255 to black,
    // and the system palette.
    void write_default_model() {
        // These are plain local objects and not entries in the shared tables, so a later get has
        // to read the files. The palette is given pointers to the template and the grid, and being
        // declared after them it is destroyed first.
        PalTemplate t(nullptr, nullptr);
        t.add_lcol_info_no_undo(PalLColInfo(255, "Default Ink", VisAttAbility(false, true)));
        t.set_file(palette_file_at(model / "ref_mod.nam"));
        PalArrangeMap grid(5, nullptr);
        grid.place_no_undo(255, 0, 0);
        grid.set_file(palette_file_at(model / "palmap.arr"));
        PalPalette painters(&grid, &t, nullptr, nullptr);
        painters.set_mapping_no_undo(255, VisualAttribute(VisualAttribute::constant, kBlack));
        painters.set_name_no_undo_redo("Painters'");
        painters.set_file(palette_file_at(model / "painters.pal"));
        std::unique_ptr<PalPalette> sys = SysPalPalette::make_system_palette(nullptr, false);
        sys->set_file(palette_file_at(model / "syspal.pal"));
        KRVString why;
        // A failed ASSERT returns from this helper only. The calling test carries on and then
        // fails on the part that is missing.
        ASSERT_TRUE(t.save(&why)) << why.str();
        ASSERT_TRUE(grid.save(&why)) << why.str();
        ASSERT_TRUE(painters.save(&why)) << why.str();
        ASSERT_TRUE(sys->save(&why)) << why.str();
    }

    fs::path dir;
    fs::path model;
};

}  // namespace

TEST_F(PaletteFiles, ModelPartsRoundTripThroughTemporaryAndRename) {
    // Stale files with a second name each: a write in place would change
    // what the second name shows; a new file renamed over the path cannot.
    const char* parts[] = {"ref_mod.nam", "palmap.arr", "painters.pal", "syspal.pal"};
    for (const char* part : parts) {
        write_bytes_palette_files(model / part, "stale");
        // The links sit one folder above the model, so they do not disturb the count of its
        // entries below.
        fs::create_hard_link(model / part, dir / (std::string(part) + ".link"));
    }
    write_default_model();
    for (const char* part : parts) {
        EXPECT_EQ(read_bytes_palette_files(dir / (std::string(part) + ".link")), "stale") << part;
        EXPECT_NE(read_bytes_palette_files(model / part), "stale") << part;
    }
    // No temporary file is left beside the parts.
    int entries = 0;
    for (const auto& e : fs::directory_iterator(model)) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 4);

    KRVString why;
    // Loading the palette also brings in the template and arrangement it names, which the checks
    // below reach through it.
    PalPalette* painters = PalPalette::get_palette(palette_file_at(model / "painters.pal"), nullptr,
                                                   nullptr, nullptr, nullptr, &why);
    ASSERT_NE(painters, nullptr) << why.str();
    EXPECT_EQ(painters->get_name(), KRVString("Painters'"));
    ASSERT_NE(painters->inq_mapping(255), nullptr);
    EXPECT_EQ(*painters->inq_mapping(255), VisualAttribute(VisualAttribute::constant, kBlack));
    EXPECT_EQ(painters->get_number_of_palette_logical_colour_mappings_in_map(), 1);
    const PalTemplate* t = painters->inq_template();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->inq_num_colours(), 1);
    EXPECT_EQ(t->inq_lcol_info(255)->inq_name(), KRVString("Default Ink"));
    EXPECT_EQ(t->inq_lcol_info(255)->inq_ability(), VisAttAbility(false, true));
    const PalArrangeMap* grid = painters->get_arrange4read();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->inq_num_columns(), 5);
    EXPECT_EQ(grid->inq_index_at(0, 0), 255);
    EXPECT_EQ(grid->inq_num_cells(), 1);
    EXPECT_FALSE(painters->inq_dirty());

    PalPalette* sys = PalPalette::get_palette(palette_file_at(model / "syspal.pal"), nullptr,
                                              nullptr, nullptr, nullptr, &why);
    ASSERT_NE(sys, nullptr) << why.str();
    // The system palette must point to the built-in template and arrangement themselves, so the
    // addresses are compared and not the contents.
    EXPECT_EQ(sys->inq_template(), SysPalTemplate::inq_syspal_template());
    EXPECT_EQ(sys->get_arrange4read(), SysPalPalette::inq_syspal_arrangement());
    std::unique_ptr<PalPalette> fresh = SysPalPalette::make_system_palette(nullptr, false);
    for (int i = 0; i < 256; ++i) {
        // Once presence is known to agree, testing one side is enough before both pointers are
        // followed. Being fatal, it stops before a null could be dereferenced.
        ASSERT_EQ(sys->inq_mapping(i) != nullptr, fresh->inq_mapping(i) != nullptr) << i;
        if (fresh->inq_mapping(i)) {
            EXPECT_EQ(*sys->inq_mapping(i), *fresh->inq_mapping(i)) << i;
        }
    }
    // A second get shares the loaded palette.
    EXPECT_EQ(PalPalette::get_palette(palette_file_at(model / "painters.pal"), nullptr, nullptr,
                                      nullptr, nullptr),
              painters);
    // The two gets count twice on the palette. The template counts just once, because the palette
    // took it a single time when it was loaded, and the system palette uses the built-in one.
    EXPECT_EQ(PalPalette::inq_reference_count(palette_file_at(model / "painters.pal")), 2);
    EXPECT_EQ(PalTemplate::inq_reference_count(palette_file_at(model)), 1);
    // A release works by pointer or by file, and each gives back one get. The second one unloads
    // the palette and lets go of its template and arrangement, as the teardown confirms.
    PalPalette::release_palette(painters);
    PalPalette::release_palette(palette_file_at(model / "painters.pal"));
    PalPalette::release_palette(sys);
}

TEST_F(PaletteFiles, TwoSpellingsOfOneTemplateShareOneObject) {
    write_default_model();
    fs::create_directory_symlink(model, dir / "alias.crm");
    KRVString why;
    KRVFile plain = palette_file_at(model / "ref_mod.nam");
    // As text, the three paths differ. They meet only once the dots and the symbolic link are
    // resolved, so sharing cannot rest on comparing the strings.
    KRVFile dotted(KRVString((model / ".." / "bottle.crm" / "ref_mod.nam").string()), false, false);
    KRVFile linked = palette_file_at(dir / "alias.crm" / "ref_mod.nam");
    PalTemplate* a = PalTemplate::get_template(plain, nullptr, nullptr, nullptr, &why);
    ASSERT_NE(a, nullptr) << why.str();
    EXPECT_EQ(PalTemplate::get_template(dotted, nullptr, nullptr, nullptr), a);
    EXPECT_EQ(PalTemplate::get_template(linked, nullptr, nullptr, nullptr), a);
    // The model folder stands for its template.
    EXPECT_EQ(PalTemplate::get_template(palette_file_at(model), nullptr, nullptr, nullptr), a);
    // Four gets of one object: three spellings of the file and one of the folder.
    EXPECT_EQ(PalTemplate::inq_reference_count(plain), 4);
    EXPECT_EQ(PalTemplate::inq_num_shared(), 1);

    // Palettes of the model reach the template through their own spelling
    // and still share it, so a save of one never overwrites another's edits.
    PalPalette* p = PalPalette::get_palette(palette_file_at(dir / "alias.crm" / "painters.pal"),
                                            nullptr, nullptr, nullptr, nullptr, &why);
    ASSERT_NE(p, nullptr) << why.str();
    EXPECT_EQ(p->inq_template(), a);
    // The palette's own hold on the template is the fifth. Releasing the palette gives that one
    // back, and the three releases by file leave only the get of the folder.
    EXPECT_EQ(PalTemplate::inq_reference_count(plain), 5);
    PalPalette::release_palette(p);
    for (const KRVFile* f : {&plain, &dotted, &linked}) {
        PalTemplate::release_template(*f);
    }
    EXPECT_EQ(PalTemplate::inq_reference_count(plain), 1);
    PalTemplate::release_template(a);
    // A template that is no longer loaded reports -1 and not 0.
    EXPECT_EQ(PalTemplate::inq_reference_count(plain), -1);
}

TEST_F(PaletteFiles, FailedWriteKeepsOldFileAndReportsIt) {
    write_default_model();
    fs::path path = model / "painters.pal";
    std::string before = read_bytes_palette_files(path);
    PalPalette* p =
        PalPalette::get_palette(palette_file_at(path), nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(p, nullptr);
    // A constant mapping takes at least 40 bytes in the file, so forty of them go far beyond the
    // limit of 64 set below.
    for (int i = 0; i < 40; ++i) {
        p->set_mapping_no_undo(i, VisualAttribute(VisualAttribute::constant, kRed));
    }
    // Set by hand so that the flag has a known state to follow through the failed save and the
    // good one.
    p->set_dirty(true);
    // A file size limit makes the write of the new contents fail part-way.
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default, exceeding the limit raises a signal that ends the process. With it ignored, the
    // write returns an error instead, so this has to come before the limit is lowered.
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered. The hard limit stays as it was, which lets an ordinary
    // process raise the soft one again.
    small.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    KRVString why;
    GroupedPaletteList list;
    list.add(p, "Bottle");
    // The result is kept and checked later, because the limit holds for the whole process and
    // would also hit files the test runner writes. It is lifted before anything is reported.
    bool saved = PaletteListUtils::save_palettes_etc(&list, &why);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_FALSE(saved);
    EXPECT_NE(why.str().find(path.string()), std::string::npos) << why.str();
    // The failed save must leave the old contents byte for byte and keep the palette dirty, so the
    // edits are still there for another attempt.
    EXPECT_EQ(read_bytes_palette_files(path), before);
    EXPECT_TRUE(p->inq_dirty());
    // With room again the same save goes through and the palette is clean.
    EXPECT_TRUE(PaletteListUtils::save_palettes_etc(&list, &why)) << why.str();
    EXPECT_FALSE(p->inq_dirty());
    EXPECT_NE(read_bytes_palette_files(path), before);
    // This gives back the get made at the top of the test, so p needs no release of its own and
    // must not be used afterwards.
    PaletteListUtils::release_palettes(&list);
    EXPECT_EQ(list.size(), 0);
}

TEST_F(PaletteFiles, DamagedFilesFailWithTheirName) {
    write_default_model();
    const std::string good_template = read_bytes_palette_files(model / "ref_mod.nam");
    const std::string good_grid = read_bytes_palette_files(model / "palmap.arr");
    const std::string good_palette = read_bytes_palette_files(model / "painters.pal");

    // A template that loads is released at once. If it stayed shared, the next get would return it
    // without reading the changed file, and the damage would go unnoticed.
    auto load_template = [&](std::string* why) {
        KRVString m;
        PalTemplate* t =
            PalTemplate::get_template(palette_file_at(model), nullptr, nullptr, nullptr, &m);
        *why = m.str();
        if (t) {
            PalTemplate::release_template(t);
        }
        return t != nullptr;
    };
    // Loading the palette pulls in its template and arrangement as well, so damage in any of the
    // three files shows up here.
    auto load_palette = [&](std::string* why) {
        KRVString m;
        PalPalette* p = PalPalette::get_palette(palette_file_at(model / "painters.pal"), nullptr,
                                                nullptr, nullptr, nullptr, &m);
        *why = m.str();
        if (p) {
            PalPalette::release_palette(p);
        }
        return p != nullptr;
    };
    // The offset of the first field of the object of class name in bytes.
    auto first_field = [](const std::string& bytes, const std::string& name) {
        // Skips the name and the eight bytes after it, landing on the type tag of the first field.
        // The field's value begins one byte later. The name has to occur in the bytes.
        return bytes.find(name) + name.size() + 4 + 4;
    };

    // Truncated at every byte, each of the three kinds of file.
    struct Part {
        const char* file;
        const std::string* bytes;
    };
    for (const Part& part : {Part{"ref_mod.nam", &good_template}, Part{"palmap.arr", &good_grid},
                             Part{"painters.pal", &good_palette}}) {
        // Runs from an empty file to one that lacks only its last byte. The other two files stay
        // intact, so the message must name the file that was cut, even though the load started
        // from the palette.
        for (size_t n = 0; n < part.bytes->size(); ++n) {
            write_bytes_palette_files(model / part.file, part.bytes->substr(0, n));
            std::string why;
            EXPECT_FALSE(load_palette(&why)) << part.file << " cut at " << n;
            EXPECT_NE(why.find(part.file), std::string::npos) << why;
        }
        // Restored before the next kind is cut, or its failures would be blamed on this file.
        write_bytes_palette_files(model / part.file, *part.bytes);
    }

    struct Damage {
        const char* what;
        const char* file;
        std::string bytes;
        // Chooses the loader: damage to the template is tried by loading it directly, the rest
        // through the palette that uses it.
        bool through_palette;
    };
    std::vector<Damage> damages;
    {
        // The colour count's tag flipped: an int read where a long was stored.
        std::string b = good_template;
        b[first_field(b, "PalTemplate")] ^= 0x03;
        damages.push_back({"flipped tag", "ref_mod.nam", b, false});
    }
    {
        std::string b = good_template;
        size_t at = first_field(b, "PalTemplate") + 1;
        // Values are stored low byte first, so 00 00 00 80 reads as 2^31. Narrowed to a signed
        // 32-bit int, that count would turn negative.
        b[at] = 0, b[at + 1] = 0, b[at + 2] = 0, b[at + 3] = static_cast<char>(0x80);
        damages.push_back({"count of 2^31", "ref_mod.nam", b, false});
    }
    {
        std::string b = good_grid;
        // The column count takes five bytes, a tag and a four-byte value. The extra one steps over
        // the tag of the cell count.
        size_t at = first_field(b, "PalArrangeMap") + 5 + 1;  // after the columns
        // FF FF FF 7F is 2147483647, the largest signed 32-bit value. It is positive, so a check
        // for negative counts alone would let it through.
        b[at] = static_cast<char>(0xFF), b[at + 1] = static_cast<char>(0xFF);
        b[at + 2] = static_cast<char>(0xFF), b[at + 3] = 0x7F;
        damages.push_back({"huge cell count", "palmap.arr", b, true});
    }
    // Everything before the extra byte is valid, so the loader has to insist that the file ends
    // where the palette does.
    damages.push_back({"trailing byte", "painters.pal", good_palette + "x", true});
    {
        // Kind 9: the palette's only mapping is index, kind, colour.
        std::string b = good_palette;
        // Counted back from the end: the colour is four values of nine bytes, a tag and eight
        // bytes each, and the kind's own value takes four more. This holds only while the file
        // ends with a constant mapping.
        size_t kind_value = b.size() - 4 * 9 - 4;
        b[kind_value] = 9;
        damages.push_back({"kind 9", "painters.pal", b, true});
    }
    for (const Damage& d : damages) {
        write_bytes_palette_files(model / d.file, d.bytes);
        std::string why;
        bool loaded = d.through_palette ? load_palette(&why) : load_template(&why);
        EXPECT_FALSE(loaded) << d.what;
        EXPECT_NE(why.find(d.file), std::string::npos) << d.what << ": " << why;
        write_bytes_palette_files(model / d.file,
                                  d.file == std::string("ref_mod.nam")  ? good_template
                                  : d.file == std::string("palmap.arr") ? good_grid
                                                                        : good_palette);
    }
    std::string why;
    // With all the parts restored the palette loads again, so none of the failed attempts left a
    // bad object behind.
    EXPECT_TRUE(load_palette(&why)) << why;

    // A palette naming a missing template or arrangement.
    for (const char* part : {"ref_mod.nam", "palmap.arr"}) {
        fs::rename(model / part, dir / part);
        EXPECT_FALSE(load_palette(&why)) << part;
        // The message must name both the palette that was asked for and the part it could not
        // find.
        EXPECT_NE(why.find("painters.pal"), std::string::npos) << why;
        EXPECT_NE(why.find(part), std::string::npos) << why;
        fs::rename(dir / part, model / part);
    }
}

TEST_F(PaletteFiles, GetPalettesIsAllOrNothing) {
    write_default_model();
    // A second model whose template is damaged.
    fs::path broken = dir / "broken.crm";
    fs::create_directories(broken);
    for (const char* part : {"ref_mod.nam", "palmap.arr", "painters.pal"}) {
        fs::copy_file(model / part, broken / part);
    }
    std::string t = read_bytes_palette_files(broken / "ref_mod.nam");
    // The palette file of this model is intact. It fails only because the template it needs has
    // lost its last three bytes.
    write_bytes_palette_files(broken / "ref_mod.nam", t.substr(0, t.size() - 3));

    KRVFile doc(KRVString((dir / "walk.lvl").string()), false, false);
    KRVFileReferenceList refs;
    refs.add(KRVFileReference(doc, palette_file_at(model / "painters.pal"), "Palettes"));
    refs.add(KRVFileReference(doc, palette_file_at(model / "syspal.pal"), "Palettes"));
    refs.add(KRVFileReference(doc, palette_file_at(broken / "painters.pal"), "Palettes"));
    KRVString why;
    std::unique_ptr<GroupedPaletteList> list = PaletteListUtils::get_palettes(
        &refs, true, "Walk", nullptr, nullptr, nullptr, nullptr, 0, &why);
    EXPECT_EQ(list, nullptr);
    // The message names the palette from the reference list, although the damage is in its
    // template.
    EXPECT_NE(why.str().find((broken / "painters.pal").string()), std::string::npos) << why.str();
    // The caller gets null and so has nothing to release. The two good palettes must therefore be
    // given back inside the call, along with their template and arrangement.
    EXPECT_EQ(PalPalette::inq_num_shared(), 0);
    EXPECT_EQ(PalTemplate::inq_num_shared(), 0);
    EXPECT_EQ(PalArrangeMap::inq_num_shared(), 0);

    // Without the damaged one the list loads, grouped, and gives everything back.
    refs.remove_at(2);
    refs.add(KRVFileReference(doc, palette_file_at(model / "painters.pal"), "Palettes"));  // twice
    DirtyableOb document;
    // The second argument, now false, makes the loaded palettes read-only, as checked below. The
    // document is passed so that changes to them can reach it.
    list = PaletteListUtils::get_palettes(&refs, false, "Walk", nullptr, &document, nullptr,
                                          nullptr, 0, &why);
    ASSERT_NE(list, nullptr) << why.str();
    // The document is the dirty parent of what was loaded for it.
    EXPECT_FALSE(document.inq_dirty());
    // Loading left the document clean. Marking the template dirty then has to travel up to it,
    // although the template was reached through a palette.
    list->all_palettes()[0]->inq_template4readwrite()->set_dirty(true);
    EXPECT_TRUE(document.inq_dirty());
    // Three references give two palettes. The repeated one adds neither an entry nor a count, so a
    // single release of the list is enough.
    EXPECT_EQ(list->size(), 2);
    EXPECT_EQ(list->all_palettes().size(), 2u);
    EXPECT_FALSE(list->all_palettes()[0]->inq_is_editable());
    EXPECT_EQ(list->inq_list_at(0)->inq_location(), KRVString(model.string()));
    EXPECT_EQ(PalPalette::inq_reference_count(palette_file_at(model / "painters.pal")), 1);
    PaletteListUtils::release_palettes(list.get());
}

TEST_F(PaletteFiles, NewPalettesTakeFreshFilesAndSaveWithTheirParts) {
    write_default_model();
    PalPalette* painters = PalPalette::get_palette(palette_file_at(model / "painters.pal"), nullptr,
                                                   nullptr, nullptr, nullptr);
    ASSERT_NE(painters, nullptr);
    // A plain copy (a non-stylist's private palette) never reaches a file.
    painters->set_is_editable(false);
    {
        // The copy lives in its own block, so it is gone before the template is counted again.
        PalPalette mine(*painters);
        EXPECT_EQ(mine.inq_location(), nullptr);
        // The source has just been made read-only, and the copy does not inherit that.
        EXPECT_TRUE(mine.inq_is_editable());
        EXPECT_FALSE(PalPalette::inq_is_shared(&mine));
        EXPECT_EQ(*mine.inq_mapping(255), *painters->inq_mapping(255));
        KRVString why;
        // Without a file to write to, the save reports failure.
        EXPECT_FALSE(mine.save(&why));
        // The copy is not counted as a user of the shared template. When it is destroyed it must
        // not give back a reference it never took, which the same check after the block confirms.
        EXPECT_EQ(PalTemplate::inq_reference_count(palette_file_at(model)), 1);
    }
    EXPECT_EQ(PalTemplate::inq_reference_count(palette_file_at(model)), 1);
    painters->set_is_editable(true);
    // The contents need not be a palette. The name being taken is enough to make new_palette move
    // on to 2.
    write_bytes_palette_files(model / "palette1.pal", "taken");
    PalPalette* copy = PalPalette::new_palette(*painters);
    ASSERT_NE(copy->inq_location(), nullptr);
    EXPECT_EQ(copy->inq_location()->inq_local_path(), KRVString((model / "palette2.pal").string()));
    EXPECT_TRUE(PalPalette::inq_is_shared(copy));
    EXPECT_EQ(copy->inq_template(), painters->inq_template());
    // A new palette starts dirty, since its contents have not been saved yet.
    EXPECT_TRUE(copy->inq_dirty());
    // No save of palette2.pal has been requested yet, but the name counts as taken, so this one
    // gets 3.
    PalPalette* third = PalPalette::new_palette(*painters);
    EXPECT_EQ(third->inq_location()->inq_local_path(),
              KRVString((model / "palette3.pal").string()));
    PalPalette::release_palette(third);

    // A new colour in the shared template: one save writes palette and template.
    painters->inq_template4readwrite()->add_lcol_info(
        PalLColInfo(4, "Coat", VisAttAbility(true, false)));
    copy->set_name_no_undo_redo("Night");
    copy->set_mapping_no_undo(4, VisualAttribute(VisualAttribute::constant, kBlue));
    GroupedPaletteList list;
    // Only the copy is listed. The new colour lives in the template it shares with painters, so
    // the save has to follow the palette to its template, which the clean flag below confirms.
    list.add(copy, "Bottle");
    KRVString why;
    ASSERT_TRUE(PaletteListUtils::save_palettes_etc(&list, &why)) << why.str();
    EXPECT_FALSE(copy->inq_template()->inq_dirty());
    PaletteListUtils::release_palettes(&list);
    // With both palettes released, nothing keeps the template loaded. The get below therefore
    // reads palette and template from disk and shows what was really written.
    PalPalette::release_palette(painters);

    PalPalette* night = PalPalette::get_palette(palette_file_at(model / "palette2.pal"), nullptr,
                                                nullptr, nullptr, nullptr, &why);
    ASSERT_NE(night, nullptr) << why.str();
    EXPECT_EQ(night->get_name(), KRVString("Night"));
    EXPECT_EQ(night->inq_mapping(4)->getOldColour(), kBlue);
    EXPECT_EQ(night->inq_template()->inq_lcol_info(4)->inq_name(), KRVString("Coat"));
    PalPalette::release_palette(night);
}
