#include "cli/part.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "cli/predict.h"
#include "cli/window.h"
#include "generate/run_state.h"
#include "runtime/errors.h"
#include "runtime/numbers.h"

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
    Window w(0);
    if (const auto beyond =
            generation::startBeyondLargest(mode, w.form.Combo1.List(mode), job.bound))
        throw RunFailed(*beyond);
    RunPlan plan =
        generation::runPlan(mode, job.primesOnly, boxes.equation, job.bound, job.rate, k);
    plan.annotate = job.annotate;
    return plan;
}

}  // namespace

RunPlan JobInputs::plan() {
    Window w(0);
    const bool usable = coefficients ? w.applyCoefficients((*coefficients)[0], (*coefficients)[1],
                                                           (*coefficients)[2])
                                     : w.applyEquation(*equation);
    if (!usable)
        throw UsageError("the window does not generate from '" + w.form.txEq.Text() +
                         "' (an equation in n, such as 'n^2 + n + 41')");
    boxes = {w.form.txEq.Text(), w.form.txA.Text(), w.form.txB.Text(), w.form.txC.Text()};
    return planOfBoxes(*this, boxes);
}

void failIfFailed(const Boxes& boxes, const RunTotals& t) {
    if (t.unformedAt) {
        Window w(0);
        w.applyCoefficients(boxes.a, boxes.b, boxes.c);
        throw RunFailed(generation::unformableReason(w.form, static_cast<int32_t>(*t.unformedAt)));
    }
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
    out.flush();
    // Ctrl+C before the first value leaves no totals to reckon (0 of 0): that is no failure.
    if (cut && !t.unformedAt) return kExitInterrupted;
    failIfFailed(boxes, t);
    return cut ? kExitInterrupted : 0;
}

// --- parts -------------------------------------------------------------------------------

void writePartHead(Output& out, const JobInputs& job, const RunPlan& plan) {
    std::ostringstream head;
    head << "#vorlo-part 1\n"
         << "#job " << job.job << "\n"
         << "#chunk " << job.common.chunk << "/" << job.common.chunks << "\n"
         << "#summary " << (job.summary ? 1 : 0) << "\n"
         << "#inputs " << plan.mode << " " << (plan.primesOnly ? 1 : 0) << " "
         << (plan.annotate ? 1 : 0) << " " << plan.firstN << " " << plan.lastN << " " << plan.rate
         << "\n"
         << "#equation " << job.boxes.equation << "\n"
         << "#a " << job.boxes.a << "\n"
         << "#b " << job.boxes.b << "\n"
         << "#c " << job.boxes.c << "\n"
         << "#header " << plan.header << "\n";
    out.write(head.str());
}

void writePartTail(Output& out, const SliceStats& s, bool cut) {
    std::ostringstream tail;
    tail << "#slice " << s.first << " " << s.last << " " << s.count << " " << s.primes << " "
         << s.lead << " " << s.trail << " " << s.longest << " "
         << (s.unformedAt ? *s.unformedAt : -1) << "\n#reports";
    for (int64_t p : s.primesAtReports) tail << " " << p;
    tail << "\n#random " << s.values << " " << s.reported << " " << (s.endsRun ? 1 : 0) << " "
         << (s.pending ? 1 : 0) << "\n";
    if (s.failure) tail << "#failure " << *s.failure << "\n";
    tail << "#squares " << s.squares << "\n";
    // A part cut short by Ctrl+C has no end mark: merge refuses it.
    if (!cut) tail << "#end\n";
    out.write(tail.str());
}

