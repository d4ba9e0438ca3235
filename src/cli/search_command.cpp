// search (--a LO:HI --b LO:HI --c LO:HI | EQUATION --A LO:HI) (--run [--distinct] | --count N
// | --constant) [--top K] [--json] [--threads N] [--chunk K/M]
//
// A part is text: "#vorlo-search-part 2", the job in one "#job" line (what merge checks the
// parts against each other by), "#chunk K/M", the slice's members, then one line per member
// kept (a, b, c, score, error, tab-separated), "#digest" with the SHA-256 of every byte before
// it, and "#end" (or "#cut" when Ctrl+C ended it, which merge refuses). merge refuses a part
// whose digest fails (damaged, cut or edited) and anything after "#end".
#include "cli/search_command.h"
#include "cli/sha256.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "core/search/search.h"
#include "equation/parsing.h"

namespace vorlo::cli {

using search::Criterion;
using search::Member;

namespace {

// Everything the command line settles. options is what runSearch works from; json, parameter and
// family shape only how members are printed and what the part's job line says.
struct SearchJob {
    search::Options options;
    bool json = false;
    bool parameter = false;  // a family of one parameter A: the table shows A
    // Holds a meaningful value only while parameter is true.
    search::ParameterFamily family;
    // Noted apart from the criterion because --distinct may stand before or after --run; readJob
    // joins the two once all arguments are read.
    bool distinct = false;
    Common common;
};

// strtoll stops at the first character that is no digit, so the test of *end is what refuses "5x".
// The empty text needs its own test: there end already points at the terminator.
int64_t parseWhole(const std::string& text, const char* what) {
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
    // otherwise refuse a good number.
    errno = 0;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno == ERANGE)
        throw UsageError(std::string(what) + " must be a whole number, not '" + text + "'");
    return v;
}

search::Range parseRange(const std::string& text, const char* what) {
    // The search starts at the second character, so a text with nothing before the colon (":5")
    // has no separator and is refused. "-999:999" splits at index 4 into -999 and 999; in "1:2:3"
    // the upper half is "2:3", which parseWhole refuses.
    const size_t colon = text.find(':', 1);
    if (colon == std::string::npos)
        throw UsageError(std::string(what) + " takes LO:HI, such as -999:999");
    const search::Range r{parseWhole(text.substr(0, colon), what),
                          parseWhole(text.substr(colon + 1), what)};
    if (r.lo > r.hi) throw UsageError(std::string(what) + " needs LO <= HI");
    if (r.hi - r.lo > (int64_t{1} << 62) || r.lo < -(int64_t{1} << 62) || r.hi > (int64_t{1} << 62))
        throw UsageError(std::string(what) + " is too wide");
    return r;
}

// These names are the score's column title, the JSON criterion and the criterion in the part's job
// line, where jobOfLine looks them up again. Renaming one therefore changes the part format, and a
// name must stay one word of at most 15 characters to be read back.
const char* scoreName(Criterion c) {
    switch (c) {
        case Criterion::Run:
            return "run";
        case Criterion::DistinctRun:
            return "distinct";
        case Criterion::Count:
            return "primes";
        case Criterion::Constant:
            return "C_f";
    }
    return "";
}

// One option of search when it is next; false when the next argument is none of them.
bool takeSearchOption(Args& args, SearchJob& job, std::optional<search::Range> (&box)[4],
                      int& criteria) {
    // The position here is the index into box, and setFamily relies on it: 0 to 2 are the
    // coefficients' ranges, 3 is the parameter's. An option given twice keeps its last range.
    static const char* const kBoxOptions[4] = {"--a", "--b", "--c", "--A"};
    for (int i = 0; i < 4; ++i)
        if (auto r = args.option(kBoxOptions[i])) {
            box[i] = parseRange(*r, kBoxOptions[i]);
            return true;
        }
    search::Options& o = job.options;
    // criteria counts how often a criterion was given, not which: "--run --run" makes 2 and
    // readJob refuses it just like "--run --constant".
    if (args.flag("--run")) {
        o.criterion = Criterion::Run;
        ++criteria;
    } else if (args.flag("--distinct")) {
        // Not counted as a criterion, since it only refines --run.
        job.distinct = true;
    } else if (auto n = args.option("--count")) {
        o.criterion = Criterion::Count;
        o.countTo = parseWhole(*n, "--count");
        if (o.countTo < 0 || o.countTo > 100'000'000)
            throw UsageError("--count takes N from 0 to 10^8");
        ++criteria;
    } else if (args.flag("--constant")) {
        o.criterion = Criterion::Constant;
        ++criteria;
    } else if (auto k = args.option("--top")) {
        const int64_t top = parseWhole(*k, "--top");
        // The upper limit is the same figure as kMostSearchMembers. Raised here alone, it would
        // let a search write parts that merge then refuses.
        if (top < 1 || top > 100'000) throw UsageError("--top takes K from 1 to 100000");
        o.top = static_cast<size_t>(top);
    } else if (args.flag("--json")) {
        job.json = true;
    } else {
        return takeCommon(args, job.common);
    }
    return true;
}

// The family: the three ranges, or the equation's parameter and its range.
void setFamily(SearchJob& job, const std::optional<std::string>& equation,
               std::optional<search::Range> (&box)[4]) {
    if (equation) {
        if (!box[3]) throw UsageError("an equation with the parameter A needs --A LO:HI");
        if (box[0] || box[1] || box[2])
            throw UsageError("give either an equation with --A or the box --a --b --c");
        const ParsedEquation parsed = parseEquationText(*equation, "0");
        // Filled in by parameterFamily. It stays empty when the equation could not even be parsed,
        // and the message then ends without a reason.
        std::string why;
        const auto family =
            parsed.parsed ? search::parameterFamily(parsed.a.value_or("0"), parsed.b.value_or("0"),
                                                    parsed.c.value_or("0"), why)
                          : std::nullopt;
        if (!family)
            throw UsageError("'" + *equation + "' is not a family of one parameter" +
                             (why.empty() ? std::string() : ": " + why));
        job.parameter = true;
        job.family = *family;
        // From here on the search sees just a box of three ranges; the family is kept so that the
        // table can turn a coefficient back into A.
        job.options.box = search::boxOf(*family, *box[3]);
        return;
    }
    if (box[3]) throw UsageError("--A belongs with an equation such as 'n^2 + n + A'");
    if (!box[0] || !box[1] || !box[2])
        throw UsageError("the family needs --a, --b and --c (or an equation with --A)");
    job.options.box = {*box[0], *box[1], *box[2]};
}

// Options may come in any order, so the loop only collects them, and the rules that tie one option
// to another are checked after it.
SearchJob readJob(Args& args) {
    SearchJob job;
    std::optional<search::Range> box[4];
    std::optional<std::string> equation;
    int criteria = 0;
    while (!args.empty()) {
        if (takeSearchOption(args, job, box, criteria)) continue;
        // A mistyped option is reported as an option instead of being parsed as an equation. This
        // also turns away an equation that begins with a minus sign; a lone "-" passes on as the
        // equation.
        if (args.peek().starts_with("-") && args.peek().size() > 1 && !equation)
            throw UsageError("unknown option '" + args.peek() + "'");
        if (equation) throw UsageError("unknown argument '" + args.peek() + "'");
        equation = args.take("EQUATION");
    }
    if (criteria != 1)
        throw UsageError("search needs one criterion: --run, --count N or --constant");
    // Runs after the check on criteria, so the criterion compared here is one the user gave and
    // not a default.
    if (job.distinct) {
        if (job.options.criterion != Criterion::Run) throw UsageError("--distinct goes with --run");
        job.options.criterion = Criterion::DistinctRun;
    }
    setFamily(job, equation, box);
    // parseRange has already refused ranges with LO above HI, so a count of 0 is read as "too many
    // to count", not as an empty family.
    if (search::memberCount(job.options.box) == 0) throw UsageError("the family is too large");
    job.options.chunk = job.common.chunk;
    job.options.chunks = job.common.chunks;
    job.options.threads = threadCount(job.common);
    return job;
}

// The job in one line, the same for every part of it.
std::string jobLine(const SearchJob& job) {
    const search::Box& b = job.options.box;
    char line[512];
    // The order of the fields must match the sscanf in jobOfLine. "--a 1:1 --b 0:5 --c -9:9
    // --count 1000 --top 10" gives "box 1:1 0:5 -9:9 criterion primes 1000 top 10 json 0 parameter
    // -1" and then the sign; -1 stands for no parameter. The thread count is left out, so parts
    // computed with different --threads still join, while a different --top or --json makes merge
    // refuse them.
    std::snprintf(line, sizeof line,
                  "box %" PRId64 ":%" PRId64 " %" PRId64 ":%" PRId64 " %" PRId64 ":%" PRId64
                  " criterion %s %" PRId64 " top %zu json %d parameter %d %d",
                  b.a.lo, b.a.hi, b.b.lo, b.b.hi, b.c.lo, b.c.hi, scoreName(job.options.criterion),
                  job.options.countTo, job.options.top, job.json ? 1 : 0,
                  job.parameter ? job.family.which : -1, job.family.sign);
    return line;
}

// Only the constant has a fractional part worth showing. The other scores are counts carried in a
// double, so they print without decimals.
std::string scoreText(Criterion c, double score) {
    char buf[64];
    if (c == Criterion::Constant)
        std::snprintf(buf, sizeof buf, "%.15g", score);
    else
        std::snprintf(buf, sizeof buf, "%.0f", score);
    return buf;
}

// One significant digit is kept: 3.2e-12 prints as 3e-12.
std::string boundText(double error) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1g", error);
    return buf;
}

// Undoes the sign with which A enters its coefficient: with which = 2 and sign = -1, a member with
// c = -41 has A = 41. Call it only when job.parameter is true, because which may be -1 otherwise
// and would index outside k.
int64_t parameterOf(const SearchJob& job, const Member& m) {
    const int64_t k[3] = {m.a, m.b, m.c};
    return job.family.sign * k[job.family.which];
}

// Escapes the quote and the backslash alone, so it suits text without control characters, such as
// the polynomial it is used for.
std::string jsonString(const std::string& s) {
    std::string out = "\"";
    for (char ch : s) {
        if (ch == '"' || ch == '\\') out += '\\';
        out += ch;
    }
    return out + "\"";
}

// The cells of one member's line, by column name (an empty one is left out).
std::vector<std::pair<std::string, std::string>> cellsOf(const SearchJob& job, const Member& m,
                                                         size_t rank, bool forJson) {
    const Criterion c = job.options.criterion;
    const std::string polynomial = search::polynomialText(m.a, m.b, m.c);
    // The order here is the column order of both tables. Numbers are left bare for JSON too; the
    // polynomial is the one cell that needs quotes there.
    std::vector<std::pair<std::string, std::string>> cells{
        {"rank", std::to_string(rank)},
        {"A", job.parameter ? std::to_string(parameterOf(job, m)) : ""},
        {"a", std::to_string(m.a)},
        {"b", std::to_string(m.b)},
        {"c", std::to_string(m.c)},
        {"polynomial", forJson ? jsonString(polynomial) : polynomial},
        {scoreName(c), scoreText(c, m.score)},
        {"error", c == Criterion::Constant ? boundText(m.error) : ""},
    };
    // Drops A for a plain box and error for every criterion but the constant. Both depend on the
    // job and not on the member, so these columns come and go for the header and all rows
    // together.
    std::erase_if(cells, [](const auto& cell) { return cell.second.empty(); });
    return cells;
}

std::string jsonTable(const SearchJob& job, const std::vector<Member>& best, uint64_t members) {
    std::string out = "{\"criterion\": \"";
    out += scoreName(job.options.criterion);
    out += "\", \"members\": ";
    out += std::to_string(members);
    out += ", \"best\": [";
    for (size_t i = 0; i < best.size(); ++i) {
        out += i ? ",\n  {" : "\n  {";
        for (const auto& [name, value] : cellsOf(job, best[i], i + 1, true)) {
            // The last character is "{" just for the first cell of a member, which thus gets no
            // comma before it.
            if (out.back() != '{') out += ", ";
            out += '"';
            out += name;
            out += "\": ";
            // Written as it stands: cellsOf has already quoted what must be a JSON string.
            out += value;
        }
        out += "}";
    }
    out += best.empty() ? "]}\n" : "\n]}\n";
    return out;
}

std::string tsvTable(const SearchJob& job, const std::vector<Member>& best) {
    // The header is the names of the cells of any member.
    std::string out;
    // An empty member with rank 0 serves only to obtain the names; its values are thrown away.
    for (const auto& cell : cellsOf(job, Member{}, 0, false)) {
        if (!out.empty()) out += '\t';
        out += cell.first;
    }
    out += '\n';
    for (size_t i = 0; i < best.size(); ++i) {
        // A flag is needed here, because out already holds the header and cannot tell the first
        // cell by being empty.
        bool first = true;
        for (const auto& cell : cellsOf(job, best[i], i + 1, false)) {
            if (!first) out += '\t';
            out += cell.second;
            first = false;
        }
        out += '\n';
    }
    return out;
}

// Used by a whole search and by merge alike, so both print the same format. The member count
// appears in JSON only.
void printTable(const SearchJob& job, const std::vector<Member>& best, uint64_t members) {
    printOut(job.json ? jsonTable(job, best, members) : tsvTable(job, best));
}

void writePart(const SearchJob& job, const search::Result& r) {
    // jobLine yields at most 511 characters and the other head lines stay under 100, so the head
    // fits without being cut.
    char head[640];
    std::snprintf(head, sizeof head,
                  "#vorlo-search-part 2\n#job %s\n#chunk %d/%d\n#members %" PRIu64 "\n",
                  jobLine(job).c_str(), job.options.chunk, job.options.chunks, r.members);
    std::string out = head;
    for (const Member& m : r.best) {
        char line[160];
        // Seventeen significant digits bring a double back exactly, so merge ranks and prints the
        // very scores the slice computed.
        std::snprintf(line, sizeof line, "%" PRId64 "\t%" PRId64 "\t%" PRId64 "\t%.17g\t%.17g\n",
                      m.a, m.b, m.c, m.score, m.error);
        out += line;
    }
    // A stopped slice gets no digest; readSearchPart recognises the "#cut" line and asks for the
    // slice to be run again.
    if (r.stopped) {
        out += "#cut\n";
    } else {
        // The digest is taken over out before this line is appended, so it covers the head and the
        // members but not itself.
        out += "#digest " + sha256Hex(out) + "\n#end\n";
    }
    printOut(out);
}

}  // namespace

