// Deflate in pieces. A piece that is not the last is ended with a sync flush: its blocks are
// closed, none marked final, and an empty stored block brings the stream to a byte boundary, so
// the next piece's blocks follow it as blocks of one stream. No piece looks back into the one
// before, which costs a few hundred bytes of a day's 2.5 MB archive and makes each piece's bytes
// its own. The CRC of each piece is found beside it and the pieces' CRCs joined in order.
#include "tool/writers/deflate_in_pieces.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <system_error>

#include "tool/survey/errors.h"
#include "tool/survey/huge_pages.h"

namespace tool {

// A piece of the text, and once deflated its stretch of the stream.
struct DeflateInPieces::Piece {
    unsigned char* text = nullptr;  // in the room, until it is deflated
    std::size_t length = 0;
    bool last = false;
    DeflatedFile::Stretch deflated;
    uLong crc = 0;
};

// One thread's deflate state, reset from piece to piece: made afresh, its few hundred kilobytes
// would be new pages for every piece.
class DeflateInPieces::Deflater {
  public:
    Deflater(int level, const std::string& shown) : shown_(shown) {
        // Raw deflate (negative window bits): the zip entry carries the CRC and sizes itself.
        if (deflateInit2(&stream_, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            throw Fatal("cannot write " + shown_ + ": deflate refused its settings");
    }
    ~Deflater() { deflateEnd(&stream_); }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    // The piece deflated: its last block final when `last`, else ending on a byte boundary for
    // the next piece to follow.
    DeflatedFile::Stretch deflate_piece(const unsigned char* text, std::size_t length, bool last) {
        if (deflateReset(&stream_) != Z_OK) fail();
        // The bound covers the piece whole, the flush's empty stored block a few bytes more;
        // only what deflate writes of it is ever touched.
        const std::size_t room = deflateBound(&stream_, static_cast<uLong>(length)) + 16;
        DeflatedFile::Stretch out{std::unique_ptr<unsigned char[]>(new unsigned char[room]), 0};
        stream_.next_in = const_cast<Bytef*>(text);
        stream_.avail_in = static_cast<uInt>(length);
        stream_.next_out = out.bytes.get();
        stream_.avail_out = static_cast<uInt>(room);
        const int status = ::deflate(&stream_, last ? Z_FINISH : Z_SYNC_FLUSH);
        const bool whole = last ? status == Z_STREAM_END
                                : status == Z_OK && stream_.avail_in == 0 && stream_.avail_out != 0;
        if (!whole) fail();
        out.size = room - stream_.avail_out;
        return out;
    }

  private:
    [[noreturn]] void fail() const { throw Fatal("cannot write " + shown_ + ": deflate failed"); }

    z_stream stream_{};
    const std::string& shown_;
};

// The texts of the pieces on their way, in one region that the system may lend in large pages:
// a piece's text a mebibyte, new pages of 4 KiB each a fault.
class DeflateInPieces::Room {
  public:
    Room(std::size_t pieces, std::size_t piece) {
        const std::size_t bytes =
            (pieces * piece + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
        region_.reset(static_cast<unsigned char*>(std::aligned_alloc(kHugePageBytes, bytes)));
        if (!region_) throw std::bad_alloc();
        prefer_huge_pages(region_.get(), bytes);
        for (std::size_t k = pieces; k-- > 0;)
            free_.push_back(region_.get() + k * piece);
    }
    bool empty() const { return free_.empty(); }
    unsigned char* take() {
        unsigned char* text = free_.back();
        free_.pop_back();
        return text;
    }
    void give_back(unsigned char* text) { free_.push_back(text); }

  private:
    struct Free {
        void operator()(unsigned char* p) const { std::free(p); }
    };
    std::unique_ptr<unsigned char, Free> region_;
    std::vector<unsigned char*> free_;
};

std::uint64_t DeflatedFile::stream_size() const {
    std::uint64_t size = 0;
    for (const Stretch& s : stream)
        size += s.size;
    return size;
}

std::string DeflatedFile::joined() const {
    std::string text;
    for (const Stretch& s : stream)
        text.append(reinterpret_cast<const char*>(s.bytes.get()), s.size);
    return text;
}

DeflateInPieces::DeflateInPieces(int level, int threads, std::string shown, std::size_t piece)
    // zlib counts a piece's bytes in an unsigned int.
    : level_(level),
      shown_(std::move(shown)),
      piece_(std::clamp<std::size_t>(piece, 1, std::size_t{1} << 30)) {
    // Beyond three helpers a day's map is done no sooner: it is written no faster than that.
    const int helpers = std::clamp(threads - 1, 0, 3);
    // The piece being filled, one waiting and one being deflated for each helper: the writer
    // deflates a piece itself rather than let more wait.
    room_ = std::make_unique<Room>(2 * static_cast<std::size_t>(helpers) + 1, piece_);
    for (int k = 0; k < helpers; ++k) {
        try {
            helpers_.emplace_back([this] { help(); });
        } catch (const std::system_error&) {
            break;  // a thread refused: the others, and the writer, deflate its share
        }
    }
}

DeflateInPieces::~DeflateInPieces() {
    {
        const std::lock_guard<std::mutex> lock(guard_);
        stopping_ = true;
    }
    moved_.notify_all();
    helpers_.clear();  // joined, before the pieces and the room they use go
}

void DeflateInPieces::add(std::string_view bytes) {
    while (!bytes.empty()) {
        if (filling_ == nullptr) {
            std::unique_lock<std::mutex> lock(guard_);
            moved_.wait(lock, [&] { return !room_->empty(); });
            filling_ = room_->take();
        }
        const std::size_t n = std::min(bytes.size(), piece_ - filled_);
        std::memcpy(filling_ + filled_, bytes.data(), n);
        filled_ += n;
        bytes.remove_prefix(n);
        if (filled_ == piece_) hand_over(false);
    }
}

void DeflateInPieces::close() {
    if (closed_) return;
    closed_ = true;
    if (filling_ == nullptr) {
        std::unique_lock<std::mutex> lock(guard_);
        moved_.wait(lock, [&] { return !room_->empty(); });
        filling_ = room_->take();
    }
    hand_over(true);
}

void DeflateInPieces::hand_over(bool last) {
    auto piece = std::make_unique<Piece>();
    piece->text = filling_;
    piece->length = filled_;
    piece->last = last;
    Piece* p = piece.get();
    filling_ = nullptr;
    filled_ = 0;
    bool mine = false;
    {
        const std::lock_guard<std::mutex> lock(guard_);
        pieces_.push_back(std::move(piece));
        mine = waiting_.size() >= helpers_.size();
        if (!mine) waiting_.push_back(p);
    }
    if (!mine) {
        moved_.notify_all();
        return;
    }
    deflate(own_, *p);
}

void DeflateInPieces::deflate(std::unique_ptr<Deflater>& deflater, Piece& piece) {
    // A failure is kept for take(): the piece is done with either way, and its text given back.
    std::exception_ptr failed;
    try {
        if (!deflater) deflater = std::make_unique<Deflater>(level_, shown_);
        piece.crc = crc32(0L, piece.text, static_cast<uInt>(piece.length));
        piece.deflated = deflater->deflate_piece(piece.text, piece.length, piece.last);
    } catch (...) {
        failed = std::current_exception();
    }
    {
        const std::lock_guard<std::mutex> lock(guard_);
        room_->give_back(piece.text);
        piece.text = nullptr;
        ++done_;
        if (failed && !failure_) failure_ = failed;
    }
    moved_.notify_all();
}

void DeflateInPieces::help() {
    std::unique_ptr<Deflater> deflater;
    for (;;) {
        Piece* piece = nullptr;
        {
            std::unique_lock<std::mutex> lock(guard_);
            moved_.wait(lock, [&] { return stopping_ || !waiting_.empty(); });
            if (stopping_) return;
            piece = waiting_.front();
            waiting_.pop_front();
        }
        deflate(deflater, *piece);
    }
}

DeflatedFile DeflateInPieces::take() {
    close();
    // What still waits is deflated here rather than waited for.
    for (;;) {
        Piece* piece = nullptr;
        {
            const std::lock_guard<std::mutex> lock(guard_);
            if (waiting_.empty()) break;
            piece = waiting_.front();
            waiting_.pop_front();
        }
        deflate(own_, *piece);
    }
    {
        std::unique_lock<std::mutex> lock(guard_);
        moved_.wait(lock, [&] { return done_ == pieces_.size(); });
        if (failure_) std::rethrow_exception(failure_);
    }
    DeflatedFile file;
    file.stream.reserve(pieces_.size());
    uLong crc = crc32(0L, Z_NULL, 0);
    for (auto& piece : pieces_) {
        crc = crc32_combine(crc, piece->crc, static_cast<z_off_t>(piece->length));
        file.size += piece->length;
        file.stream.push_back(std::move(piece->deflated));
    }
    file.crc = static_cast<std::uint32_t>(crc);
    pieces_.clear();
    return file;
}

DeflatedFile deflate_file(const std::string& path, int level, int threads, const std::string& shown,
                          std::size_t piece) {
    const auto fail = [&] { throw Fatal("cannot write " + shown + ": " + std::strerror(errno)); };
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                         &std::fclose);
    if (!file) fail();
    DeflateInPieces deflated(level, threads, shown, piece);
    std::vector<char> chunk(kDeflatePiece);
    for (;;) {
        const std::size_t n = std::fread(chunk.data(), 1, chunk.size(), file.get());
        deflated.add(std::string_view(chunk.data(), n));
        if (n < chunk.size()) break;
    }
    if (std::ferror(file.get())) fail();
    return deflated.take();
}

}  // namespace tool
