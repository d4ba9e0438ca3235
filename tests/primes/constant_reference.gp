\\ The reference values of the Bateman-Horn constants in tests/primes/bateman_horn_test.cpp,
\\ made independently of the program's method: the primes to P0 one by one, the rest through the
\\ prime zeta sums of p^-k and chi(p) p^-k for every k, obtained by Moebius inversion from
\\ log zeta and log L(s, chi) (PARI's lfun), with 45 digits throughout.
\\ Run: gp -q tests/primes/constant_reference.gp
default(parisizemax, 2^31);
default(debugmem, 0);
\p 45
P0 = 1000;
SMAX = 180;

\\ w(p): the roots of a n^2 + b n + c modulo p, counted one by one.
roots(a, b, c, p) = sum(n = 0, p - 1, (a*n^2 + b*n + c) % p == 0);

\\ log L(s, chi) for s >= 2: PARI's L-function below 30, the Dirichlet series beyond.
logl(Lf, D0, s) = if(s < 30, log(lfun(Lf, s)), log(sum(n = 1, 200, kronecker(D0, n) * n^-s)));

cf(a, b, c) = {
    my(D = b^2 - 4*a*c, D0 = coredisc(D), Lf = lfuncreate(D0), pd = factor(abs(D0))[, 1]);
    my(l0 = (s -> log(zeta(s)) + sum(i = 1, #pd, log(1 - pd[i]^-s))));
    my(A = vector(SMAX), B = vector(SMAX), g);
    \\ A(s) = sum over p not dividing D0 of p^-s; B(s) = sum over p of chi(p) p^-s.
    for (s = 2, SMAX,
        A[s] = sum(m = 1, SMAX \ s, moebius(m) / m * l0(m * s)));
    forstep (s = SMAX, 2, -1,
        g = (t -> logl(Lf, D0, t) - sum(j = 1, SMAX \ (2 * t), A[2 * j * t] / (2 * j)));
        B[s] = sum(m = 1, SMAX \ s, if(m % 2, moebius(m) / m * g(m * s), 0)));
    my(logC = 0, At = A, Bt = B, chi, w, x);
    forprime (p = 2, P0,
        w = roots(a, b, c, p);
        logC += log((1 - w / p) / (1 - 1 / p));
        chi = kronecker(D0, p);
        for (s = 2, SMAX, At[s] -= if(chi, p^-s, 0); Bt[s] -= chi * p^-s));
    \\ The tail over p > P0: sum_k 1/k ((1 - 2^(k-1)) A_k - 2^(k-1) B_k), B_1 from log L(1).
    my(logL1 = log(lfun(Lf, 1)), direct1 = 0);
    forprime (p = 2, P0, direct1 += -log(1 - kronecker(D0, p) / p));
    my(B1 = logL1 - direct1 - sum(j = 2, SMAX, if(j % 2, Bt[j], At[j]) / j));
    logC += -B1 + sum(k = 2, SMAX - 1, ((1 - 2^(k - 1)) * At[k] - 2^(k - 1) * Bt[k]) / k);
    \\ The primes past P0 dividing a or D: their own factor in place of the generic one.
    my(ex = factor(abs(a * D))[, 1]);
    for (i = 1, #ex,
        my(p = ex[i]);
        if (p <= P0, next);
        chi = kronecker(D0, p);
        w = roots(a, b, c, p);
        logC += log((1 - w / p) / (1 - 1 / p)) - if(chi, log((1 - (1 + chi) / p) / (1 - 1 / p)), 0));
    exp(logC)
};

{
cases = [[1, 1, 41], [1, 0, 1], [1, 1, 27941], [1, -1, 41], [2, 0, -1], [1, 0, -2], [3, 1, 7],
         [1, 1, -1], [7, 3, 101], [1, 1, 1000003], [5, -7, 123457], [1, 0, 2006717],
         [12, 5, -30011], [1, 1, -2500001], [2, 3, 994927]];
}
{
for (i = 1, #cases,
    my(f = cases[i]);
    printf("%d %d %d %s\n", f[1], f[2], f[3], Strprintf("%.30g", cf(f[1], f[2], f[3]))));
}
quit;