int searchCommand(Args& args) {
    SearchJob job = readJob(args);
    job.options.stop = &interrupted();
    const search::Result r = search::runSearch(job.options);
    // chunks above 0 means --chunk was given: the slice is then written as a part, even with
    // --json, which merge applies later from the job line.
    if (job.options.chunks > 0)
        writePart(job, r);
    else
        printTable(job, r.best, r.members);
    // A stopped search has still printed what it returned; the status is what tells a script that
    // the result is incomplete.
    return r.stopped ? kExitInterrupted : 0;
}

// --- merge of search parts -------------------------------------------------------------------

namespace {

// One part as read: k and m are the K/M of its slice. job stays raw text, because parts are
// compared by it before it is parsed.
struct SearchPart {
    std::string path, job;
    int k = 0, m = 0;
    uint64_t members = 0;
    std::vector<Member> best;
};

// A part's lines are short: one longer than this, or a stream without line ends (/dev/zero),
// is refused after that many bytes instead of being read into memory.
constexpr size_t kLongestSearchLine = 4096;
// A part keeps at most --top members.
constexpr size_t kMostSearchMembers = 100'000;

// Reads one line without its line end. False means the stream has ended; an empty line in the
// middle gives true with line empty.
bool partLine(std::istream& in, std::string& line, const std::string& path) {
    line.clear();
    for (int ch; (ch = in.get()) != std::char_traits<char>::eof();) {
        if (ch == '\n') return true;
        // Tested before the character is added: a line of exactly 4096 characters passes, and the
        // next character is refused.
        if (line.size() >= kLongestSearchLine)
            throw UsageError("'" + path + "' is refused: a line is longer than any part holds");
        line.push_back(static_cast<char>(ch));
    }
    // A last line without a line end still counts as a line.
    return !line.empty();
}

SearchPart readSearchPart(const std::string& path) {
    // Binary mode keeps the bytes as written, since any translation of line ends would change the
    // digest.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw UsageError("cannot read the part '" + path + "'");
    SearchPart p;
    p.path = path;
    std::string line;
    auto damaged = [&] { return UsageError("'" + path + "' is not a whole search part"); };
    // Every line read goes into the digest the part must end with.
    Sha256 digest;
    bool digesting = true;
    // Steps to the next line and feeds the digest on the way, putting back the "\n" that partLine
    // removed. Feeding stops at the "#digest" line, because the written digest covers only what
    // stands before it.
    auto next = [&] {
        if (!partLine(in, line, path)) return false;
        if (line.starts_with("#digest ")) digesting = false;
        if (digesting) digest.add(line + "\n");
        return true;
    };
    if (!next() || line != "#vorlo-search-part 2") throw damaged();
    if (!next() || !line.starts_with("#job ")) throw damaged();
    p.job = line.substr(5);
    // K must lie in 1 to M; mergeSearchParts builds its check for missing chunks on that.
    if (!next() || std::sscanf(line.c_str(), "#chunk %d/%d", &p.k, &p.m) != 2 || p.k < 1 ||
        p.k > p.m)
        throw damaged();
    if (!next() || std::sscanf(line.c_str(), "#members %" SCNu64, &p.members) != 1) throw damaged();
    while (next()) {
        if (line.starts_with("#digest ")) {
            // Copied out first, because the calls of next() below overwrite line.
            const std::string written = line.substr(8);
            // The order matters: the digest is compared, then the next line must be "#end", then
            // there must be no further line.
            if (written != digest.hex() || !next() || line != "#end" || next())
                throw UsageError("'" + path +
                                 "' is refused: its digest fails (a damaged, cut or "
                                 "edited part)");
            return p;
        }
        if (line == "#cut") throw UsageError("'" + path + "' was cut short (Ctrl+C): run it again");
        Member m;
        if (std::sscanf(line.c_str(), "%" SCNd64 "\t%" SCNd64 "\t%" SCNd64 "\t%lg\t%lg", &m.a, &m.b,
                        &m.c, &m.score, &m.error) != 5)
            throw damaged();
        // Checked before adding, so exactly 100000 members are accepted.
        if (p.best.size() == kMostSearchMembers) throw damaged();
        p.best.push_back(m);
    }
    // The lines ran out before any "#digest", so the part is incomplete.
    throw damaged();
}

// The job line read back: what printTable needs.
SearchJob jobOfLine(const std::string& line) {
    SearchJob job;
    search::Box& b = job.options.box;
    // Room for the 15 characters that %15s allows and the terminator.
    char criterion[16] = {0};
    int json = 0, which = -1, sign = 1;
    // Twelve values are expected: six bounds, the criterion, countTo, top, json, which and sign. A
    // field added to jobLine must be added here and to this count.
    if (std::sscanf(line.c_str(),
                    "box %" SCNd64 ":%" SCNd64 " %" SCNd64 ":%" SCNd64 " %" SCNd64 ":%" SCNd64
                    " criterion %15s %" SCNd64 " top %zu json %d parameter %d %d",
                    &b.a.lo, &b.a.hi, &b.b.lo, &b.b.hi, &b.c.lo, &b.c.hi, criterion,
                    &job.options.countTo, &job.options.top, &json, &which, &sign) != 12)
        throw UsageError("a search part has a damaged #job line");
    // Compares against scoreName instead of a second list of names, so the two directions cannot
    // drift apart.
    for (Criterion c :
         {Criterion::Run, Criterion::DistinctRun, Criterion::Count, Criterion::Constant})
        if (std::string(criterion) == scoreName(c)) job.options.criterion = c;
    job.json = json != 0;
    job.parameter = which >= 0;
    job.family.which = which;
    job.family.sign = sign;
    return job;
}

}  // namespace

