#include "cli/part.h"
#include "cli/search_command.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstring>
#include <fstream>
#include <sstream>
#include <tuple>
#include <vector>

#include "cli/count_engine.h"
#include "cli/predict.h"
#include "cli/sha256.h"
#include "equation/composition.h"
#include "equation/parsing.h"
#include "generate/run_setup.h"
#include "generate/run_state.h"
#include "model/quadratic.h"
#include "runtime/errors.h"
#include "runtime/numbers.h"
#include "runtime/text.h"

namespace vorlo::cli {

using generation::RunJoin;
using generation::RunPlan;
using generation::RunTotals;
using generation::SliceStats;

namespace {

// Whole n beyond this would pass the window's 32-bit n when the loop steps past the last one:
// count goes on beyond it on the counting engine alone (cli/count_engine.h), as far as its rows
// (one per block of 1000 n, kept until the summary rows are out) stay some 200 MB.
constexpr long long kLargestWindowTo = 2000000000;
constexpr long long kLargestCountTo = 100000000000;

RunPlan planOfBoxes(const JobInputs& job, const Boxes& boxes) {
    const generation::Coefficients k = generation::readCoefficients(boxes.a, boxes.b, boxes.c);
    if (job.job == "count") {
        char* end = nullptr;
        const long long to = std::strtoll(job.to->c_str(), &end, 10);
        if (job.to->empty() || *end != '\0' || to < 0 || to > kLargestCountTo)
            throw UsageError("--to needs a whole number from 0 to 100000000000");
        RunPlan plan =
            generation::runPlan(generation::EndWith, false, boxes.equation, "0", job.rate, k);
        plan.lastN = static_cast<int32_t>(std::min(to, kLargestWindowTo));
        plan.exact = true;
        return plan;
    }
    const int mode = job.fromBound ? (job.random ? generation::RandomFrom : generation::StartFrom)
                                   : (job.random ? generation::RandomTo : generation::EndWith);
    // The window's checks before a run: a rate its box turns away is bad input here; a bound
    // past the largest start fails the run before anything is written.
    if (job.random)
        if (const auto refused = generation::refuseRate(parseLeadingNumber(job.rate)))
            throw UsageError(refused->message);
    if (const auto beyond =
            generation::startBeyondLargest(mode, generation::kRangeModeNames[mode], job.bound))
        throw RunFailed(*beyond);
    RunPlan plan =
        generation::runPlan(mode, job.primesOnly, boxes.equation, job.bound, job.rate, k);
    plan.annotate = job.annotate;
    return plan;
}

}  // namespace

// The boxes as the window leaves them: three coefficients typed in (the equation box composes
// from them, and an equation in n turns the generation controls on), or an equation typed and
// applied with A (the boxes it names are written, and Generate is on when the whole text was
// read).
RunPlan JobInputs::plan() {
    bool usable = false;
    if (coefficients) {
        const auto& [a, b, c] = *coefficients;
        boxes = {equationText(a, b, c), a, b, c};
        usable = contains(boxes.equation, "n");
    } else {
        ParsedEquation parsed;
        try {
            parsed = parseEquationText(*equation, "");
        } catch (const RuntimeError&) {
            // The window's parse ends silently and leaves the boxes as they were.
        }
        boxes = {*equation, parsed.a.value_or(""), parsed.b.value_or(""), parsed.c.value_or("")};
        usable = parsed.parsed;
    }
    if (!usable)
        throw UsageError("the window does not generate from '" + boxes.equation +
                         "' (an equation in n, such as 'n^2 + n + 41')");
    return planOfBoxes(*this, boxes);
}

void failIfFailed(const Boxes& boxes, const RunTotals& t) {
    if (t.unformedAt) throw RunFailed(unformedValueMessage(boxes.c, *t.unformedAt));
    if (t.failure) throw RunFailed(*t.failure);
}

int writeCount(Output& out, const RunTotals& t, const RunPlan& plan, const Boxes& boxes, bool cut,
               unsigned threads) {
    out.write(plan.header + "\n");
    if (t.ended && !t.failure) {
        for (const std::string& row : generation::summaryRows(t)) out.write(row + "\n");
        for (const std::string& row : t.listBlockRows) out.write(row + "\n");
        // After the list's rows, which stay as the window shows them.
        out.write(predictionLine(boxes, plan.firstN, plan.firstN + t.count - 1, threads) + "\n");
    }
    // Ctrl+C before the first value leaves no totals to reckon (0 of 0): that is no failure.
    if (!cut || t.unformedAt) failIfFailed(boxes, t);
    if (cut) out.write(interruptedLine(plan.firstN, plan.firstN + t.count - 1) + "\n");
    out.commit();
    return cut ? interruptedStatus() : 0;
}

// --- parts -------------------------------------------------------------------------------

std::pair<int64_t, int64_t> chunkRange(int64_t first, int64_t last, int k, int m) {
    const int64_t firstBlock = first / 1000, lastBlock = last / 1000;
    const int64_t blocks = lastBlock - firstBlock + 1;
    const int64_t from = firstBlock + blocks * (k - 1) / m;
    const int64_t to = firstBlock + blocks * k / m - 1;
    return {std::max<int64_t>(first, from * 1000), std::min<int64_t>(last, to * 1000 + 999)};
}

std::pair<int64_t, int64_t> chunkRange(const RunPlan& plan, int k, int m) {
    return chunkRange(plan.firstN, plan.lastN, k, m);
}

std::pair<int64_t, int64_t> randomChunk(const RunPlan& plan, int k, int m) {
    const int64_t blocks = generation::randomBlocks(plan);
    return {blocks * (k - 1) / m, blocks * k / m};
}

namespace {
constexpr const char* kPartMark = "#vorlo-part 2";
}

PartWriter::PartWriter(Output& out, const std::string& job, int k, int m, const Head& fields)
    : out_(out) {
    Sha256 id;
    std::string head = std::string(kPartMark) + "\n#job " + job + "\n";
    std::string idText = head;
    head += "#chunk " + std::to_string(k) + "/" + std::to_string(m) + "\n";
    for (const auto& [key, value] : fields) {
        const std::string line = "#" + key + " " + value + "\n";
        head += line;
        idText += line;
    }
    put(head + "#job-id " + sha256Hex(idText) + "\n");
}

void PartWriter::put(std::string_view bytes) {
    digest_.add(bytes);
    out_.write(bytes);
}

void PartWriter::write(std::string_view bytes) {
    put(bytes);
}

void PartWriter::stats(const SliceStats& s) {
    std::ostringstream tail;
    tail << "#slice " << s.first << " " << s.last << " " << s.count << " " << s.primes << " "
         << s.lead << " " << s.trail << " " << s.longest << " "
         << (s.unformedAt ? *s.unformedAt : -1) << "\n#random " << s.values << " " << s.reported
         << " " << (s.endsRun ? 1 : 0) << " " << (s.pending ? 1 : 0) << "\n";
    // A count's slice may have 10^8 block reports: written a megabyte or so at a time.
    for (int64_t p : s.primesAtReports) {
        tail << "#report " << p << "\n";
        if (tail.tellp() > (1 << 20)) put(tail.str()), tail.str({});
    }
    // One line for each perfect square ("mark digits, " in the statistics).
    for (size_t at = 0; at < s.squares.size();) {
        const size_t comma = s.squares.find(", ", at);
        const size_t end = comma == std::string::npos ? s.squares.size() : comma;
        tail << "#square " << s.squares.substr(at, end - at) << "\n";
        at = comma == std::string::npos ? end : end + 2;
    }
    if (s.failure) tail << "#failure " << *s.failure << "\n";
    put(tail.str());
}

int PartWriter::finish(bool cut) {
    // No digest and no end mark: merge refuses a part cut short.
    if (cut) return out_.stopped();
    out_.write("#digest " + digest_.hex() + "\n#end\n");
    out_.commit();
    return 0;
}

PartWriter::Head runPartHead(const JobInputs& job, const RunPlan& plan) {
    // A count's last n is its --to, which may pass the plan's 32-bit n.
    const int64_t lastN = job.job == "count" ? std::stoll(*job.to) : int64_t{plan.lastN};
    std::ostringstream inputs;
    inputs << plan.mode << " " << (plan.primesOnly ? 1 : 0) << " " << (plan.annotate ? 1 : 0) << " "
           << plan.firstN << " " << lastN << " " << plan.rate;
    return {{"summary", job.summary ? "1" : "0"},
            {"inputs", inputs.str()},
            {"equation", job.boxes.equation},
            {"a", job.boxes.a},
            {"b", job.boxes.b},
            {"c", job.boxes.c},
            {"header", plan.header}};
}

// --- merge -------------------------------------------------------------------------------

namespace {

// No line of a part is longer: value lines are some tens of characters, the head's texts are
// the boxes' (the equation box holds at most a few thousand).
constexpr size_t kLongestLine = 1 << 16;

[[noreturn]] void refuse(const std::string& part, const std::string& why) {
    throw UsageError("the part '" + part + "' is refused: " + why);
}

// Lines of a stream, each at most kLongestLine long: a stream without line ends (/dev/zero)
// is refused after that many bytes, not read into memory.
class LineReader {
  public:
    LineReader(std::istream& in, const std::string& name) : in_(in), name_(name) {}
    // The next line without its LF; false at the end. A last line without LF is refused.
    bool next(std::string& line) {
        line.clear();
        for (;;) {
            if (at_ == size_) {
                in_.read(buffer_, sizeof buffer_);
                size_ = static_cast<size_t>(in_.gcount());
                at_ = 0;
                if (size_ == 0) {
                    if (!line.empty()) refuse(name_, "it ends in the middle of a line");
                    return false;
                }
            }
            const char* start = buffer_ + at_;
            const void* lf = std::memchr(start, '\n', size_ - at_);
            const size_t take =
                lf ? static_cast<size_t>(static_cast<const char*>(lf) - start) : size_ - at_;
            if (line.size() + take > kLongestLine)
                refuse(name_, "a line is longer than any part holds");
            line.append(start, take);
            at_ += take;
            if (lf) {
                ++at_;
                return true;
            }
        }
    }

