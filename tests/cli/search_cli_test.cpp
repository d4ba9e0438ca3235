// vorlo-cli search and the merge of its parts, run as a user runs them: the table's lines, the
// JSON, the parts of --chunk joined by merge into the whole job's table, and the usage errors.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Ran {
    int status = -1;
    std::string out;
};

// The command with its arguments quoted for the shell; standard error left out.
Ran vorloCli(const std::string& arguments) {
    const std::string command = std::string("'") + VORLO_CLI + "' " + arguments + " 2>/dev/null";
    Ran r;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;) r.out.append(buf, n);
    const int raw = pclose(pipe);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

constexpr const char* kEuler27 = "search --a 1:1 --b -999:999 --c -1000:1000 --run --top 3";

TEST(CliSearch, TableOfTheBest) {
    const Ran r = vorloCli(kEuler27);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.out,
              "rank\ta\tb\tc\tpolynomial\trun\n"
              "1\t1\t-61\t971\tn^2 - 61n + 971\t71\n"
              "2\t1\t-59\t911\tn^2 - 59n + 911\t70\n"
              "3\t1\t-57\t853\tn^2 - 57n + 853\t69\n");
    const Ran family = vorloCli("search 'n^2 + n + A' --A 1:100000 --constant --top 1 --json");
    ASSERT_EQ(family.status, 0);
    EXPECT_TRUE(family.out.starts_with(
        "{\"criterion\": \"C_f\", \"members\": 100000, \"best\": [\n  {\"rank\": 1, \"A\": 55661, "
        "\"a\": 1, \"b\": 1, \"c\": 55661, \"polynomial\": \"n^2 + n + 55661\", \"C_f\": "
        "7.457914057628"))
        << family.out;
    EXPECT_TRUE(family.out.ends_with("}\n]}\n")) << family.out;
}

TEST(CliSearch, PartsMergeIntoTheWholeJob) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vorlo-search-parts-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::string parts;
    for (int k = 3; k >= 1; --k) {
        const std::string part = (dir / ("part" + std::to_string(k))).string();
        const Ran r = vorloCli(std::string(kEuler27) + " --chunk " + std::to_string(k) + "/3 > '" +
                               part + "'");
        ASSERT_EQ(r.status, 0);
        parts += " '" + part + "'";
    }
    std::ifstream first(dir / "part1");
    std::string head;
    std::getline(first, head);
    EXPECT_EQ(head, "#vorlo-search-part 2");
    EXPECT_EQ(vorloCli("merge" + parts).out, vorloCli(kEuler27).out);
    // A member's score edited (the part's shape intact), or a line after the end mark: the
    // digest refuses the part.
    std::string text;
    {
        std::ifstream in(dir / "part1", std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    const size_t score = text.find("\t21\t");
    ASSERT_NE(score, std::string::npos) << text;
    std::string edited = text;
    edited.replace(score, 4, "\t22\t");
    std::ofstream(dir / "edited", std::ios::binary) << edited;
    std::ofstream(dir / "after", std::ios::binary) << text << "1\n";
    for (const char* bad : {"edited", "after"})
        EXPECT_EQ(vorloCli("merge '" + (dir / bad).string() + "' '" + (dir / "part2").string() +
                           "' '" + (dir / "part3").string() + "'")
                      .status,
                  2)
            << bad;
    // A part missing, or one of another job, is refused.
    EXPECT_EQ(
        vorloCli("merge '" + (dir / "part1").string() + "' '" + (dir / "part2").string() + "'")
            .status,
        2);
    const std::string other = (dir / "other").string();
    vorloCli("search --a 1:1 --b -999:999 --c -1000:1000 --run --top 4 --chunk 3/3 > '" + other +
             "'");
    EXPECT_EQ(vorloCli("merge '" + (dir / "part1").string() + "' '" + (dir / "part2").string() +
                       "' '" + other + "'")
                  .status,
              2);
    std::filesystem::remove_all(dir);
}

TEST(CliSearch, UsageErrors) {
    for (const char* bad : {
             "search --a 1:1 --b 1:1 --c 1:9",                   // no criterion
             "search --a 1:1 --b 1:1 --c 1:9 --run --constant",  // two
             "search --a 1:1 --b 1:1 --run",                     // no --c
             "search --a 9:1 --b 1:1 --c 1:9 --run",             // LO > HI
             "search 'n^2 + n + 41' --A 1:9 --run",              // no parameter
             "search 'n^2 + n + 2A' --A 1:9 --run",              // not standing alone
             "search 'n^2 + n + A' --run",                       // no --A
             "search --a 1:1 --b 1:1 --c 1:9 --count 10 --distinct",
             "search --a 1:1 --b 1:1 --c 1:9 --run --top 0",
         }) {
        const Ran r = vorloCli(bad);
        EXPECT_EQ(r.status, 2) << bad;
        EXPECT_TRUE(r.out.empty()) << bad;
    }
}

}  // namespace
