\\ PARI/GP's isprime (a proof) on random primes of 2^70, 2^80, 2^100 and 2^120 to twice that,
\\ per prime: the peer measured beside FLINT's fmpz_is_prime when the proof beyond the thirteen
\\ bases' bound was chosen (bench_primality_wide times the program, GMP and FLINT).
\\ Usage: gp -q -f bench/pari_isprime_wide.gp < /dev/null
default(parisize, 10^8);
setrand(1);
{
  foreach ([70, 80, 100, 120], bits,
    my(ps = vector(256, i, nextprime(2^bits + random(2^bits))), t = getabstime(), s);
    s = sum(i = 1, #ps, isprime(ps[i]));
    printf("isprime at 2^%d: %d of %d proven, %.1f us per prime\n", bits, s, #ps,
           (getabstime() - t) * 1000. / #ps));
}
