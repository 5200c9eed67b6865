// Writes the seed corpora of the fuzz targets: small valid files of each
// kind, so the fuzzer starts from inputs that get past the first checks.
//
//   make_seeds <output folder>
// makes <output folder>/<target>/<seed> files.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "compositor/core/CNodeChannelSet.h"
#include "compositor/core/CNodeDescriptor.h"
#include "compositor/core/CNodeGraph.h"
#include "compositor/core/tests/GraphFixtures.h"
#include "compositor/null/CNodeUniversalMacro.h"
#include "compositor/null/NodeLibrary.h"
#include "coversheet/CoverSheet.h"
#include "coversheet/TrimmedXSheetConverter.h"
#include "platform/drawstore/ztstore/DrawingLayersFile.h"
#include "platform/drawstore/ztstore/DrawingsPayload.h"
#include "platform/drawstore/ztstore/PalArrangeMap.h"
#include "platform/drawstore/ztstore/PalLColSet.h"
#include "platform/drawstore/ztstore/PalPalette.h"
#include "platform/drawstore/ztstore/PalTemplate.h"
#include "platform/drawstore/ztstore/PalettePayload.h"
#include "platform/drawstore/ztstore/SysPalPalette.h"
#include "platform/drawstore/ztstore/VisualAttribute.h"
#include "platform/krvlib/BinOStream.h"
#include "platform/krvlib/KRVDLLUsageList.h"
#include "platform/krvlib/KRVString.h"
#include "platform/krvlib/Vector2.h"
#include "platform/krvlib/tests/StreamFixtures.h"
#include "platform/rasterkit/CineonEncoder.h"
#include "platform/rasterkit/ImageFileAccess.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/TiledMipMap.h"
#include "platform/splinelib/Fairing.h"
#include "platform/splinelib/Squidge.h"
#include "platform/splinelib/tests/CurveFixtures.h"
#include "tests/fixtures/HostileImageFiles.h"
#include "xsheet/model/BaseNumericCellData.h"
#include "xsheet/model/CellData.h"
#include "xsheet/model/ColourCellData.h"
#include "xsheet/model/ColourSubColumn.h"
#include "xsheet/model/FrameNumberColumn.h"
#include "xsheet/model/KeyCell.h"
#include "xsheet/model/MoveColumn.h"
#include "xsheet/model/NotesSubColumn.h"
#include "xsheet/model/NumericKeyCell.h"
#include "xsheet/model/NumericSubColumn.h"
#include "xsheet/model/RasterSeqCellData.h"
#include "xsheet/model/RasterSeqSubColumn.h"
#include "xsheet/model/RatioKeyCellData.h"
#include "xsheet/model/ScaleSubColumn.h"
#include "xsheet/model/ScribbleLine.h"
#include "xsheet/model/TextCellSubColumn.h"
#include "xsheet/model/WidthSubColumn.h"
#include "xsheet/model/XSheet.h"

namespace fs = std::filesystem;

