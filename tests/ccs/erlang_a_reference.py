#!/usr/bin/env python3
# Prints tests/ccs/ErlangAReference.inc: Erlang A figures computed with
# mpmath at 30 digits, apart from ccs/ErlangA. The birth-death chain of the
# group is solved exactly (weights state by state, truncated where the rest
# weighs below 1e-25); the service level comes from a waiting caller's own
# chain (place m moves to m - 1 at n mu + (m - 1) theta, is answered from
# place 1 at n mu, hangs up at theta) through its matrix exponential.
import mpmath as mp

mp.mp.dps = 30

CASES = [
    # erlangs, agents, handle s, patience s, service level s
    (10, 11, 180, 120, 20),
    (10, 14, 180, 120, 20),
    (10, 10, 180, 300, 20),
    (10, 8, 180, 60, 20),
    (2, 3, 240, 90, 30),
    (20, 18, 300, 180, 15),
]


def figures(a, n, h, pat, s):
    a, h, pat, s = mp.mpf(a), mp.mpf(h), mp.mpf(pat), mp.mpf(s)
    mu, theta = 1 / h, 1 / pat
    lam = a * mu
    w = [mp.mpf(1)]
    k = 0
    while True:
        k += 1
        death = k * mu if k <= n else n * mu + (k - n) * theta
        w.append(w[-1] * lam / death)
        if k > n + 5 and w[-1] < mp.mpf('1e-25') * sum(w):
            break
    total = sum(w)
    pi = [x / total for x in w]
    wait = sum(pi[n:])
    queue = sum((k - n) * pi[k] for k in range(n, len(pi)))
    abandoned = theta * queue / lam
    average_wait = queue / lam
    M = len(pi) - n  # places 1..M
    size = M + 2     # + answered (index M), hung up (index M + 1)
    Q = mp.zeros(size, size)
    for m in range(1, M + 1):
        i = m - 1
        forward = n * mu + (m - 1) * theta if m > 1 else n * mu
        if m == 1:
            Q[i, M] += forward
        else:
            Q[i, i - 1] += forward
        Q[i, M + 1] += theta
        Q[i, i] -= forward + theta
    E = mp.expm(Q * s)
    answered = sum(pi[n + m - 1] * E[m - 1, M] for m in range(1, M + 1))
    level = (1 - wait) + answered
    return wait * 100, abandoned * 100, level * 100, average_wait


for a, n, h, pat, s in CASES:
    wait, ab, level, aw = figures(a, n, h, pat, s)
    print("{%s, %d, %s, %s, %s, %s, %s, %s, %s}," % (
        a, n, h, pat, s, mp.nstr(wait, 15), mp.nstr(ab, 15), mp.nstr(level, 15), mp.nstr(aw, 15)))
