\\ PARI/GP's isprime over the values of n^2 + n + 41 for n = 0 to 10^6; prints the time in
\\ milliseconds and the number of primes found.
c = 0; t = getabstime(); for (n = 0, 10^6, if (isprime(n^2 + n + 41), c++)); print(getabstime() - t, " ", c);
quit