namespace {

// Creates the folder when it is missing, then writes the bytes unchanged in binary mode. Opening
// the file this way empties an existing one, so two seeds given the same folder and name leave
// just the later one. An empty byte vector gives an empty file.
void write_seed(const fs::path& dir, const std::string& name,
                const std::vector<std::uint8_t>& bytes) {
    fs::create_directories(dir);
    std::ofstream out(dir / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// Each block builds its own objects and its own BinOStream, so nothing carries over from one seed
// to the next. The objects are locals and outlive the stream's use of their addresses.
void object_stream_seeds(const fs::path& dir) {
    {
        std::unique_ptr<TNode> root = make_sample_tree();
        BinOStream os;
        os.insert_with_class_hdr(root.get());
        // fuzz_object_stream.cpp reads an int after each object it takes, so this one gives that
        // read a whole value straight after the tree.
        os << 7;
        write_seed(dir, "tree.bin", os.inq_bytes());
    }
    {
        KRVString text("texte");
        BinOStream os;
        // The same address goes into one stream twice, so the second insertion meets an object the
        // stream has already seen.
        os.insert_with_class_hdr(&text);
        os.insert_with_class_hdr(&text);
        write_seed(dir, "string_twice.bin", os.inq_bytes());
    }
    {
        TSpecialNode node("old");
        TOldSpecialWriter old_layout(&node);
        BinOStream os;
        // The version is claimed before the insertion, so that the whole object is written under
        // 100. The wrapper writes on behalf of node, which therefore has to live as long as it
        // does.
        os.claim_sys_version_for_tests(100);
        os.insert_with_class_hdr(&old_layout);
        write_seed(dir, "old_version.bin", os.inq_bytes());
    }
    {
        Fairing ease(7);
        make_ease_in_out(&ease);
        Squidge circle;
        make_circle(&circle, 100.0);
        BinOStream os;
        os.insert_with_class_hdr(&ease);
        os.insert_with_class_hdr(&circle);
        write_seed(dir, "curves.bin", os.inq_bytes());
    }
    {
        // The parts of a scene folder that are single objects.
        CoverSheet cover(nullptr);
        cover.set_string("Scene 1", 2);
        cover.set_approval(true, 0);
        XSheet sheet(nullptr);
        TrimmedXSheetConverter trims(&sheet);
        trims.set_start_trim_frames(2);
        KRVDLLUsageList usage;
        // The cover is recorded before the list is written; an empty usage list would otherwise go
        // into the seed.
        usage.record_object_usage(&cover);
        BinOStream os;
        os.insert_with_class_hdr(&cover);
        os.insert_with_class_hdr(&trims);
        os.insert_with_class_hdr(&usage);
        write_seed(dir, "scene_parts.bin", os.inq_bytes());
    }
}

// Initialises the track before it gets its text and before the column takes it. Callers pass a
// fresh object and never delete it here. The same pointer comes back, so a caller may chain calls
// on it or cast it down to the type it has just created.
SubColumn* add_track(Column* column, const char* name, SubColumn* track) {
    track->init_after_construction();
    track->set_header_text(name);
    column->add_sub_column(track, nullptr);
    return track;
}

// Follows the same order as add_track: construct, initialise, name, then hand over to the sheet.
// The returned pointer is for adding tracks and is not deleted by the callers.
Column* add_column(XSheet& sheet, const char* name) {
    auto* column = new Column();
    column->init_after_construction();
    column->set_header_text(name);
    sheet.add_column(column, nullptr);
    return column;
}

void xsheet_stream_seeds(const fs::path& dir) {
    // Writes one sheet with its class header into a stream of its own, so every seed of this
    // folder holds a single XSheet from its first byte.
    auto write_sheet = [&](XSheet& sheet, const char* name) {
        BinOStream os;
        os.insert_with_class_hdr(&sheet);
        write_seed(dir, name, os.inq_bytes());
    };
    {
        XSheet sheet(nullptr);
        write_sheet(sheet, "empty.bin");
    }
    {
        XSheet sheet(nullptr);
        // The keys made below stand at 1, 6, 12 and 20, so a length of 30 also leaves frames after
        // the last key. The target queries frames from 1 up to the scene length, capped at 64, and
        // so asks before, on and between keys as well as past them.
        sheet.set_length(30);
        Column* column = add_column(sheet, "Layer");
        SubColumn* cels = add_track(column, "Cels", new SubColumn());
        cels->make_key(1)->inq_data()->set_string("A1");
        KeyCell* b = cels->make_key(6);
        b->inq_data()->set_string("A2");
        b->inq_data()->set_cell_ringed(true);
        b->set_target_interp_len(3);
        cels->make_key(12)->set_mode(interp_inbetween);
        // This key is left as make_key gives it, with no string set, unlike those at 1 and 6.
        cels->make_key(20);
        auto* notes =
            static_cast<NotesSubColumn*>(add_track(column, "Notes", new NotesSubColumn()));
        notes->make_key(4)->inq_data()->set_string("hold");
        auto* line = new ScribbleLine(KRVColour(1, 0, 0));
        line->add_point(Vector2(1, 2));
        line->add_point(Vector2(3, 4));
        notes->add_scribble(line);
        column->set_bg_colour(KRVColour(0.5));
        write_sheet(sheet, "tracks.bin");
    }
    {
        XSheet sheet(nullptr);
        sheet.set_length(24);
        Column* move = add_column(sheet, "Move");
        Column* inner = new Column();
        inner->init_after_construction();
        // A column is placed inside a column, so the numeric tracks sit one level deeper than in
        // the other sheets. The target gathers its tracks with inq_deep_sub_column_list.
        move->add_sub_column(inner, nullptr);
        // Three tracks that differ in the size given to the constructor. The same n goes to the
        // Vector below, so that the value matches the track it is set on.
        for (int n : {1, 2, 5}) {
            auto* track = static_cast<NumericSubColumn*>(
                add_track(inner, "Numbers", new NumericSubColumn(n)));
            for (int f : {1, 9, 17}) {
                auto* data = dynamic_cast<BaseNumericCellData*>(track->make_key(f)->inq_data());
                // The value follows the frame: 1.5 at frame 1, 13.5 at frame 9 and 25.5 at frame
                // 17.
                Vector v(n, f * 1.5);
                data->set_value(v);
            }
            // Made after the others but lying between the keys at 1 and 9, and given no value
            // here. The keys are thus not created in frame order.
            track->make_key(5);
        }
        write_sheet(sheet, "numeric.bin");
    }
    {
        // The typed tracks: frame numbers, text, images, colours, units, a
        // move column and a ratioed key.
        XSheet sheet(nullptr);
        sheet.set_length(12);
        auto* frames = new FrameNumberColumn();
        frames->init_after_construction();
        sheet.add_column(frames, nullptr);
        Column* column = add_column(sheet, "Typed");
        add_track(column, "Text", new TextCellSubColumn())
            ->make_key(2)
            ->inq_data()
            ->set_string("hi");
        SubColumn* images = add_track(column, "Images", new RasterSeqSubColumn());
        static_cast<RasterSeqCellData*>(images->make_key(1)->inq_data())
            ->set_file_name(KRVString("/shots/a.0001.tif"));
        auto* colours =
            static_cast<ColourSubColumn*>(add_track(column, "Colour", new ColourSubColumn()));
        // Two colours eight frames apart, red at 1 and blue at 9, so the frames between them lie
        // between differing keys.
        static_cast<ColourCellData*>(colours->make_key(1)->inq_data())
            ->set_colour(KRVColour(1, 0, 0));
        static_cast<ColourCellData*>(colours->make_key(9)->inq_data())
            ->set_colour(KRVColour(0, 0, 1));
        auto* scale = add_track(column, "Scale", new ScaleSubColumn());
        dynamic_cast<BaseNumericCellData*>(scale->make_key(3)->inq_data())->set_element(0, 2.0);
        auto* width =
            static_cast<NumericSubColumn*>(add_track(column, "Size", new WidthSubColumn()));
        // The order matters here: the key is marked as ratioed before its ratio data is asked for,
        // and the source column is set before update_keycell, which takes no argument and so
        // depends on what the key already holds. The source is the Scale track of the same sheet,
        // so both ends of the link are written together. The target later calls
        // convert_ratioed_columns on what it reads.
        auto* ratioed = static_cast<NumericKeyCell*>(width->make_key(4));
        ratioed->set_is_ratioed(true);
        ratioed->inq_ratio_data()->set_source_column(static_cast<NumericSubColumn*>(scale));
        ratioed->inq_ratio_data()->update_keycell();
        auto* move = new MoveColumn();
        move->init_after_construction();
        sheet.add_column(move, column);
        // The move column is primed after it has been initialised and added to the sheet.
        move->prime_column(1);
        write_sheet(sheet, "typed.bin");
    }
}

// Formats the image library reads but does not write through a checked
// file, made here: an SGI file of width x height pixels of `channels`
// bytes, stored plainly or as run-length rows (of literal runs), and a
// PSD file of RGB pixels stored plainly.
std::vector<std::uint8_t> sgi_file(int width, int height, int channels, bool rle) {
    // The header takes the first 512 bytes, and the zeros here stand for every field not set
    // below. Pixel data or the row tables follow directly after it.
    std::vector<std::uint8_t> b(512, 0);
    // Stores the high byte first, whatever the machine's own order: 474 becomes 1 and 218. It
    // writes in place, so both bytes must already exist in b.
    auto set16 = [&](std::size_t at, int v) {
        b[at] = static_cast<std::uint8_t>(v >> 8);
        b[at + 1] = static_cast<std::uint8_t>(v);
    };
    set16(0, 474);
    b[2] = rle ? 1 : 0;
    b[3] = 1;
    set16(4, 3);
    set16(6, width);
    set16(8, height);
    set16(10, channels);
    hostile_images::set32be(b, 16, 255);
    // Gives neighbouring pixels, rows and channels different values. The cast keeps the low byte:
    // x 7, y 5, c 2 gives 210 + 100 + 140 = 450, stored as 194.
    auto sample = [](int x, int y, int c) {
        return static_cast<std::uint8_t>(x * 30 + y * 20 + c * 70);
    };
    const int rows = height * channels;
    if (!rle) {
        // Rows run through one whole channel before the next. With a height of 6 and three
        // channels there are 18 of them, and row 13 is row 1 of channel 2, from 13 % 6 and 13 / 6.
        for (int r = 0; r < rows; ++r) {
            for (int x = 0; x < width; ++x) {
                b.push_back(sample(x, r % height, r / height));
            }
        }
        return b;
    }
    // Makes room for two tables of 4-byte entries, first the row offsets and then the row lengths,
    // before any row is added. The offsets taken from b.size() therefore already count the tables:
    // 18 rows need 144 bytes, and the first row starts at 656.
    b.resize(512 + 8 * static_cast<std::size_t>(rows));
    for (int r = 0; r < rows; ++r) {
        const std::size_t at = b.size();
        // The low seven bits hold the number of literal bytes that follow and the high bit marks
        // them as literal, so width 8 gives 0x88. One run covers the row, which means the width
        // has to stay below 128.
        b.push_back(static_cast<std::uint8_t>(0x80 | width));
        for (int x = 0; x < width; ++x) {
            b.push_back(sample(x, r % height, r / height));
        }
        // A zero count ends the row and is part of its length. A row 8 wide takes 1 + 8 + 1 = 10
        // bytes, so the second row starts at 666.
        b.push_back(0);
        hostile_images::set32be(b, 512 + 4 * static_cast<std::size_t>(r),
                                static_cast<std::uint32_t>(at));
        hostile_images::set32be(b, 512 + 4 * static_cast<std::size_t>(rows + r),
                                static_cast<std::uint32_t>(b.size() - at));
    }
    return b;
}

std::vector<std::uint8_t> psd_file(int width, int height) {
    // The signature, the version, the reserved zeros and a channel count of 3. The count has to
    // agree with the three planes written at the end.
    std::vector<std::uint8_t> b = {'8', 'B', 'P', 'S', 0, 1, 0, 0, 0, 0, 0, 0, 0, 3};
    // Appends the highest byte first, as the format asks, by shifting 24, 16, 8 and then 0 bits.
    auto put32 = [&](std::uint32_t v) {
        for (int i = 3; i >= 0; --i) {
            b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        }
    };
    // Height goes before width in this header.
    put32(static_cast<std::uint32_t>(height));
    put32(static_cast<std::uint32_t>(width));
    b.insert(b.end(), {0, 8, 0, 3});  // 8 bits, RGB
    put32(0);                         // no colour mode data,
    put32(0);                         // no image resources,
    put32(0);                         // no layers
    b.insert(b.end(), {0, 0});        // the image stored plainly, a plane a channel
    // Writes one full plane after another, so an 8 x 6 image gives three runs of 48 bytes. Values
    // wrap at 256: the last pixel of the first plane is 47 * 9 = 423, stored as 167.
    for (int c = 0; c < 3; ++c) {
        for (int i = 0; i < width * height; ++i) {
            b.push_back(static_cast<std::uint8_t>(i * 9 + c * 80));
        }
    }
    return b;
}

// A small sound image of each format the image readers take, and the
// hostile images of rasterkit's tests, each prefixed by its selector byte for
// fuzz_image_read.cpp: the index of its extension in that table, plus the
// table's size (10) to have the 16-bit provider read it too. Kept tiny: the
// replay test reads every prefix of every seed.
void image_read_seeds(const fs::path& dir) {
    // The image writers take a path, so their output goes through this folder, and add() reads it
    // back to put the selector byte in front.
    const fs::path scratch = fs::temp_directory_path() / "celvan-image-seeds";
    fs::create_directories(scratch);
    KRVPixmap rgba(8, 6, kPixTypeRGBA8);
    KRVPixmap grey16(5, 4, kPixTypeGrey16);
    KRVPixmap rgb(8, 6, kPixTypeRGB8);
    // JPEG 2000's writer makes its resolutions down to this size.
    KRVPixmap rgb32(32, 32, kPixTypeRGB8);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            rgb32.set_pixel(x, y, KRVColour(x / 31.0, y / 31.0, 0.25));
        }
    }
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 8; ++x) {
            // Every third diagonal, where x + y divides by 3, is half transparent, so the alpha
            // channel is not uniform.
            rgba.set_pixel(x, y, KRVColour(x / 7.0, y / 5.0, 0.5, (x + y) % 3 ? 1.0 : 0.5));
            rgb.set_pixel(x, y, KRVColour(x / 7.0, y / 5.0, 0.5));
            // The 5 x 4 image is filled from the 8 x 6 loop by wrapping the coordinates. Some
            // pixels are set more than once and the last write stays: (0, 0) ends with the value
            // from x 5, y 4, which is 9 / 12 = 0.75.
            grey16.set_pixel(x % 5, y % 4, KRVColour((x + y) / 12.0));
        }
    }
    rgba.set_dpi(150, 1);
    // Describes a pixmap's pixels for the writers. The row size is taken from the pixmap, not
    // worked out from the width, so it stays right if rows are padded.
    auto view = [](const KRVPixmap& p) {
        return RasterBuffer(p.inq_data_RO(), p.inq_width(), p.inq_height(),
                            p.inq_samples_per_pixel(), p.inq_bits_per_sample(),
                            static_cast<std::size_t>(p.inq_bytes_per_row()));
    };
    // Puts the selector first and the file's bytes after it. The stream buffer iterators copy raw
    // bytes, whereas formatted reading would skip those that look like white space.
    auto add = [&](const std::string& name, std::uint8_t ext_index, const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::vector<std::uint8_t> bytes{ext_index};
        bytes.insert(bytes.end(), std::istreambuf_iterator<char>(in),
                     std::istreambuf_iterator<char>());
        write_seed(dir, name, bytes);
    };
    struct Written {
        const char* name;
        const char* format;
        const char* compression;
        const KRVPixmap* pixmap;
        std::uint8_t ext_index;
    };
    // The last number is the selector. Values of 10 and up ask for the 16-bit read as well: 16 is
    // index 6 plus 10, and 19 is index 9 plus 10. Index 9 serves several unlike formats here, so
    // the contents and not the extension have to tell them apart.
    const Written written[] = {
        {"rgba_lzw.tif", "tiff", "lzw", &rgba, 10},
        {"grey16.tif", "tiff", "none", &grey16, 0},
        {"rgba.png", "png", "zip", &rgba, 11},
        {"rgb.jpg", "jpeg", "jpeg", &rgba, 2},
        {"rgba.tga", "targa", "none", &rgba, 3},
        {"rgba.exr", "openexr", "zip", &rgba, 16},
        {"rgba.bmp", "bmp", "none", &rgba, 7},
        {"rgba.gif", "gif", "none", &rgba, 9},
        {"rgba.webp", "webp", "none", &rgba, 19},
        {"rgb.hdr", "hdr", "none", &rgb, 9},
        {"rgb.ppm", "pnm", "none", &rgb, 9},
        {"rgb.dpx", "dpx", "none", &rgb, 15},
        // A TIFF whose strips the library decodes (libtiff reads no JPEG).
        {"rgb_jpeg.tif", "tiff", "jpeg", &rgb, 10},
        {"rgb.jp2", "jpeg2000", "none", &rgb32, 9},
    };
    for (const Written& w : written) {
        fs::path file = scratch / w.name;
        ImageFileAccess::WriteOptions options;
        options.compression = w.compression;
        std::string message;
        // A format that cannot be written is reported and left out, and the loop goes on with the
        // others. The program's exit code does not change because of it.
        if (ImageFileAccess::write_image(w.format, file.string(), view(*w.pixmap), options,
                                         message)) {
            add(w.name, w.ext_index, file);
        } else {
            std::cerr << "make_seeds: " << w.name << ": " << message << "\n";
        }
    }
    std::vector<std::uint8_t> cineon;
    std::string message;
    if (CineonEncoder::encode(view(rgba), 1, cineon, message)) {
        // The encoder fills a vector and needs no scratch file, so the selector is put in front of
        // its bytes directly. A failed encoding leaves this seed out.
        cineon.insert(cineon.begin(), 4);
        write_seed(dir, "rgba.cin", cineon);
    }
    // A tiled, mipmapped TIFF with small tiles, as tiled saves write them.
    fs::path file = scratch / "tiled.ttif";
    ImageFileAccess::WriteOptions options;
    options.compression = "lzw";
    // Fills the half-open block from (x0, y0) up to (x1, y1), with dest pointing at its first
    // pixel, so the offsets are taken relative to x0 and y0. Three bytes a pixel match the 3
    // passed to write_tiled_tiff. The level goes into the first byte, which makes the levels
    // differ; values wrap, so x 19 at level 0 gives 380, stored as 124.
    auto fetch = [](int level, int x0, int y0, int x1, int y1, std::uint8_t* dest,
                    std::size_t row_bytes) {
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                std::uint8_t* p = dest + (y - y0) * row_bytes + (x - x0) * 3;
                p[0] = static_cast<std::uint8_t>(x * 20 + level);
                p[1] = static_cast<std::uint8_t>(y * 30);
                p[2] = 128;
            }
        }
        return true;
    };
    if (ImageFileAccess::write_tiled_tiff(file.string(), 20, 12, 3, 8, 16, options, fetch, nullptr,
                                          message)) {
        add("tiled.ttif", 8, file);
    }
    // Comes after the last add() of a scratch file, since add() reads from disk. The seeds from
    // here on are made in memory or read from another folder.
    fs::remove_all(scratch);
    // Formats made here: SGI stored plainly and in runs, PSD, and a
    // progressive JPEG (decoded only once its scans are all read).
    const struct {
        const char* name;
        std::uint8_t ext_index;
        std::vector<std::uint8_t> bytes;
    } made[] = {
        {"rgb.sgi", 9, sgi_file(8, 6, 3, false)},
        {"rgb_rle.sgi", 19, sgi_file(8, 6, 3, true)},
        {"rgb.psd", 9, psd_file(8, 6)},
        {"progressive.jpg", 12, hostile_images::progressive_jpeg(16, 16)},
    };
    for (const auto& m : made) {
        std::vector<std::uint8_t> bytes{m.ext_index};
        bytes.insert(bytes.end(), m.bytes.begin(), m.bytes.end());
        write_seed(dir, m.name, bytes);
    }
    // Files others handed us: GIFs that claim gigabytes (the library threw
    // out of its reader, or stalled half a minute), a TIFF in a compression
    // no reader knows, Cineon files cut short or pointing outside themselves.
    // The PNG whose pixel data inflates to gigabytes is a seed in a small
    // form (a quarter megabyte, past the bound as well): the fuzzer's inputs
    // stay as small as its seeds.
    for (hostile_images::File& f : hostile_images::files()) {
        // The bytes are swapped in place, which is why the loop takes f by a reference that is not
        // const.
        if (f.name == "past.png") {
            f.bytes = hostile_images::png_data_past_image(1000000);
        }
        // All of these get selector 10, index 0 with the 16-bit read, whatever their real format
        // is.
        std::vector<std::uint8_t> bytes{10};
        bytes.insert(bytes.end(), f.bytes.begin(), f.bytes.end());
        write_seed(dir, "hostile-" + f.name, bytes);
    }
    // Hostile files found earlier, kept as regression seeds: DPX and EXR
    // files whose headers once aborted the process or cost seconds (a
    // minute) and gigabytes.
    std::error_code ec;
    // With the error code passed in, a folder that cannot be opened gives an empty loop instead of
    // an exception, so the other seeds are still made.
    for (const auto& entry : fs::directory_iterator(CELVAN_HOSTILE_IMAGES_DIR, ec)) {
        if (entry.is_regular_file() &&
            (entry.path().extension() == ".dpx" || entry.path().extension() == ".exr")) {
            // Selectors 15 and 16 are those of rgb.dpx and rgba.exr above. The file keeps its own
            // name, so one named like an earlier seed would replace it.
            add(entry.path().filename().string(), entry.path().extension() == ".dpx" ? 15 : 16,
                entry.path());
        }
    }
}

