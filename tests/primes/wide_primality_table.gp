\\ The table of wide_primality_test.cpp: PARI/GP's isprime (a proof) on values around each seam
\\ of the wide primality test and at random. Regenerate it with
\\   gp -q -f tests/primes/wide_primality_table.gp < /dev/null
\\ and put what it prints between the table's markers in wide_primality_test.cpp.
\\ A row: the value's digits, whether it is prime, and how many of the strong tests to the first
\\ 13 primes (2, 3, 5, ..., 41), taken in order, it passes before the first it fails (13: all).

default(parisize, 10^8);
setrand(20270102);

sprp(n, a) = {
  my(d = n - 1, s = valuation(d, 2), x);
  d >>= s;
  x = Mod(a, n)^d;
  if (x == 1 || x == -1, return(1));
  for (i = 1, s - 1, x = x^2; if (x == -1, return(1)); if (x == 1, return(0)));
  0;
}
\\ The leading bases passed; 13 for a prime (every base lies below every value here).
leading(n) = {
  my(k = 0);
  forprime(a = 2, 41, if (!sprp(n, a), break); k++);
  k;
}
row(n) = print("    {\"", n, "\", ", if (isprime(n), "true", "false"), ", ", leading(n), "},");
note(text) = print("    // ", text);

B13 = 3317044064679887385961981;  \\ the least composite that passes all 13 bases
seams = [2^64, B13, 2^96, 2^126, 2^127];

\\ Odd values on both sides of each seam, and the top of the 128-bit range.
{
  for (i = 1, #seams,
    note(Str("odd values within 40 of ", seams[i]));
    forstep (v = seams[i] - 39, seams[i] + 39, 2, row(v)));
  for (i = 1, #seams,
    note(Str("the five primes on each side of ", seams[i]));
    my(p = seams[i], q = seams[i]);
    for (j = 1, 5, p = precprime(p - 1); q = nextprime(q + 1); row(p); row(q)));
  note("odd values within 160 below 2^128");
  forstep (v = 2^128 - 159, 2^128 - 1, 2, row(v));
}

\\ The strong pseudoprimes that define the bounds: to the first 12 and the first 13 primes.
note("the least composites passing the first 12 and the first 13 bases");
row(318665857834031151167461);
row(B13);

\\ Products of two primes beside each seam's square root: squares, twins and neighbours.
{
  for (i = 1, #seams,
    my(r = sqrtint(seams[i]), p = precprime(r), q = nextprime(r + 1), q2 = nextprime(q + 1));
    note(Str("products of the primes beside the square root of ", seams[i]));
    row(p * p); row(p * q); row(q * q); row(q * q2); row(precprime(p - 1) * q2));
}

\\ Carmichael numbers (6k + 1)(12k + 1)(18k + 1) just above each seam, with those among the next
\\ ones that pass the most leading bases: they fool the Fermat test to every base prime to them.
chernick(k) = (6 * k + 1) * (12 * k + 1) * (18 * k + 1);
{
  for (i = 1, #seams,
    my(k = ceil(sqrtn(seams[i] / 1296, 3)), found = 0, best = 0, bestN = 0, tried = 0);
    note(Str("Carmichael numbers (6k+1)(12k+1)(18k+1) above ", seams[i]));
    while (tried < 200,
      if (isprime(6 * k + 1) && isprime(12 * k + 1) && isprime(18 * k + 1),
        my(n = chernick(k), l = leading(n));
        tried++;
        if (found < 3, row(n); found++, if (l > best, best = l; bestN = n)));
      k++);
    if (bestN, row(bestN)));
}

\\ Products p(2p - 1) of two primes above each seam that pass the strong test to base 2, then
\\ to bases 2 and 3 (where 2p - 1 is 1 or 7 modulo 8, 2 is a square modulo it and p(2p - 1)
\\ passes the Fermat test to base 2; the search keeps those that pass the strong tests too).
\\ The least composite passing all thirteen bases is itself of this form.
{
  for (i = 1, #seams,
    my(p = nextprime(sqrtint(seams[i] \ 2)), found = 0, steps = 0);
    note(Str("products p(2p - 1) passing base 2, then one passing more, above ", seams[i]));
    while (found < 2 && steps < 1000000,
      if (isprime(2 * p - 1),
        my(n = p * (2 * p - 1));
        if (leading(n) > found, row(n); found++));
      p = nextprime(p + 1);
      steps++));
}

\\ A prime times each prime up to 61 (the least factors, found by division or not at all), and
\\ times 2 and 4: beside 2^90, and up to just beyond the thirteen bases' bound.
{
  foreach ([2^90, B13 \ 61], x,
    my(p = nextprime(x));
    note(Str("small multiples of the prime ", p));
    foreach ([2, 4, 3, 5, 7, 53, 59, 61], q, row(q * p)));
}

\\ Random values: odd values of every width from 65 to 128 bits, and the next prime above some.
{
  note("random odd values of every width from 65 to 128 bits");
  for (bits = 65, 128,
    for (j = 1, 3, row(2^(bits - 1) + 2 * random(2^(bits - 2)) + 1)));
  note("the next prime above random values of every fourth width");
  forstep (bits = 65, 128, 4, row(nextprime(2^(bits - 1) + random(2^(bits - 1)))));
}
