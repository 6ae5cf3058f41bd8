// The KMZ's map deflated in pieces on several threads: one deflate stream that inflates to the
// map with the map's CRC, the same bytes on any number of threads, in an archive that libzip and
// GDAL read as any other.
#include "tool/writers/kmz.h"

#include <gtest/gtest.h>
#include <zip.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "gis_reads.h"
#include "tool/survey/errors.h"
#include "tool/writers/deflate_in_pieces.h"
#include "tool_process.h"

namespace {

using testing_support::TempDir;
using testing_support::write_file;

// Lines of a map's coordinates, their digits drawn from a fixed sequence so that some stretches
// pack well and some do not.
std::string coordinate_text(std::size_t length) {
    std::string text;
    std::uint32_t state = 12345;
    while (text.size() < length) {
        state = state * 1664525u + 1013904223u;
        text += "4.3" + std::to_string(state % 100000) + ",50.8" +
                std::to_string((state >> 8) % 100000) + ",1" + std::to_string(state % 7) + "\r\n";
    }
    text.resize(length);
    return text;
}

// A raw deflate stream inflated, or "<not one stream>" when it does not end exactly at its last
// byte with a final block.
std::string inflated(const std::string& stream, std::size_t expected) {
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return "<no inflate>";
    std::string out(expected + 1, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    z.avail_in = static_cast<uInt>(stream.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int status = inflate(&z, Z_FINISH);
    const bool whole = status == Z_STREAM_END && z.avail_in == 0;
    out.resize(z.total_out);
    inflateEnd(&z);
    return whole ? out : "<not one stream>";
}

std::uint32_t crc_of(const std::string& text) {
    return static_cast<std::uint32_t>(
        crc32(0L, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size())));
}

// The text handed over as a writer hands it: whole, a byte at a time, or in stretches of an
// odd length that straddle the pieces' ends.
tool::DeflatedFile deflated(const std::string& text, std::size_t piece, int threads,
                            std::size_t handed) {
    tool::DeflateInPieces deflating(1, threads, "map.kmz", piece);
    for (std::size_t at = 0; at < text.size(); at += handed)
        deflating.add(std::string_view(text).substr(at, handed));
    return deflating.take();
}

TEST(DeflateInPieces, OneStreamOfTheWholeTextWhateverTheThreadsAndTheHandingOver) {
    const struct {
        std::size_t length;
        std::size_t piece;
        const char* why;
    } cases[] = {
        {0, 4096, "an empty map is one final block holding nothing"},
        {1, 4096, "a byte"},
        {4096, 4096, "exactly one piece, then an empty last one"},
        {5 * 4096 + 17, 4096, "a short last piece"},
        {3000, 1, "a byte a piece, each piece's marker after it"},
        {300000, 65536, "pieces of a map's usual text"},
    };
    TempDir dir;
    for (const auto& c : cases) {
        const std::string text = coordinate_text(c.length);
        const tool::DeflatedFile one = deflated(text, c.piece, 1, text.size() + 1);
        const std::string stream = one.joined();
        EXPECT_EQ(inflated(stream, text.size()), text) << c.why;
        EXPECT_EQ(one.crc, crc_of(text)) << c.why;
        EXPECT_EQ(one.size, text.size()) << c.why;
        EXPECT_EQ(one.stream_size(), stream.size()) << c.why;
        for (const int threads : {1, 2, 3, 8})
            for (const std::size_t handed : {std::size_t{1}, std::size_t{4093}, text.size() + 1}) {
                if (handed == 1 && c.length > 5000) continue;  // the byte-wise feed, on short texts
                const tool::DeflatedFile many = deflated(text, c.piece, threads, handed);
                EXPECT_EQ(many.joined(), stream)
                    << c.why << ", " << threads << " threads, handed " << handed;
                EXPECT_EQ(many.crc, one.crc) << c.why << ", " << threads << " threads";
            }
        // A map whose opening went out before the deflating began is deflated from its file.
        write_file(dir / "map.kml", text);
        const tool::DeflatedFile from_file =
            tool::deflate_file((dir / "map.kml").string(), 1, 2, "map.kmz", c.piece);
        EXPECT_EQ(from_file.joined(), stream) << c.why;
        EXPECT_EQ(from_file.crc, one.crc) << c.why;
    }
}

TEST(DeflateInPieces, AMapThatCannotBeReadBackIsAFatalErrorNamingTheArchive) {
    TempDir dir;
    try {
        tool::deflate_file((dir / "gone.kml").string(), 1, 2, "monday.kmz");
        FAIL() << "no error";
    } catch (const tool::Fatal& e) {
        EXPECT_EQ(std::string(e.what()), "cannot write monday.kmz: No such file or directory");
    }
}

struct Entry {
    std::string name;
    std::string content;
    std::string compressed;   // the entry's bytes as stored
    bool read_whole = false;  // read to its end, its CRC checked by libzip
    zip_uint16_t method = 0;
};

std::vector<Entry> entries_of(const std::filesystem::path& kmz) {
    std::vector<Entry> entries;
    zip_t* archive = zip_open(kmz.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, nullptr);
    if (archive == nullptr) return entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st);
        Entry e{st.name, std::string(st.size, '\0'), std::string(st.comp_size, '\0')};
        e.method = st.comp_method;
        zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        char past_end = 0;
        e.read_whole =
            zip_fread(file, e.content.data(), st.size) == static_cast<zip_int64_t>(st.size) &&
            zip_fread(file, &past_end, 1) == 0;
        zip_fclose(file);
        zip_file_t* raw = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), ZIP_FL_COMPRESSED);
        zip_fread(raw, e.compressed.data(), st.comp_size);
        zip_fclose(raw);
        entries.push_back(std::move(e));
    }
    zip_close(archive);
    return entries;
}

