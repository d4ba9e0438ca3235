\\ PARI/GP counting the primes among the values the batch analysis of the seed range '0-100000'
\\ tests: for each window of four consecutive primes p1 < p2 < p3 < p4 below 100000, the
\\ quadratic through the first three, n = 0 to 999. Prints the time in milliseconds, the count
\\ of primes and the count of windows.
\\ A coefficient can be a half (the window 2, 3, 5, 7): such a window's values are checked to be
\\ whole before isprime, which takes only integers, and one that is not counts as not prime.
P = primes(primepi(100000)); windows = #P - 3; count = 0;
t = getabstime();
{
for (i = 1, windows,
    a = (P[i] - 2*P[i+1] + P[i+2]) / 2; b = (P[i+1] - P[i]) - 3*a; c = P[i] - a - b;
    if (denominator(a) == 1 && denominator(b) == 1,
        for (n = 0, 999, if (isprime(a*n^2 + b*n + c), count++)),
        for (n = 0, 999, v = a*n^2 + b*n + c; if (denominator(v) == 1 && isprime(v), count++))));
}
print(getabstime() - t, " ", count, " ", windows);
quit