  private:
    std::istream& in_;
    const std::string& name_;
    char buffer_[1 << 16];
    size_t at_ = 0, size_ = 0;
};

// A whole number of a part's line, within [low, high].
int64_t numberIn(std::string_view text, int64_t low, int64_t high, const std::string& part,
                 const char* what) {
    int64_t v = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, v);
    if (error != std::errc() || stop != end || v < low || v > high)
        refuse(part, std::string("its ") + what + " '" + std::string(text) + "' is out of range");
    return v;
}

std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> out;
    size_t at = 0;
    while (at <= text.size()) {
        const size_t blank = text.find(' ', at);
        const size_t end = blank == std::string_view::npos ? text.size() : blank;
        out.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

struct Head {
    std::string job;
    int k = 0, m = 0;
    std::vector<std::pair<std::string, std::string>> fields;  // after the chunk, in order
    std::string jobId;

    std::string field(const std::string& key) const {
        for (const auto& [k2, v] : fields)
            if (k2 == key) return v;
        return {};
    }
};

// The head's field names of each job, in their order.
const std::vector<std::string>& fieldsOf(const std::string& job, const std::string& part) {
    static const std::vector<std::string> run = {"summary", "inputs", "equation", "a",
                                                 "b",       "c",      "header"};
    static const std::vector<std::string> batch = {"inputs"};
    if (job == "run" || job == "count") return run;
    if (job == "batch") return batch;
    refuse(part, "it names no job vorlo-cli makes parts of");
}

// What merge expects of a part's body and tail: the job's plan and the part's slice.
struct Expect {
    bool hasStats = false;  // a run's or a count's part (a batch's has none)
    bool sequential = false;
    bool lines = false;  // value lines in the body (a run without --summary)
    RunPlan plan;
    int64_t lastN = 0;             // the job's last n (a count's passes the plan's 32 bits)
    int64_t first = 0, last = -1;  // the slice of n, or of blocks of draws
};

// Reads a part from its start: its head, its body (each line to body when given, checked as a
// value line when the job has them), its tail, its digest. The statistics of its slice.
class PartScan {
  public:
    PartScan(std::istream& in, const std::string& name) : lines_(in, name), name_(name) {}

    Head head() {
        Head h;
        std::string idText;
        expectLine(kPartMark, "it is not a vorlo-cli part (of this version)");
        idText += line_ + "\n";
        nextLine();
        if (!line_.starts_with("#job ")) refuse(name_, "it names no job");
        h.job = line_.substr(5);
        idText += line_ + "\n";
        nextLine();
        if (!line_.starts_with("#chunk ") ||
            std::sscanf(line_.c_str(), "#chunk %d/%d", &h.k, &h.m) != 2 || h.k < 1 || h.m > 4096 ||
            h.k > h.m || "#chunk " + std::to_string(h.k) + "/" + std::to_string(h.m) != line_)
            refuse(name_, "it names no chunk K/M");
        for (const std::string& key : fieldsOf(h.job, name_)) {
            nextLine();
            const std::string mark = "#" + key + " ";
            if (!line_.starts_with(mark)) refuse(name_, "its head has no #" + key + " line");
            h.fields.emplace_back(key, line_.substr(mark.size()));
            idText += line_ + "\n";
        }
        nextLine();
        if (!line_.starts_with("#job-id ")) refuse(name_, "its head has no #job-id line");
        h.jobId = line_.substr(8);
        if (h.jobId != sha256Hex(idText))
            refuse(name_, "its job's digest does not match its head (the part was changed)");
        return h;
    }

    // After head(): the rest, checked against what the job expects of this part.
    SliceStats rest(const Expect& e, const std::function<void(std::string_view)>& body) {
        SliceStats s;
        bool haveSlice = false;
        while (nextLineOrEnd()) {
            if (line_.starts_with("#digest ")) {
                if (line_.substr(8) != digest_.hex())
                    refuse(name_,
                           "its digest does not match its content (the part was changed "
                           "or damaged)");
                expectLine("#end", "it has no end mark after its digest");
                if (lines_.next(line_)) refuse(name_, "it has lines after its end mark");
                if (e.hasStats) {
                    if (!haveSlice) refuse(name_, "it has no #slice line");
                    checkTail(e, s);
                }
                return s;
            }
            if (!line_.starts_with("#")) {
                if (haveSlice) refuse(name_, "it has value lines after its statistics");
                takeBody(e, body);
                continue;
            }
            tailLine(e, s, haveSlice);
        }
        refuse(name_, "it is incomplete (its job did not finish, or the part was cut)");
    }

  private:
    void nextLine() {
        if (!nextLineOrEnd()) refuse(name_, "it ends inside its head");
    }
    bool nextLineOrEnd() {
        if (!lines_.next(line_)) return false;
        digestBefore_ = line_;
        if (!line_.starts_with("#digest ")) {
            digest_.add(line_);
            digest_.add("\n");
        }
        return true;
    }
    void expectLine(const char* text, const char* why) {
        if (!nextLineOrEnd() || line_ != text) refuse(name_, why);
    }

    void takeBody(const Expect& e, const std::function<void(std::string_view)>& body) {
        if (e.lines) checkValueLine(e);
        ++bodyLines_;
        if (body) {
            line_ += '\n';
            body(line_);
        }
    }

    // "n = [-]digits[:P][ (annotation)]" and a CR: n rising, within the slice, its value the
    // polynomial's as the job forms it.
    void checkValueLine(const Expect& e) {
        const std::string_view l = line_;
        const size_t eq = l.find(" = ");
        if (eq == std::string_view::npos || l.empty() || l.back() != '\r')
            refuse(name_, "a value line is damaged: '" + line_.substr(0, 80) + "'");
        // A random run's last block of draws reaches up to 1000 past its last n.
        const int64_t top = int64_t{e.plan.lastN} + (e.sequential ? 0 : 1001);
        const int64_t n = numberIn(l.substr(0, eq), e.plan.firstN, top, name_, "n");
        if (e.sequential && (n < e.first || n > e.last || n <= lastN_))
            refuse(name_, "its value line of n = " + std::to_string(n) +
                              " lies outside its slice or out of order");
        if (e.sequential && !e.plan.primesOnly && n != lastN_ + 1 && lastN_ >= e.first)
            refuse(name_, "its value lines skip from n = " + std::to_string(lastN_) + " to " +
                              std::to_string(n));
        if (e.sequential && !e.plan.primesOnly && lastN_ < e.first && n != e.first)
            refuse(name_, "its value lines do not begin at its slice's first n");
        lastN_ = n;
        std::string_view rest = l.substr(eq + 3, l.size() - eq - 4);
        const size_t paren = rest.find(" (");
        if (e.plan.annotate != (paren != std::string_view::npos))
            refuse(name_, "a value line is damaged: '" + line_.substr(0, 80) + "'");
        if (paren != std::string_view::npos) rest = rest.substr(0, paren);
        const bool prime = rest.ends_with(":P");
        if (prime) rest.remove_suffix(2);
        if (prime && e.plan.primesOnly) refuse(name_, "a value line is damaged");
        primeMarks_ += prime ? 1 : 0;
        const MaybeDecimal formed = generation::formValue(e.plan.k, n);
        if (!formed || textOf(*formed) != rest)
            refuse(name_, "its line for n = " + std::to_string(n) +
                              " does not hold the value of its job's polynomial");
    }

    void tailLine(const Expect& e, SliceStats& s, bool& haveSlice) {
        const size_t blank = line_.find(' ');
        const std::string key = line_.substr(1, blank == std::string::npos ? blank : blank - 1);
        const std::string value = blank == std::string::npos ? "" : line_.substr(blank + 1);
        constexpr int64_t kBig = int64_t{1} << 40;  // beyond any count a job can reach
        if (key == "slice" && !haveSlice) {
            const std::vector<std::string_view> w = words(value);
            if (w.size() != 8) refuse(name_, "its #slice line is damaged");
            s.first = numberIn(w[0], -1, kBig, name_, "first n");
            s.last = numberIn(w[1], -2, kBig, name_, "last n");
            s.count = numberIn(w[2], 0, kBig, name_, "count");
            s.primes = numberIn(w[3], 0, s.count, name_, "primes");
            s.lead = numberIn(w[4], 0, s.primes, name_, "leading run");
            s.trail = numberIn(w[5], 0, s.primes, name_, "trailing run");
            s.longest = numberIn(w[6], 0, s.primes, name_, "longest run");
            const int64_t u = numberIn(w[7], -1, kBig, name_, "unformed n");
            if (u >= 0) s.unformedAt = u;
            haveSlice = true;
        } else if (key == "random" && haveSlice && !haveRandom_) {
            const std::vector<std::string_view> w = words(value);
            if (w.size() != 4) refuse(name_, "its #random line is damaged");
            s.values = numberIn(w[0], 0, s.count, name_, "values");
            s.reported = numberIn(w[1], 0, s.count, name_, "reports");
            s.endsRun = numberIn(w[2], 0, 1, name_, "end flag") == 1;
            s.pending = numberIn(w[3], 0, 1, name_, "pending flag") == 1;
            haveRandom_ = true;
        } else if (key == "report" && haveRandom_) {
            // No more reports than the slice has blocks (and one more).
            if (static_cast<int64_t>(s.primesAtReports.size()) > s.count / 26 + 2)
                refuse(name_, "it has more block reports than its slice has blocks");
            const int64_t before = s.primesAtReports.empty() ? 0 : s.primesAtReports.back();
            s.primesAtReports.push_back(numberIn(value, before, s.primes, name_, "block report"));
        } else if (key == "square" && haveRandom_) {
            if (++squares_ > s.count) refuse(name_, "it has more perfect squares than values");
            const std::string_view digits =
                value.starts_with("-") ? std::string_view(value).substr(1) : value;
            if (digits.empty() || digits.size() > 40 ||
                digits.find_first_not_of("0123456789") != std::string_view::npos)
                refuse(name_, "its perfect square '" + value.substr(0, 60) + "' is damaged");
            if (e.sequential) s.squares += value + ", ";
        } else if (key == "failure" && haveRandom_ && !s.failure && !e.sequential) {
            s.failure = value;
        } else {
            refuse(name_, "its line '" + line_.substr(0, 60) + "' is out of place");
        }
        (void)e;
    }

    void checkTail(const Expect& e, const SliceStats& s);

    LineReader lines_;
    const std::string& name_;
    std::string line_, digestBefore_;
    Sha256 digest_;
    bool haveRandom_ = false;
    int64_t squares_ = 0;
    int64_t bodyLines_ = 0;
    int64_t primeMarks_ = 0;
    int64_t lastN_ = -1;
};

// The block reports that fall on the passes of n = from .. to of a sequential run.
int64_t reportsIn(const RunPlan& plan, int64_t from, int64_t to) {
    if (to < from || !generation::reportPass(plan, 1)) return 0;
    const int64_t passFrom = from - plan.firstN + 1, passTo = to - plan.firstN + 1;
    int64_t b = std::max<int64_t>(1, (passFrom - 1000) / 1000);
    while (*generation::reportPass(plan, b) < passFrom) ++b;
    int64_t reports = 0;
    for (; *generation::reportPass(plan, b) <= passTo; ++b) ++reports;
    return reports;
}

// Why the statistics of a sequential slice do not add up for its slice, or empty.
std::string sequentialProblem(const Expect& e, const SliceStats& s) {
    const int64_t end = s.unformedAt ? *s.unformedAt - 1 : e.last;
    if (s.unformedAt && (*s.unformedAt < e.first || *s.unformedAt > e.last))
        return "end at an n outside its slice";
    if (!s.unformedAt && s.last != e.last) return "leave a gap after their slice";
    if (s.count != end - e.first + 1) return "count other values than its slice holds";
    if (s.values != s.count || s.reported != s.count || s.endsRun || s.pending)
        return "do not add up";
    if (static_cast<int64_t>(s.primesAtReports.size()) != reportsIn(e.plan, e.first, end))
        return "have other block reports than its slice";
    return {};
}

// The same of a slice of blocks of draws.
std::string randomProblem(const Expect& e, const SliceStats& s) {
    if (s.last != e.last) return "leave a gap after their blocks of draws";
    const int64_t most = (e.last - e.first + 2) * (int64_t{e.plan.rate} + 1);
    if (s.count > most || s.reported > s.values) return "do not add up";
    if (s.unformedAt && (*s.unformedAt < e.plan.firstN || *s.unformedAt > e.plan.lastN))
        return "end at an n outside the run";
    return {};
}

// The runs of primes among the values: all of them prime, or the leading and trailing runs apart.
bool runsAddUp(const SliceStats& s, int64_t values) {
    if (s.primes > values || s.longest > s.primes || s.longest < std::max(s.lead, s.trail))
        return false;
    if (values > 0 && s.lead == values)
        return s.primes == values && s.trail == values && s.longest == values;
    return s.lead + s.trail <= s.primes;
}

void PartScan::checkTail(const Expect& e, const SliceStats& s) {
    if (!haveRandom_) refuse(name_, "it has no #random line");
    const auto wrong = [&](const std::string& what) { refuse(name_, "its statistics " + what); };
    if (s.first != e.first) wrong("begin at " + std::to_string(s.first) + ", not at its slice");
    const std::string problem = e.sequential ? sequentialProblem(e, s) : randomProblem(e, s);
    if (!problem.empty()) wrong(problem);
    const int64_t values = e.sequential ? s.count : s.values;
    if (!runsAddUp(s, values)) wrong("have runs of primes that do not add up");
    if (!e.lines) return;
    const int64_t listed = e.plan.primesOnly ? s.primes : values;
    if (bodyLines_ != listed)
        wrong("count " + std::to_string(listed) + " listed values; the part has " +
              std::to_string(bodyLines_) + " value lines");
    if (!e.plan.primesOnly && primeMarks_ != s.primes)
        wrong("count " + std::to_string(s.primes) + " primes; the value lines mark " +
              std::to_string(primeMarks_));
}

struct Opened {
    Head head;
    Expect expect;
};

// The words of the #inputs line (views into inputs).
std::vector<std::string_view> inputsOf(const std::string& inputs, const std::string& name) {
    std::vector<std::string_view> w = words(inputs);
    if (w.size() != 6) refuse(name, "its #inputs line is damaged");
    return w;
}

// The job's last n: a count's goes on past the window's 32-bit n, to its largest --to.
int64_t lastOfHead(const Head& h, const std::string& name) {
    const std::string inputs = h.field("inputs");
    const int64_t most = h.job == "count" ? kLargestCountTo : INT32_MAX;
    return numberIn(inputsOf(inputs, name)[4], -1, most, name, "last n");
}

RunPlan planOfHead(const Head& h, const std::string& name) {
    RunPlan plan;
    const std::string inputs = h.field("inputs");
    const std::vector<std::string_view> w = inputsOf(inputs, name);
    plan.mode = static_cast<int>(numberIn(w[0], 0, 3, name, "mode"));
    plan.primesOnly = numberIn(w[1], 0, 1, name, "primes-only flag") == 1;
    plan.annotate = numberIn(w[2], 0, 1, name, "annotation flag") == 1;
    plan.firstN = static_cast<int32_t>(numberIn(w[3], 0, INT32_MAX, name, "first n"));
    const int64_t lastN = lastOfHead(h, name);
    plan.lastN =
        static_cast<int32_t>(h.job == "count" ? std::min<int64_t>(lastN, kLargestWindowTo) : lastN);
    plan.rate = static_cast<int16_t>(numberIn(w[5], 0, 975, name, "rate"));
    if (generation::isRandomMode(plan.mode) && plan.rate < 25) refuse(name, "its rate is damaged");
    plan.header = h.field("header");
    plan.k = generation::readCoefficients(h.field("a"), h.field("b"), h.field("c"));
    plan.whole = generation::wholeCoefficients(plan.k);
    plan.exact = h.job == "count";
    return plan;
}

Expect expectOf(const Head& h, const RunPlan& plan) {
    Expect e;
    if (h.job == "batch") return e;
    e.plan = plan;
    e.lastN = lastOfHead(h, "");
    e.hasStats = true;
    e.sequential = !generation::isRandomMode(plan.mode);
    e.lines = h.job == "run" && h.field("summary") == "0";
    std::tie(e.first, e.last) =
        e.sequential ? chunkRange(plan.firstN, e.lastN, h.k, h.m) : randomChunk(plan, h.k, h.m);
    if (!e.sequential) --e.last;  // the last block of draws, not the one after
    return e;
}

// Every part read whole and checked; the heads agree, one part for each chunk.
std::vector<SliceStats> checkParts(const std::vector<PartSource>& parts,
                                   std::vector<Opened>& opened) {
    std::vector<SliceStats> stats;
    for (const PartSource& p : parts) {
        std::unique_ptr<std::istream> in = p.open();
        if (!in || !*in) throw UsageError("cannot read the part '" + p.name + "'");
        PartScan scan(*in, p.name);
        Opened o;
        o.head = scan.head();
        if (!opened.empty() &&
            (o.head.jobId != opened.front().head.jobId || o.head.m != opened.front().head.m ||
             o.head.fields != opened.front().head.fields))
            throw UsageError("'" + p.name + "' belongs to another job than '" + parts.front().name +
                             "'");
        const RunPlan plan = o.head.job == "batch" ? RunPlan{} : planOfHead(o.head, p.name);
        o.expect = expectOf(o.head, plan);
        stats.push_back(scan.rest(o.expect, nullptr));
        opened.push_back(std::move(o));
    }
    return stats;
}

}  // namespace

int mergeParts(const std::vector<PartSource>& parts, Output& out) {
    if (parts.empty()) throw UsageError("merge needs the parts of a job");
    std::vector<Opened> opened;
    std::vector<SliceStats> stats = checkParts(parts, opened);
    const int m = opened.front().head.m;
    std::vector<size_t> order(parts.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return opened[a].head.k < opened[b].head.k; });
    for (size_t i = 0; i < order.size(); ++i)
        if (opened[order[i]].head.k != static_cast<int>(i) + 1)
            throw UsageError("the parts of a job of " + std::to_string(m) + " chunks are needed, " +
                             "each once; chunk " + std::to_string(i + 1) +
                             " is missing or doubled");
    if (static_cast<int>(parts.size()) != m)
        throw UsageError("the job has " + std::to_string(m) + " chunks; " +
                         std::to_string(parts.size()) + " were given");