// A graph with groups, a macro and several connections on one channel, in
// the current layout and in the older layouts the reader still takes.
void graph_stream_seeds(const fs::path& dir) {
    // The types are registered before the scene is built from them.
    register_test_types();
    CNodeGraph graph(nullptr);
    build_test_scene(graph);
    {
        BinOStream os;
        os.insert_with_class_hdr(&graph);
        write_seed(dir, "scene.bin", os.inq_bytes());
    }
    // The same graph is written once for each version, so these seeds differ by layout and not by
    // content. The version becomes part of the name, as in scene_91.bin.
    for (int version : {91, 110, 138, 145}) {
        write_seed(dir, "scene_" + std::to_string(version) + ".bin",
                   LegacyGraphWriter(version, true).write(&graph));
    }
}

// A scene of every registered node type of the node library, keyed, in the
// current layout.
void node_stream_seeds(const fs::path& dir) {
    // Has to come before the first add(), which finds classes by name among those registered.
    NodeLibrary::register_families();
    XSheet sheet(nullptr);
    sheet.set_length(12);
    // Declared after the sheet it is given, so it is destroyed first.
    CNodeGraph graph(&sheet);
    // Returns null when the name is not found or its descriptor is not a node descriptor, since
    // dynamic_cast passes a null on. Otherwise the node is already part of the graph when it comes
    // back, ready to be connected.
    auto add = [&graph](const char* class_name) -> CNode* {
        auto* desc =
            dynamic_cast<CNodeDescriptor*>(ClassManager::inq_main()->find_cd_for(class_name));
        CNode* node = desc != nullptr ? desc->new_node(&graph, nullptr) : nullptr;
        if (node != nullptr) {
            node->add_to_graph(&graph);
        }
        return node;
    };
    CNode* root = add("CNodeRostrum");
    graph.set_root_node(root);
    // Head of a chain that runs through the names below, output 0 to input 0, and ends in the
    // root.
    CNode* previous = add("CNodeScreen");
    for (const char* name : {"CNodeTransform",
                             "CNodeTranslate",
                             "CNodeNSTranslate",
                             "CNodeEWTranslate",
                             "CNodeRotate",
                             "CNodeScale",
                             "CNodeXScale",
                             "CNodeYScale",
                             "CNodeXYScale",
                             "CNodeHorFlip",
                             "CNodeVerFlip",
                             "CNodeShearTransform",
                             "CNodeCameraTranslate",
                             "CNodeCameraRotate",
                             "CNodeCameraSize",
                             "CNodeNullTransform",
                             "CNodeGroup",
                             "CNodeUniversalTransmitter",
                             "CNodeUniversalReceiver",
                             "CNodeCamera"}) {
        CNode* node = add(name);
        // A class that is not found is stepped over and previous stays, so the chain closes across
        // the gap. If the first node is missing, previous stays null: the nodes are still added to
        // the graph, but none is connected.
        if (node == nullptr || previous == nullptr) {
            continue;
        }
        graph.make_connection(previous->inq_outputs()->inq_channel(0), 1 << 20,
                              node->inq_inputs()->inq_channel(0), 1 << 20, false);
        previous = node;
    }
    if (previous != nullptr && root != nullptr) {
        graph.make_connection(previous->inq_outputs()->inq_channel(0), 1 << 20,
                              root->inq_inputs()->inq_channel(0), 1 << 20, false);
    }
    // The macro comes after the chain is complete, so the node it takes, the last one reached,
    // already has its connections. That is CNodeCamera when every class was found.
    if (auto* macro = dynamic_cast<CNodeUniversalMacro*>(add("CNodeUniversalMacro"))) {
        macro->add_node(previous);
    }
    BinOStream os;
    // The sheet goes in first because the graph was constructed on it, so it is already in the
    // stream when the graph is written.
    os.insert_with_class_hdr(&sheet);
    os.insert_with_class_hdr(&graph);
    write_seed(dir, "nodes.bin", os.inq_bytes());
}

