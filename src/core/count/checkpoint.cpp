/*
 * Writes a count's finished pieces as lines of text and reads them back when the count is started
 * again. The constructor builds the header line from the job and its range, checks an existing
 * file against it, joins the records one by one into done_ and cuts off an unfinished last line.
 * Only then is the file opened for appending, and add puts each further record at its end. A
 * record starts with a digest over the job's text and the body, so recordOf and pieceOf must be
 * given the same identity.
 */
#include "core/count/checkpoint.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace vorlo::core::count {

namespace {

constexpr const char* kMagic = "#vorlo-count-checkpoint 1";

// FNV-1a, 64 bits: enough to tell a damaged or foreign record, with no library behind it.
uint64_t digestOf(const std::string& a, const std::string& b) {
    uint64_t h = 14695981039346656037ull;
    for (const std::string* s : {&a, &b})
        for (unsigned char ch : *s) {
            h ^= ch;
            h *= 1099511628211ull;
        }
    return h;
}

std::string hex(uint64_t v) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

// The range is part of this text, which the constructor keeps as identity_, so a record's digest
// also depends on first and last.
std::string headerOf(const std::string& identity, int64_t first, int64_t last) {
    std::ostringstream body;
    body << "job " << identity << " | " << first << " " << last;
    return body.str();
}

std::string bodyOf(const CountSlice& s) {
    std::ostringstream body;
    body << "piece " << s.first << " " << s.last << " " << s.count << " " << s.primes << " "
         << s.lead << " " << s.trail << " " << s.longest << " " << s.blockPrimes.size() << " ";
    static const char* digits = "0123456789abcdef";
    std::string blocks;
    blocks.reserve(3 * s.blockPrimes.size());
    for (uint16_t b : s.blockPrimes) {
        // Three hex digits hold up to 4095, and a block covers at most 1000 n; 168 primes are
        // written as 0a8.
        blocks += digits[(b >> 8) & 15];
        blocks += digits[(b >> 4) & 15];
        blocks += digits[b & 15];
    }
    // The reader's >> would skip over an empty field, so "-" stands for it.
    body << (blocks.empty() ? "-" : blocks) << " " << (s.squares.empty() ? "-" : s.squares);
    return body.str();
}

bool parseBody(const std::string& body, CountSlice& s) {
    std::istringstream in(body);
    std::string word, blocks;
    size_t nBlocks = 0;
    if (!(in >> word) || word != "piece") return false;
    if (!(in >> s.first >> s.last >> s.count >> s.primes >> s.lead >> s.trail >> s.longest >>
          nBlocks >> blocks))
        return false;
    s.blockPrimes.clear();
    if (blocks != "-") {
        // Checked before the loop, which indexes three characters per block without a bounds test.
        if (blocks.size() != 3 * nBlocks) return false;
        for (size_t i = 0; i < nBlocks; ++i) {
            uint16_t v = 0;
            for (size_t k = 0; k < 3; ++k) {
                const char ch = blocks[3 * i + k];
                const int d = ch >= '0' && ch <= '9'   ? ch - '0'
                              : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                                                       : -1;
                if (d < 0) return false;
                v = static_cast<uint16_t>(v * 16 + d);
            }
            s.blockPrimes.push_back(v);
        }
    } else if (nBlocks != 0) {
        return false;
    }
    // The squares come last because their list has blanks in it ("1, 4, "), so they are the rest
    // of the line after one separating blank.
    std::string rest;
    std::getline(in, rest);
    if (rest.size() < 2 || rest[0] != ' ') return false;
    s.squares = rest.substr(1) == "-" ? "" : rest.substr(1);
    // A piece must cover at least one n, and its count must fit its range: 1 to 1000 gives 1000.
    return s.count == s.last - s.first + 1 && s.count > 0;
}

}  // namespace

std::string recordOf(const std::string& identity, const CountSlice& piece) {
    const std::string body = bodyOf(piece);
    return hex(digestOf(identity, body)) + " " + body;
}

bool pieceOf(const std::string& identity, const std::string& record, CountSlice& piece) {
    // 16 digest digits, a blank at index 16 and at least one character of body from index 17.
    if (record.size() < 18 || record[16] != ' ') return false;
    const std::string body = record.substr(17);
    if (record.substr(0, 16) != hex(digestOf(identity, body))) return false;
    return parseBody(body, piece);
}

Checkpoint::Checkpoint(const std::string& path, const std::string& identity, int64_t first,
                       int64_t last)
    : path_(path), identity_(headerOf(identity, first, last)), last_(last) {
    done_.first = first;
    // An empty range ending just before first, so the first record passes the same piece.first ==
    // done_.last + 1 test as the later ones.
    done_.last = first - 1;
    std::ifstream in(path, std::ios::binary);
    const std::string header =
        std::string(kMagic) + " " + hex(digestOf(identity_, "")) + " " + identity_;
    long keep = 0;  // bytes of the file that stay: its header and its whole records
    if (in) {
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!text.empty()) {
            const size_t end = text.find('\n');
            if (end == std::string::npos || text.substr(0, end) != header) {
                if (text.rfind(kMagic, 0) != 0)
                    throw CheckpointError{"'" + path + "' is not a count's checkpoint"};
                throw CheckpointError{"'" + path + "' is the checkpoint of another job (" +
                                      text.substr(0, std::min(end, text.size())) + ")"};
            }
            size_t at = end + 1;
            keep = static_cast<long>(at);
            while (at < text.size()) {
                const size_t stop = text.find('\n', at);
                // A last record without its line end was cut short: it is computed again.
                if (stop == std::string::npos) break;
                CountSlice piece;
                if (!pieceOf(identity_, text.substr(at, stop - at), piece) ||
                    piece.first != done_.last + 1 || piece.last > last_)
                    throw CheckpointError{"'" + path + "' is damaged (a record at byte " +
                                          std::to_string(at) + " does not check out)"};
                appendSlice(done_, piece);
                at = stop + 1;
                keep = static_cast<long>(at);
            }
        }
    }
    in.close();
    if (keep > 0) {
        // The unfinished tail has to go before appending, or the next record would land on the
        // same line and fail its digest at the next start.
        if (truncate(path.c_str(), keep) != 0)
            throw CheckpointError{"cannot write '" + path + "': " + std::strerror(errno)};
        file_ = std::fopen(path.c_str(), "ab");
    } else {
        file_ = std::fopen(path.c_str(), "wb");
        if (file_) std::fprintf(file_, "%s\n", header.c_str());
    }
    if (!file_) throw CheckpointError{"cannot write '" + path + "': " + std::strerror(errno)};
    std::fflush(file_);
    fsync(fileno(file_));
}

Checkpoint::~Checkpoint() {
    if (file_) std::fclose(file_);
}

void Checkpoint::add(const CountSlice& piece) {
    const std::string record = recordOf(identity_, piece) + "\n";
    // fflush hands the bytes to the system and fsync waits for the disk; a failure in any of the
    // three steps throws.
    if (std::fwrite(record.data(), 1, record.size(), file_) != record.size() ||
        std::fflush(file_) != 0 || fsync(fileno(file_)) != 0)
        throw CheckpointError{"cannot write '" + path_ + "': " + std::strerror(errno)};
}

}  // namespace vorlo::core::count
