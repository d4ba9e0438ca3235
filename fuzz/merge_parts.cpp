// merge and the reading of parts: up to four parts, split at NUL bytes, merged as the command
// line merges them, their output thrown away. Nothing may crash, overflow or leak, and a part
// is either merged or refused with a message (UsageError, or the run's own failure): no other
// exception gets out. With the first byte odd the parts' digests are written afresh before the
// merge, as whoever edits a part could, so that the checks behind the digests are reached too.
#include <fcntl.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/part.h"
#include "cli/sha256.h"
#include "fuzz_check.h"
#include "runtime/errors.h"

using namespace vorlo;
using vorlo::fuzz::check;

namespace {

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        const size_t lf = text.find('\n', at);
        const size_t end = lf == std::string::npos ? text.size() : lf;
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// The job's id over the head without its chunk line, the digest over all before it.
std::string redigested(const std::string& part) {
    std::vector<std::string> lines = linesOf(part);
    std::string idText, out;
    bool inHead = true;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string& line = lines[i];
        if (inHead && line.starts_with("#job-id ")) {
            line = "#job-id " + cli::sha256Hex(idText);
            inHead = false;
        } else if (inHead && i != 2) {
            idText += line + "\n";
        }
        if (line.starts_with("#digest ")) line = "#digest " + cli::sha256Hex(out);
        out += line + "\n";
    }
    return out;
}

// A count's prediction sums over every n of its job: inputs of a job beyond a million n are
// left out to keep the target quick (merge itself takes them).
bool tooLong(const std::string& part) {
    const size_t at = part.find("\n#inputs ");
    if (at == std::string::npos) return false;
    long long mode, primes, annotate, first, last;
    return std::sscanf(part.c_str() + at + 9, "%lld %lld %lld %lld %lld", &mode, &primes, &annotate,
                       &first, &last) == 5 &&
           (first < 0 || first > 2000000000 || last > 2000000000 || last - first > 1000000);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // merge writes to standard output; the fuzzer's own reports go to standard error.
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) ::dup2(null, STDOUT_FILENO);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input = fuzz::asText(data, size);
    if (input.empty()) return 0;
    const bool redigest = (static_cast<unsigned char>(input[0]) & 1) != 0;
    std::vector<std::string> texts;
    std::string_view rest = input.substr(1);
    while (texts.size() < 4) {
        const size_t nul = rest.find('\0');
        texts.emplace_back(rest.substr(0, nul));
        if (nul == std::string_view::npos) break;
        rest = rest.substr(nul + 1);
    }
    std::vector<cli::PartSource> parts;
    for (size_t i = 0; i < texts.size(); ++i) {
        if (redigest) texts[i] = redigested(texts[i]);
        if (tooLong(texts[i])) return 0;
        const std::string text = texts[i];
        parts.push_back({"part" + std::to_string(i + 1),
                         [text] { return std::make_unique<std::istringstream>(text); }});
    }
    try {
        cli::Output out(std::nullopt);
        cli::mergeParts(parts, out);
    } catch (const cli::UsageError&) {
    } catch (const cli::RunFailed&) {
    } catch (const RuntimeError&) {
    } catch (const std::exception& e) {
        fuzz::fail("merge refuses a part only with a message", input, e.what());
    }
    return 0;
}
