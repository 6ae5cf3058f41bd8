// KMZ packing through libzip. The archive is only written when zip_close succeeds, so a failed
// run leaves no half archive behind.
#include "tool/writers/kmz.h"

#include <zip.h>

#include "tool/survey/errors.h"

namespace tool {
namespace {

constexpr zip_uint32_t kKmlDeflateLevel = 1;

[[noreturn]] void fail(const std::string& kmz, zip_t* archive) {
    const std::string reason = zip_strerror(archive);
    zip_discard(archive);
    throw Fatal("cannot write " + kmz + ": " + reason);
}

}  // namespace

void pack_kmz(const std::string& kmz, const std::string& kml, const std::string& image_name,
              const std::string& image) {
    int error = 0;
    zip_t* archive = zip_open(kmz.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (archive == nullptr) {
        zip_error_t reason;
        zip_error_init_with_code(&reason, error);
        const std::string text = zip_error_strerror(&reason);
        zip_error_fini(&reason);
        throw Fatal("cannot create " + kmz + ": " + text);
    }
    zip_source_t* doc = zip_source_file(archive, kml.c_str(), 0, -1);
    if (doc == nullptr) fail(kmz, archive);
    const zip_int64_t doc_index = zip_file_add(archive, "doc.kml", doc, ZIP_FL_ENC_UTF_8);
    if (doc_index < 0) {
        zip_source_free(doc);
        fail(kmz, archive);
    }
    // A day's map is some 20 MB of repetitive text: the fastest deflate packs it to about an
    // eighth in a fifth of a second, where the strongest takes four times as long to save a
    // further fifth of the archive.
    if (zip_set_file_compression(archive, static_cast<zip_uint64_t>(doc_index), ZIP_CM_DEFLATE,
                                 kKmlDeflateLevel) != 0)
        fail(kmz, archive);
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
