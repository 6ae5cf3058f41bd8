// KMZ packing through libzip. The archive is only written when zip_close succeeds, so a failed
// run leaves no half archive behind. The map comes already deflated, on the run's threads while
// it was written: libzip copies a deflated entry as it stands when its source says what it
// holds.
#include "tool/writers/kmz.h"

#include <zip.h>

#include <algorithm>
#include <cstring>

#include "tool/survey/errors.h"
#include "tool/writers/deflate_in_pieces.h"

namespace tool {
namespace {

// The map's entry for libzip: the deflate stream with the CRC and the sizes a zip entry records.
struct DeflatedEntry {
    explicit DeflatedEntry(const DeflatedFile& file) : deflated(file) { zip_error_init(&error); }
    ~DeflatedEntry() { zip_error_fini(&error); }
    DeflatedEntry(const DeflatedEntry&) = delete;
    DeflatedEntry& operator=(const DeflatedEntry&) = delete;

    const DeflatedFile& deflated;
    std::size_t stretch = 0;  // where libzip reads on: the stretch of the stream
    std::size_t at = 0;       // and the byte in it
    zip_error_t error{};
};

zip_int64_t deflated_entry(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto& entry = *static_cast<DeflatedEntry*>(state);
    const auto& stream = entry.deflated.stream;
    switch (command) {
        case ZIP_SOURCE_OPEN:
            entry.stretch = 0;
            entry.at = 0;
            return 0;
        case ZIP_SOURCE_READ: {
            auto* into = static_cast<unsigned char*>(data);
            zip_uint64_t n = 0;
            while (n < length && entry.stretch < stream.size()) {
                const DeflatedFile::Stretch& s = stream[entry.stretch];
                const std::size_t m = std::min<zip_uint64_t>(length - n, s.size - entry.at);
                std::memcpy(into + n, s.bytes.get() + entry.at, m);
                n += m;
                entry.at += m;
                if (entry.at == s.size) {
                    ++entry.stretch;
                    entry.at = 0;
                }
            }
            return static_cast<zip_int64_t>(n);
        }
        case ZIP_SOURCE_CLOSE:
        case ZIP_SOURCE_FREE:
            return 0;
        case ZIP_SOURCE_STAT: {
            auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &entry.error);
            if (st == nullptr) return -1;
            zip_stat_init(st);
            st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC |
                        ZIP_STAT_ENCRYPTION_METHOD;
            st->size = entry.deflated.size;
            st->comp_size = entry.deflated.stream_size();
            st->comp_method = ZIP_CM_DEFLATE;
            st->encryption_method = ZIP_EM_NONE;
            st->crc = entry.deflated.crc;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&entry.error, data, length);
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ,
                                                  ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default:
            zip_error_set(&entry.error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
    }
}

[[noreturn]] void fail(const std::string& kmz, zip_t* archive) {
    const std::string reason = zip_strerror(archive);
    zip_discard(archive);
    throw Fatal("cannot write " + kmz + ": " + reason);
}

}  // namespace

void pack_kmz(const std::string& kmz, const DeflatedFile& map, const std::string& image_name,
              const std::string& image) {
    DeflatedEntry entry(map);
    int error = 0;
    zip_t* archive = zip_open(kmz.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (archive == nullptr) {
        zip_error_t reason;
        zip_error_init_with_code(&reason, error);
        const std::string text = zip_error_strerror(&reason);
        zip_error_fini(&reason);
        throw Fatal("cannot create " + kmz + ": " + text);
    }
    zip_source_t* doc = zip_source_function(archive, deflated_entry, &entry);
    if (doc == nullptr) fail(kmz, archive);
    if (zip_file_add(archive, "doc.kml", doc, ZIP_FL_ENC_UTF_8) < 0) {
        zip_source_free(doc);
        fail(kmz, archive);
    }
    if (!image_name.empty()) {
        zip_source_t* picture = zip_source_buffer(archive, image.data(), image.size(), 0);
        if (picture == nullptr) fail(kmz, archive);
        if (zip_file_add(archive, image_name.c_str(), picture, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(picture);
            fail(kmz, archive);
        }
    }
    if (zip_close(archive) != 0) fail(kmz, archive);
}

}  // namespace tool