// A map of several pieces, as GDAL must be able to open it.
std::string map_of_placemarks(int placemarks) {
    std::string kml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<kml "
        "xmlns=\"http://www.opengis.net/kml/2.2\">\r\n<Document>\r\n";
    const std::string coordinates = coordinate_text(1200);
    for (int k = 1; k <= placemarks; ++k)
        kml += "<Placemark id=\"scan" + std::to_string(k) + "\"><name>Track scan " +
               std::to_string(k) + "</name>\r\n<LineString> <coordinates>\r\n" + coordinates +
               "</coordinates> </LineString> </Placemark>\r\n";
    return kml + "</Document> </kml>\r\n";
}

TEST(Kmz, AMapOfManyPiecesIsPackedAsOneEntryThatLibzipAndGdalRead) {
    TempDir dir;
    const int placemarks = 2500;  // some 3 MB of map: a few pieces
    const std::string kml = map_of_placemarks(placemarks);
    ASSERT_GT(kml.size(), 2 * tool::kDeflatePiece);

    std::string stored_on_one_thread;
    for (const int threads : {1, 3}) {
        const std::filesystem::path kmz = dir / ("map" + std::to_string(threads) + ".kmz");
        tool::DeflateInPieces deflating(tool::kKmlDeflateLevel, threads, kmz.string());
        deflating.add(kml);
        tool::pack_kmz(kmz.string(), deflating.take(), "map_legend.png", "a picture");
        const std::vector<Entry> entries = entries_of(kmz);
        ASSERT_EQ(entries.size(), 2u) << threads << " threads";
        EXPECT_EQ(entries[0].name, "doc.kml");
        EXPECT_TRUE(entries[0].read_whole) << "libzip read it to its end, its CRC the map's";
        EXPECT_EQ(entries[0].content, kml);
        EXPECT_EQ(entries[0].method, ZIP_CM_DEFLATE);
        EXPECT_LT(entries[0].compressed.size(), kml.size() / 3);
        EXPECT_EQ(entries[1].name, "map_legend.png");
        EXPECT_EQ(entries[1].content, "a picture");
        if (threads == 1)
            stored_on_one_thread = entries[0].compressed;
        else
            EXPECT_EQ(entries[0].compressed, stored_on_one_thread) << "the same stored bytes";

        if (!testing_support::installed("ogrinfo")) continue;
        const testing_support::Said gdal = testing_support::ogrinfo(kmz, "-so");
        EXPECT_EQ(gdal.status, 0) << gdal.out;
        EXPECT_NE(gdal.out.find("Feature Count: " + std::to_string(placemarks)), std::string::npos)
            << gdal.out;
    }
}

}  // namespace