namespace {

struct Part {
    std::map<std::string, std::string> meta;  // the '#' lines by key, except the tail's
    std::string path;
    int k = 0, m = 0;
};

std::string keyOf(const std::string& line, std::string& value) {
    const size_t blank = line.find(' ');
    value = blank == std::string::npos ? "" : line.substr(blank + 1);
    return line.substr(1, blank == std::string::npos ? std::string::npos : blank - 1);
}

// The head of a part: its '#' lines up to the first value line or the tail.
Part readHead(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw UsageError("cannot read the part '" + path + "'");
    Part p;
    p.path = path;
    std::string line;
    while (std::getline(in, line) && line.starts_with("#") && !line.starts_with("#slice")) {
        std::string value;
        const std::string key = keyOf(line, value);
        p.meta[key] = value;
    }
    if (p.meta["vorlo-part"] != "1") throw UsageError("'" + path + "' is not a vorlo-cli part");
    if (std::sscanf(p.meta["chunk"].c_str(), "%d/%d", &p.k, &p.m) != 2)
        throw UsageError("'" + path + "' names no chunk");
    return p;
}

// Streams a part's value lines to out (when asked) and returns its statistics.
SliceStats readBody(const Part& p, Output* out) {
    std::ifstream in(p.path, std::ios::binary);
    std::string line;
    SliceStats s;
    bool ended = false;
    while (std::getline(in, line)) {
        if (!line.starts_with("#")) {
            if (out) {
                out->write(line);
                out->write("\n");
            }
            continue;
        }
        std::string value;
        const std::string key = keyOf(line, value);
        if (key == "slice") {
            long long f, l, c, pr, le, tr, lo, u;
            if (std::sscanf(value.c_str(), "%lld %lld %lld %lld %lld %lld %lld %lld", &f, &l, &c,
                            &pr, &le, &tr, &lo, &u) != 8)
                throw UsageError("'" + p.path + "' has a damaged #slice line");
            s.first = f, s.last = l, s.count = c, s.primes = pr, s.lead = le, s.trail = tr,
            s.longest = lo;
            if (u >= 0) s.unformedAt = u;
        } else if (key == "reports") {
            std::istringstream in(value);
            long long r;
            while (in >> r) s.primesAtReports.push_back(r);
        } else if (key == "random") {
            long long v, r;
            int e, p2;
            if (std::sscanf(value.c_str(), "%lld %lld %d %d", &v, &r, &e, &p2) != 4)
                throw UsageError("'" + p.path + "' has a damaged #random line");
            s.values = v, s.reported = r, s.endsRun = e != 0, s.pending = p2 != 0;
        } else if (key == "failure") {
            s.failure = value;
        } else if (key == "squares") {
            s.squares = value;
        } else if (key == "end") {
            ended = true;
        }
    }
    if (!ended) throw UsageError("'" + p.path + "' is incomplete (its job did not finish)");
    return s;
}

}  // namespace

int mergeCommand(Args& args) {
    std::vector<Part> parts;
    while (!args.empty()) parts.push_back(readHead(args.take("PART")));
    if (parts.empty()) throw UsageError("merge needs the parts of a job");
    std::sort(parts.begin(), parts.end(), [](const Part& a, const Part& b) { return a.k < b.k; });
    const int m = parts.front().m;
    for (size_t i = 0; i < parts.size(); ++i) {
        Part probe = parts[i];
        probe.meta.erase("chunk");
        Part first = parts.front();
        first.meta.erase("chunk");
        if (parts[i].m != m || probe.meta != first.meta)
            throw UsageError("'" + parts[i].path + "' belongs to another job");
        if (parts[i].k != static_cast<int>(i) + 1)
            throw UsageError("the parts of a job of " + std::to_string(m) + " chunks are needed, " +
                             "each once; chunk " + std::to_string(i + 1) +
                             " is missing or doubled");
    }
    if (static_cast<int>(parts.size()) != m)
        throw UsageError("the job has " + std::to_string(m) + " chunks; " +
                         std::to_string(parts.size()) + " were given");

    std::map<std::string, std::string>& meta = parts.front().meta;
    if (meta["job"] == "batch") {
        // The output window's lines of each share, in order.
        Output out(std::nullopt);
        for (const Part& p : parts) readBody(p, &out);
        return 0;
    }
    RunPlan plan;
    int primesOnly = 0, annotate = 0, rate = 0;
    if (std::sscanf(meta["inputs"].c_str(), "%d %d %d %d %d %d", &plan.mode, &primesOnly, &annotate,
                    &plan.firstN, &plan.lastN, &rate) != 6)
        throw UsageError("'" + parts.front().path + "' has a damaged #inputs line");
    plan.primesOnly = primesOnly != 0;
    plan.annotate = annotate != 0;
    plan.rate = static_cast<int16_t>(rate);
    plan.header = meta["header"];
    const Boxes boxes{meta["equation"], meta["a"], meta["b"], meta["c"]};
    plan.k = generation::readCoefficients(boxes.a, boxes.b, boxes.c);
    plan.whole = generation::wholeCoefficients(plan.k);
    const bool isRun = meta["job"] == "run";
    plan.exact = !isRun;
    const bool summary = meta["summary"] == "1";

    Output out(std::nullopt);
    if (isRun) out.line(plan.header);
    RunJoin join(plan);
    for (const Part& p : parts) {
        const SliceStats s = readBody(p, isRun && !summary ? &out : nullptr);
        join.add(s);
        if (s.unformedAt || s.failure || s.endsRun) break;  // the run ended in this part
    }
    const RunTotals t = join.finish();
    if (!isRun) return writeCount(out, t, plan, boxes, false, threadCount(Common{}));
    if (t.ended)
        for (const std::string& row : t.fileBlockRows) out.line(row);
    out.line(t.caption);
    out.flush();
    failIfFailed(boxes, t);
    return 0;
}

}  // namespace vorlo::cli