// Small greyscale drawings for fuzz_region_engine.cpp: width, height,
// threshold and flags bytes, then grey pixels.
void region_engine_seeds(const fs::path& dir) {
    // Stores size minus one because the target adds one back: width 10 is stored as 9 and read as
    // 1 + 9 % 48 = 10. This holds for sizes from 1 to 48.
    auto drawing = [](int w, int h, int flags, auto line) {
        std::vector<std::uint8_t> bytes = {static_cast<std::uint8_t>(w - 1),
                                           static_cast<std::uint8_t>(h - 1), 128,
                                           static_cast<std::uint8_t>(flags)};
        for (int row = 0; row < h; ++row) {
            for (int x = 0; x < w; ++x) {
                // Rows are stored from the top while the shape's y counts up from the bottom, as
                // in the target: row 0 of a drawing 10 high asks for y 9. In the tee, y < 4 is
                // thus the part below the bar.
                bytes.push_back(line(x, h - 1 - row) ? 0 : 255);
            }
        }
        return bytes;
    };
    write_seed(dir, "one_line.bin", drawing(10, 10, 0, [](int x, int) { return x == 4; }));
    write_seed(dir, "tee.bin",
               drawing(9, 9, 0, [](int x, int y) { return y == 4 || (x == 4 && y < 4); }));
    // Dots at even x and y never touch, not even at corners, which gives 36 separate single
    // pixels.
    write_seed(dir, "specks.bin",
               drawing(12, 12, 0, [](int x, int y) { return x % 2 == 0 && y % 2 == 0; }));
    // Flag 1 asks for the reg layer, but the target sets a reg pixel where the low two bits of the
    // grey value are 1. Here 0 and 255 give 0 and 3, so the layer exists with no pixels set.
    write_seed(dir, "checker_reg.bin",
               drawing(11, 9, 1, [](int x, int y) { return (x + y) % 2 == 0; }));
    // Read as 21 x 18 with the reg flag on. That needs 378 pixels and 300 follow, so the target
    // starts again at the first for the remaining 78.
    std::vector<std::uint8_t> noise = {20, 17, 100, 1};
    std::uint32_t v = 12345;
    for (int i = 0; i < 300; ++i) {
        // The fixed start value gives the same noise on every run. Unsigned arithmetic wraps at 32
        // bits, and the top byte is taken because the low bits of such a generator repeat after
        // short periods.
        v = v * 1103515245u + 12345u;
        noise.push_back(static_cast<std::uint8_t>(v >> 24));
    }
    write_seed(dir, "noise.bin", noise);
}

