#!/usr/bin/env bash
# Checks a count's block rows against PARI/GP's isprime (a proof for every value here): a random
# sample of the rows "K: k Primes = ..." (the primes among n = K - 1000 .. K - 1), each counted
# again value by value by gp. Prints every mismatch and the number of rows and values checked.
# Usage: bench/records_check.sh COUNT-OUTPUT A B C [ROWS] [SEED]   (f = A n^2 + B n + C)
set -euo pipefail
out="$1" a="$2" b="$3" c="$4" rows="${5:-200}" seed="${6:-1}"
# PARI/GP is installed here when missing, for this check only (as bench/engine_compare.sh does).
if ! command -v gp >/dev/null; then
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get install -y -qq --no-install-recommends pari-gp
fi
sample="$(mktemp)"
trap 'rm -f "$sample"' EXIT
grep -E '^[0-9]+: [0-9]+ Primes = ' "$out" | shuf -n "$rows" --random-source=<(yes "$seed") |
    awk '{ sub(":", "", $1); print $1, $2 }' >"$sample"
gp -q -f <<GP
f(n) = $a*n^2 + $b*n + $c;
bad = 0; values = 0;
{
  my(t = Vec(externstr("cat $sample")));
  for (i = 1, #t,
    my(w = strsplit(t[i], " "), K = eval(w[1]), k = eval(w[2]), got = 0);
    for (n = K - 1000, K - 1, values++; if (isprime(abs(f(n))), got++));
    if (got != k, bad++; print("MISMATCH at the block ending ", K, ": count ", k, ", gp ", got)));
  print(#t, " block rows, ", values, " values checked by isprime; ", bad, " mismatches");
}
GP
