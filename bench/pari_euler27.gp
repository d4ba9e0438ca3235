\\ The Project Euler 27 box the plain way, the peer of vorlo-cli search's sieve: every a and b,
\\ each run followed with isprime until it breaks. Prints a, b, the run and the milliseconds.
{
my(best = 0, ba = 0, bb = 0, t = getabstime());
for (a = -999, 999,
    for (b = -1000, 1000,
        my(n = 0);
        while (isprime(abs(n^2 + a*n + b)), n++);
        if (n > best, best = n; ba = a; bb = b)));
print(ba, " ", bb, " ", best, " ", getabstime() - t);
}
quit;