// A small colour model in memory: three colours of a template, a grid of
// two columns, a palette mapping each to a different kind.
struct SeedModel {
    // The palette is given the addresses of the grid and the template. Members are constructed in
    // the order they are declared, so these two have to stay above it.
    PalTemplate tmpl{nullptr, nullptr};
    PalArrangeMap grid{2, nullptr};
    PalPalette palette{&grid, &tmpl, nullptr, nullptr};
    SeedModel() {
        tmpl.add_lcol_info_no_undo(PalLColInfo(3, "Coat", VisAttAbility(true, false)));
        // The escapes are the two UTF-8 bytes of an accented e, so one name is not plain ASCII.
        tmpl.add_lcol_info_no_undo(PalLColInfo(9, "Shadow \xC3\xA9", VisAttAbility(true, true)));
        tmpl.add_lcol_info_no_undo(PalLColInfo(255, "Default Ink", VisAttAbility(false, true)));
        // The ids have to be those added to the template above. Three colours on two rows and two
        // columns leave position (1, 1) empty.
        grid.place_no_undo(3, 0, 0);
        grid.place_no_undo(9, 0, 1);
        grid.place_no_undo(255, 1, 0);
        palette.set_name_no_undo_redo("Painters'");
        palette.set_mapping_no_undo(
            3, VisualAttribute(VisualAttribute::constant, KRVColour(0.8, 0.2, 0.1)));
        palette.set_mapping_no_undo(
            9, VisualAttribute(VisualAttribute::reg_under, KRVColour(0.1, 0.2, 0.3, 0.5)));
        palette.set_mapping_no_undo(255, VisualAttribute(VisualAttribute::clear, KRVColour(0.0)));
    }
};

