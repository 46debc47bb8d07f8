// A tiny benchmark registry: each bench/*.cpp registers its cases with
// VOSK_BENCH(name) { ... } and reports through Report(); bench_main.cpp runs
// them all, or those whose names contain the first argument.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vosk::bench {

struct Case {
    std::string name;
    std::function<void()> run;
};

std::vector<Case>& Registry();

struct Registrar {
    Registrar(const char* name, std::function<void()> run) { Registry().push_back({name, std::move(run)}); }
};

// One measured figure, printed as "name: value unit".
void Report(const std::string& what, double value, const std::string& unit);

}  // namespace vosk::bench

#define VOSK_BENCH_CAT2(a, b) a##b
#define VOSK_BENCH_CAT(a, b) VOSK_BENCH_CAT2(a, b)
#define VOSK_BENCH(name)                                                                             \
    static void VOSK_BENCH_CAT(bench_, name)();                                                      \
    static ::vosk::bench::Registrar VOSK_BENCH_CAT(reg_, name){#name, VOSK_BENCH_CAT(bench_, name)}; \
    static void VOSK_BENCH_CAT(bench_, name)()
