// The map deflated for a KMZ while it is being written. A day's map is some 20 MB of text, and
// deflate on one core takes half as long again as the whole run that wrote it; cut into pieces
// of fixed length, each deflated on its own, the work goes to the core that the placemarks leave
// idle, and the pieces join into one deflate stream that any unzip reads as it reads any other.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace tool {

// A text as one raw deflate stream, with what a zip entry records of it.
struct DeflatedFile {
    // A run of the stream's bytes, as one piece of the text made it.
    struct Stretch {
        std::unique_ptr<unsigned char[]> bytes;
        std::size_t size = 0;
    };
    std::vector<Stretch> stream;  // end to end, the deflate stream; its last block final
    std::uint32_t crc = 0;        // CRC-32 of the text
    std::uint64_t size = 0;       // the text's length

    std::uint64_t stream_size() const;
    std::string joined() const;  // the stream in one text
};

// Pieces of a mebibyte: enough to keep two cores busy on a day's map, few enough that the
// marker each piece ends with (five bytes) costs nothing.
inline constexpr std::size_t kDeflatePiece = std::size_t{1} << 20;

// Takes a text as it is written and deflates it at `level` in pieces of `piece` bytes, on up to
// `threads` threads: the one that writes the text, which deflates a piece itself only when the
// others are behind, and helpers that deflate the pieces as they fill. Each piece is deflated
// from a fresh start and all but the last end on a byte boundary, so the stream depends on the
// text and the piece length alone, never on the threads or on how the text was handed over.
// Errors are fatal and name `shown`, the output the stream is for.
class DeflateInPieces {
  public:
    DeflateInPieces(int level, int threads, std::string shown, std::size_t piece = kDeflatePiece);
    ~DeflateInPieces();
    DeflateInPieces(const DeflateInPieces&) = delete;
    DeflateInPieces& operator=(const DeflateInPieces&) = delete;

    // The text's next bytes.
    void add(std::string_view bytes);
    // The text has ended: its last piece goes to be deflated, while the caller does other work.
    void close();
    // Waits for every piece and returns the stream (closing it first when it is not yet).
    DeflatedFile take();

  private:
    struct Piece;
    class Deflater;
    class Room;
    void hand_over(bool last);
    void deflate(std::unique_ptr<Deflater>& deflater, Piece& piece);
    void help();

    const int level_;
    const std::string shown_;
    const std::size_t piece_;
    std::unique_ptr<Room> room_;     // the pieces' texts while they wait to be deflated
    std::unique_ptr<Deflater> own_;  // for the pieces this thread deflates
    std::vector<std::unique_ptr<Piece>> pieces_;
    unsigned char* filling_ = nullptr;  // the piece being filled
    std::size_t filled_ = 0;
    bool closed_ = false;

    std::mutex guard_;  // the waiting pieces, the free texts, the count done and a failure
    std::condition_variable moved_;
    std::deque<Piece*> waiting_;
    std::size_t done_ = 0;
    bool stopping_ = false;
    std::exception_ptr failure_;
    std::vector<std::jthread> helpers_;
};

// The file at `path` deflated as a DeflateInPieces of its text would be.
DeflatedFile deflate_file(const std::string& path, int level, int threads, const std::string& shown,
                          std::size_t piece = kDeflatePiece);

}  // namespace tool