// The palette part files' classes, each as a file holds it, and together.
void palette_stream_seeds(const fs::path& dir) {
    // One model serves all the streams below, and each stream is new, so no file depends on what
    // an earlier one wrote.
    SeedModel m;
    {
        BinOStream os;
        os.insert_with_class_hdr(&m.tmpl);
        write_seed(dir, "pal_template.bin", os.inq_bytes());
    }
    {
        BinOStream os;
        os.insert_with_class_hdr(&m.grid);
        write_seed(dir, "pal_arrangement.bin", os.inq_bytes());
    }
    {
        BinOStream os;
        os.insert_with_class_hdr(&m.palette);
        write_seed(dir, "pal_palette.bin", os.inq_bytes());
    }
    {
        std::unique_ptr<PalPalette> sys = SysPalPalette::make_system_palette(nullptr, false);
        BinOStream os;
        os.insert_with_class_hdr(sys.get());
        write_seed(dir, "pal_system.bin", os.inq_bytes());
    }
    {
        // Uses reg_off, a kind that the model's own palette does not have. The template and the
        // grid go in ahead of the palette built on them, whereas pal_palette.bin inserts the
        // palette by itself.
        VisualAttribute att(VisualAttribute::reg_off, KRVColour(0.5, 0.6, 0.7, 1.0));
        BinOStream os;
        os.insert_with_class_hdr(&att);
        os.insert_with_class_hdr(&m.tmpl);
        os.insert_with_class_hdr(&m.grid);
        os.insert_with_class_hdr(&m.palette);
        write_seed(dir, "pal_all.bin", os.inq_bytes());
    }
}

