#include <cstdio>
#include <cstring>

#include "bench/Bench.h"

namespace vosk::bench {

std::vector<Case>& Registry() {
    static std::vector<Case> r;
    return r;
}

void Report(const std::string& what, double value, const std::string& unit) {
    std::printf("  %-60s %12.3f %s\n", what.c_str(), value, unit.c_str());
    std::fflush(stdout);
}

}  // namespace vosk::bench

int main(int argc, char** argv) {
    const char* filter = argc > 1 ? argv[1] : "";
    for (auto& c : vosk::bench::Registry()) {
        if (!std::strstr(c.name.c_str(), filter)) continue;
        std::printf("%s\n", c.name.c_str());
        c.run();
    }
    return 0;
}
