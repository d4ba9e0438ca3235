#!/usr/bin/env python3
"""An independent reckoning of the batch analysis summary lines for a seed range, written from
the rules of the lines rather than from the program's code, to hold the program to.
    scripts/batch_reference.py LOW HIGH [--all]   (--all: non-quadratic windows too, as with D)"""
import math
import sys
from decimal import Decimal, getcontext, ROUND_HALF_EVEN, ROUND_HALF_UP
from fractions import Fraction

getcontext().prec = 60


def is_prime(n):
    if n < 2:
        return False
    for p in (2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37):
        if n % p == 0:
            return n == p
    d, s = n - 1, 0
    while d % 2 == 0:
        d, s = d // 2, s + 1
    for a in (2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37):
        x = pow(a, d, n)
        if x in (1, n - 1):
            continue
        for _ in range(s - 1):
            x = x * x % n
            if x == n - 1:
                break
        else:
            return False
    return True


def text(q):
    """The text of a number: all digits, no zero before the point below 1, no trailing zeros."""
    q = Fraction(q)
    neg = q < 0
    d = Decimal(abs(q.numerator)) / Decimal(q.denominator)
    s = format(d.quantize(Decimal(1) / Decimal(10) ** 28) if q.denominator != 1 else d, 'f')
    if '.' in s:
        s = s.rstrip('0').rstrip('.')
    if s.startswith('0.'):
        s = s[1:]
    return ('-' if neg else '') + s


def fmt(x, decimals_min, decimals_max):
    d = Decimal(repr(float(x)))
    d = Decimal(format(d, '.15g')) if d != 0 else d
    q = d.quantize(Decimal(1).scaleb(-decimals_max), rounding=ROUND_HALF_UP)
    s = format(q, 'f')
    if '.' in s:
        whole, frac = s.split('.')
        frac = frac.rstrip('0')
        frac = frac + '0' * (decimals_min - len(frac))
        s = whole + ('.' + frac if frac else '')
    return s


def equation(a, b, c):
    eq = '' if a == 0 else 'n^2' if a == 1 else '-n^2' if a == -1 else text(a) + 'n^2'
    lead = a == 0
    if b == 1:
        eq += 'n' if lead else ' + n'
    elif b == -1:
        eq += '-n' if lead else ' - n'
    elif b > 0:
        eq += (text(b) if lead else ' + ' + text(b)) + 'n'
    elif b < 0:
        eq += ('-' if lead else ' - ') + text(-b) + 'n'
    if eq:
        eq += ' + ' + text(c)
    return eq


def line(t, include_all):
    t1, t2, t3, t4 = t
    quad = (t4 - t3) - (t3 - t2) == (t3 - t2) - (t2 - t1)
    s = (t3 - t2) - (t2 - t1)
    a = Fraction(t1 - 2 * t2 + t3, 2)
    b = (t2 - t1) - 3 * a
    c = t1 - a - b
    nonquad = not quad or a == 0
    if nonquad and not include_all:
        return None
    diff = 'FD:' + text(s) if quad else 'No FD'
    D = b * b - 4 * a * c
    if D < 0:
        R = text(-b / (2 * a))  # the local form keeps the zero before the point
        R = R.replace('-.', '-0.') if R.startswith('-.') else ('0' + R if R.startswith('.') else R)
        I = math.sqrt(float(-D)) / float(2 * a)
        roots = 'Complex Roots: ' + R + '+/-' + fmt(I, 1, 10) + 'i'
    elif D == 0:
        r = -b / (2 * a) if a != 0 else 0
        roots = 'Real Roots: ' + ('+' if r > 0 else '') + fmt(r, 1, 10) + ' | '
    elif a == 0:
        roots = 'No Roots'
    else:
        r1 = (-b + math.sqrt(float(D))) / float(2 * a)
        r2 = (-b - math.sqrt(float(D))) / float(2 * a)
        roots = 'Real Roots: ' + ('+' if r1 > 0 else '') + fmt(r1, 1, 10) + ' | ' + \
                ('+' if r2 > 0 else '') + fmt(r2, 1, 10)
    values = [a * n * n + b * n + c for n in range(1000)]
    if any(v < 0 for v in values):
        return None
    primes = sum(1 for v in values if v.denominator == 1 and is_prime(int(v)))
    squares = [v for v in values if v.denominator == 1 and math.isqrt(int(v)) ** 2 == v][:9]
    rate = '%d Primes = %.2f%%' % (primes, primes / 10)
    terms = ', '.join(text(a * n * n + b * n + c) for n in range(5, 16))
    sq = 'Perf.Sqs = ' + (', '.join(text(v) for v in squares) if squares else 'none')
    eqf = equation(a, b, c)
    if nonquad:
        eqf = 'Non-Quad(+' + eqf + ')'
    return ' ; '.join([', '.join(text(x) for x in t), eqf, diff]) + '; ' + \
        ' ; '.join([roots, rate, terms, sq])


def main():
    low, high = int(sys.argv[1]), int(sys.argv[2])
    include_all = '--all' in sys.argv
    seeds = [p for p in range(low, high + 1) if is_prime(p)]
    remaining = ''.join('%d,' % p for p in seeds)
    while len(remaining) >= 15:
        terms = [int(x) if x else 0 for x in remaining.split(',')[:4]]
        terms += [0] * (4 - len(terms))
        out = line(terms, include_all)
        if out:
            print(out, flush=True)
        remaining = remaining.split(',', 1)[1] if ',' in remaining else remaining


main()