// "KRV Palette" payloads for fuzz_drawstore_clipboard.cpp.
void drawstore_clipboard_seeds(const fs::path& dir) {
    SeedModel m;
    write_seed(dir, "palette.bin", make_palette_payload(m.palette, nullptr));
    PalLColSet pick(&m.tmpl);
    // The selection holds one id, 9, which the model's template defines; the payload before it is
    // made with no selection at all.
    pick.add(9);
    write_seed(dir, "selection.bin", make_palette_payload(m.palette, &pick));
    std::unique_ptr<PalPalette> sys = SysPalPalette::make_system_palette(nullptr, false);
    write_seed(dir, "system.bin", make_palette_payload(*sys, nullptr));
    PalettePayload empty;
    write_seed(dir, "empty.bin", empty.encode());
    // Copies the string by its length, so zero bytes within a payload are kept.
    auto bytes = [](const std::string& s) { return std::vector<std::uint8_t>(s.begin(), s.end()); };
    KRVStringArray one(std::vector<KRVString>{KRVString("/shows/ep1/walk.lvl/1.drw")});
    write_seed(dir, "drawings_one.bin", bytes(DrawingsPayload::make_drawings_payload(one)));
    // The third path has a space in its folder and a letter outside ASCII in its file name.
    KRVStringArray three(std::vector<KRVString>{KRVString("/a/1.drw"), KRVString("/a/2.drw"),
                                                KRVString("/b c/ü.drw")});
    write_seed(dir, "drawings_three.bin", bytes(DrawingsPayload::make_drawings_payload(three)));
}