    // Everything checked: now the output, the parts read again (and checked again: a part that
    // changed since stops the merge with its reason).
    const Head& head = opened.front().head;
    const auto copy = [&](size_t i, bool lines) {
        std::unique_ptr<std::istream> in = parts[i].open();
        if (!in || !*in) throw UsageError("cannot read the part '" + parts[i].name + "'");
        PartScan scan(*in, parts[i].name);
        if (scan.head().jobId != head.jobId) refuse(parts[i].name, "it changed during the merge");
        scan.rest(opened[i].expect, lines ? [&](std::string_view l) { out.write(l); }
                                          : std::function<void(std::string_view)>());
    };
    if (head.job == "batch") {
        for (size_t i : order) copy(i, true);
        out.commit();
        return 0;
    }
    const RunPlan& plan = opened.front().expect.plan;
    const Boxes boxes{head.field("equation"), head.field("a"), head.field("b"), head.field("c")};
    const bool isRun = head.job == "run";
    if (!isRun) {
        // A count the counting engine takes is joined as its single run prints it.
        std::vector<const SliceStats*> inOrder;
        std::vector<std::string> names;
        for (size_t i : order) {
            inOrder.push_back(&stats[i]);
            names.push_back(parts[i].name);
        }
        const int64_t lastN = opened.front().expect.lastN;
        if (const auto status = mergeOnEngine(out, boxes, plan, lastN, inOrder, names))
            return *status;
        if (lastN > plan.lastN)
            refuse(names.front(), "its count passes n = 2000000000 off the counting engine");
    }
    if (isRun) out.line(plan.header);
    RunJoin join(plan);
    for (size_t i : order) {
        if (isRun && opened[i].expect.lines) copy(i, true);
        join.add(stats[i]);
        if (stats[i].unformedAt || stats[i].failure || stats[i].endsRun) break;  // ended here
    }
    const RunTotals t = join.finish();
    if (!isRun) return writeCount(out, t, plan, boxes, false, threadCount(Common{}));
    if (t.ended)
        for (const std::string& row : t.fileBlockRows) out.line(row);
    out.line(t.caption);
    failIfFailed(boxes, t);
    out.commit();
    return 0;
}

int mergeCommand(Args& args) {
    if (isSearchPart(args)) return mergeSearchParts(args);
    std::vector<PartSource> parts;
    while (!args.empty()) {
        const std::string path = args.take("PART");
        parts.push_back({path, [path]() -> std::unique_ptr<std::istream> {
                             return std::make_unique<std::ifstream>(path, std::ios::binary);
                         }});
    }
    Output out(std::nullopt);
    return mergeParts(parts, out);
}

}  // namespace vorlo::cli
