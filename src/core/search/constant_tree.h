// The constant's search along one long row (a and b fixed, c from lo to hi) by enumeration
// rather than by testing members: the residues of c modulo 2, 3, 5, 7, ... are taken as a
// tree (each node a class of c modulo the product of the primes so far, by the Chinese
// remainder theorem), each node carrying the partial Euler product of C_f over its primes and
// the most the primes after them can multiply it by; a node whose bound falls below the floor
// (the K-th best constant known) is cut with all the c below it. A node whose class holds few
// c of the range is a leaf: its c are walked prime by prime to kTablePrime, and those left are
// taken further, to kMiddlePrime and kLastPrime, before one gets the full constant. See
// constant_tree.cpp for what each bound rests on.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

namespace vorlo::search::constant_tree {

// A member the partial products left: ln of its product over the primes to kLastPrime, which
// is ln C_f to within margin(kLastStage) (a measured margin, see constant_tree.cpp).
struct Candidate {
    int64_t c;
    double logPartial;
};

// The checkpoints of the partial product, and the margins allowed at each for what the primes
// beyond it contribute to ln C_f (margin(s) for kCheckpoints[s]). The first kTableStages are
// the primes the tree takes (to kTablePrime); the others are walked member by member.
inline constexpr int64_t kTablePrime = 2000;
inline constexpr int64_t kMiddlePrime = 32768;
inline constexpr int64_t kLastPrime = 1'000'000;
inline constexpr int kStages = 7;
inline constexpr int kTableStages = 4;
inline constexpr int kLastStage = kStages - 1;
inline constexpr int64_t kCheckpoints[kStages] = {128,  256,          512,       kTablePrime,
                                                  8192, kMiddlePrime, kLastPrime};
double margin(int stage);

// What the walk beyond kTablePrime needs of a row's a and b, modulo each prime to kLastPrime.
class FarRow {
  public:
    FarRow(int64_t a, int64_t b);
    // Adds to logSum the product over the primes of `stage` (those after the checkpoint before
    // it, up to its own) for c; false once logSum can no longer reach logFloor - margin(stage).
    bool stage(int64_t c, int stage, double logFloor, double& logSum) const;

  private:
    std::vector<bool> aZero, bZero;
    std::vector<uint32_t> fourA, bSquared;
};

class Enumeration {
  public:
    Enumeration(int64_t a, int64_t b, int64_t lo, int64_t hi);
    // The pieces of work: the classes of c modulo the first primes whose bound reaches
    // `logFloor`, the most promising first. pieceCount() counts them all, cut or not.
    std::vector<size_t> pieces(double logFloor) const;
    size_t pieceCount() const { return pieceNodes_.size(); }
    // Every c of one piece whose product over the primes to kLastPrime reaches
    // logFloor - margin(kLastStage), the floor read again from `logFloor` as the walk goes on.
    // A set `stop` ends the walk early, with what it has.
    std::vector<Candidate> walk(size_t piece, const std::atomic<double>& logFloor,
                                const std::atomic<bool>* stop = nullptr) const;

  private:
    struct Node {
        int64_t residue;
        double logSum;
    };
    void descend(size_t level, Node node, const std::atomic<double>& logFloor,
                 const std::atomic<bool>* stop, std::vector<Candidate>& out) const;
    void leaf(size_t level, Node node, const std::atomic<double>& logFloor,
              std::vector<Candidate>& out) const;
    void further(int64_t c, double logSum, const std::atomic<double>& logFloor,
                 std::vector<Candidate>& out) const;
    int64_t lo_, hi_;
    FarRow far_;
    struct Level {
        int p = 0;
        int64_t modulus = 0;       // the product of the primes before this one (to the leaf level)
        int64_t inverse = 0;       // modulus^-1 modulo p
        std::vector<double> logE;  // ln E_p per residue of c modulo p (-inf: a fixed divisor)
        std::vector<std::pair<double, int>> sorted;  // (ln E_p, residue), the largest first
        uint64_t magic = 0;                          // for the remainder by p without a division
        double reciprocal = 0;                       // 1 / p, for the same
        uint32_t leafStep = 0;                       // the leaves' modulus modulo p
    };
    std::vector<Level> levels_;          // every prime to kTablePrime
    std::vector<double> allowanceFrom_;  // the most a class past levels < L can gain
    int64_t leafModulus_ = 1;            // the product of the primes before the leaf level
    size_t leafLevel_;                   // where a class holds few enough c to walk them
    size_t pieceLevel_;                  // the level of the pieces
    std::vector<Node> pieceNodes_;
};

// ln of the product of E_p over the primes p <= upTo (kTablePrime or a later checkpoint: 8192,
// kMiddlePrime, kLastPrime) for f = a n^2 + b n
// + c: what the enumeration bounds C_f by; -infinity for a fixed divisor.
double logPartialProduct(int64_t a, int64_t b, int64_t c, int64_t upTo);

}  // namespace vorlo::search::constant_tree