// Looks at the first argument only and leaves it in place for mergeSearchParts to take. A file
// that cannot be opened or is shorter than the head gives false.
bool isSearchPart(const Args& args) {
    if (args.empty()) return false;
    // Only the head is read, however long the first line of what was given.
    constexpr std::string_view head = "#vorlo-search-part 2\n";
    std::ifstream in(args.peek(), std::ios::binary);
    char first[head.size()] = {};
    in.read(first, static_cast<std::streamsize>(head.size()));
    return in.gcount() == static_cast<std::streamsize>(head.size()) &&
           std::string_view(first, head.size()) == head;
}

// Needs at least one argument, since parts.front() is used without a test; isSearchPart already
// answers false when there is none.
int mergeSearchParts(Args& args) {
    std::vector<SearchPart> parts;
    while (!args.empty()) parts.push_back(readSearchPart(args.take("PART")));
    // Lets the parts be given in any order; the loop below then expects chunk i + 1 at index i.
    std::sort(parts.begin(), parts.end(),
              [](const SearchPart& x, const SearchPart& y) { return x.k < y.k; });
    const SearchPart& first = parts.front();
    for (size_t i = 0; i < parts.size(); ++i) {
        if (parts[i].job != first.job || parts[i].m != first.m)
            throw UsageError("'" + parts[i].path + "' belongs to another search");
        // Chunks 1, 3 fail at index 1 with chunk 2 named; chunks 1, 2, 2 fail at index 2 with
        // chunk 3 named, hence "missing or doubled".
        if (parts[i].k != static_cast<int>(i) + 1)
            throw UsageError("the parts of a search of " + std::to_string(first.m) +
                             " chunks are needed, each once; chunk " + std::to_string(i + 1) +
                             " is missing or doubled");
    }
    // Catches what the loop cannot see, missing chunks at the end: 1 and 2 of 3 pass the loop and
    // are refused here.
    if (static_cast<int>(parts.size()) != first.m)
        throw UsageError("the search has " + std::to_string(first.m) + " chunks; " +
                         std::to_string(parts.size()) + " were given");
    const SearchJob job = jobOfLine(first.job);
    std::vector<Member> all;
    uint64_t members = 0;
    // A member among the best overall is also among the best of its own slice, so the kept lists
    // are enough to rank the whole family. The slices' member counts add up to the family's.
    for (const SearchPart& p : parts) {
        all.insert(all.end(), p.best.begin(), p.best.end());
        members += p.members;
    }
    printTable(job, search::joinBest(std::move(all), job.options.top), members);
    return 0;
}

}  // namespace vorlo::cli