// Layers files for fuzz_drawing_layers.cpp: a processed 9 x 6 drawing with
// a reg layer, notes and a colour-model map; the same unprocessed; a header
// alone.
void drawing_layers_seeds(const fs::path& dir) {
    using L = DrawingLayersFile;
    using Run = RegionLayer::LabelRun;
    // One object serves all three seeds and is cut down step by step, so the order of the writes
    // matters.
    L f;
    f.has_head = true;
    f.head.width = 9;
    f.head.height = 6;
    f.head.status = 1;
    f.head.dpi = 120;
    f.head.origin_x = -3;
    f.head.origin_y = 2;
    f.head.alignment_name = "Peg";
    L::Layer paint;
    paint.index = 0;
    paint.kind = 0;
    // The first number of each pair is the region id that the runs below use as a label. Ids 0, 1
    // and 3 are taken, which leaves 2 as the gap listed in free_ids.
    paint.regions = {{0, 0}, {1, 1}, {3, 0x1ff}};
    paint.free_ids = {2};
    L::Layer line;
    line.index = 1;
    line.kind = 1;
    line.regions = {{0, 0x1ff}};
    L::Layer reg;
    reg.index = 2;
    reg.kind = 2;
    reg.flags = 3;
    reg.regions = {{0, 5}};
    for (int y = 0; y < 6; ++y) {
        // The runs meet end to start and cover the width: 0 to 4, 4 to 5, 5 to 9, each end being
        // exclusive. Column 4 belongs to region 1 for y below 3 and to region 3 from there on.
        paint.rows.push_back(
            {Run{0, 4, 0}, Run{4, 5, y < 3 ? zt_region(1) : zt_region(3)}, Run{5, 9, 1}});
        line.rows.push_back({Run{4, 5, 0}});
        // Rows without a run still get an empty entry, so every layer has as many rows as the
        // drawing is high.
        reg.rows.push_back(y == 2 ? std::vector<Run>{Run{6, 8, 0}} : std::vector<Run>{});
    }
    // The layers are copied in here, so their rows have to be complete by now. Their order agrees
    // with the index set on each.
    f.layers = {paint, line, reg};
    f.cmap = {{1, 0, 0}, {2, 1, 1}};
    f.notes = {{1.5, 2.5, "check", {{3, 4}}}, {0, 0, "", {}}};
    auto bytes = [](const std::string& s) { return std::vector<std::uint8_t>(s.begin(), s.end()); };
    write_seed(dir, "processed.bin", bytes(f.encode()));
    // The layers go and the status changes, while the colour map and the notes stay for this seed.
    f.layers.clear();
    f.head.status = 0;
    write_seed(dir, "scanned.bin", bytes(f.encode()));
    f.cmap.clear();
    f.notes.clear();
    f.head.status = -1;
    f.head.width = 0;
    f.head.height = 0;
    write_seed(dir, "header.bin", bytes(f.encode()));
}

}  // namespace

int main(int argc, char** argv) {
    // Exactly one argument is accepted; anything else prints the usage and returns 2 before any
    // file is written.
    if (argc != 2) {
        std::cerr << "usage: make_seeds <output folder>\n";
        return 2;
    }
    fs::path out(argv[1]);
    object_stream_seeds(out / "object_stream");
    xsheet_stream_seeds(out / "xsheet_stream");
    image_read_seeds(out / "image_read");
    graph_stream_seeds(out / "graph_stream");
    node_stream_seeds(out / "node_stream");
    region_engine_seeds(out / "region_engine");
    // These share a folder with the first call because the same target reads them. The pal_ prefix
    // keeps their names apart from those written there.
    palette_stream_seeds(out / "object_stream");
    drawstore_clipboard_seeds(out / "drawstore_clipboard");
    drawing_layers_seeds(out / "drawing_layers");
    return 0;
}
