// ccsgen [GRADE] [FILE]: writes the traffic table CCS.DAT that ccscalc reads,
// from the Erlang B formula. GRADE is the blocked fraction, 0.01 (1 call in
// 100) when not given; it must lie strictly between 0 and 1. The table goes
// to standard output, or replaces FILE as every file we write is saved
// (files/AtomicFile: under its writer's lock, a temporary beside it flushed
// to disk, then renamed over it), so a failed run never leaves a
// half-written table. Exit status: 0 written, 1 the output failed, 2 bad
// arguments.
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <span>
#include <string>
#include <string_view>

#include "ccs/ErlangB.h"
#include "files/AtomicFile.h"
#include "process/CommandLine.h"
#include "text/ControlBytes.h"

namespace {

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Replaces path with data as every file we write is saved; on failure says
// why and leaves the old file.
bool ReplaceFile(const std::string& path, std::string_view data) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.data());
    // The table holds nothing private: ccscalc may run as any user.
    const vosk::Outcome saved =
        vosk::SaveFileAtomically(path, std::span(bytes, data.size()), vosk::NewFileAccess::Shared);
    if (saved.status != vosk::Status::Ok)
        std::fprintf(stderr, "ccsgen: %s\n", vosk::MessageText(saved.message).c_str());
    return saved.ok();
}

}  // namespace

int main(int argc, char** argv) {
    const vosk::CommandLineSyntax syntax{
        .name = "ccsgen",
        .operands = "[GRADE] [FILE]",
        .description =
            "Writes the traffic table CCS.DAT that ccscalc reads, from the Erlang B formula.\n"
            "  GRADE  blocked fraction, 0 < GRADE < 1 (default 0.01: 1 call in 100)\n"
            "  FILE   where to write the table, replaced atomically (default: standard output)\n",
        .maxOperands = 2};
    const vosk::CommandLine cl = vosk::ReadCommandLine(argc, argv, syntax, std::cout, std::cerr);
    if (cl.exitCode) return *cl.exitCode;
    double grade = 0.01;
    if (!cl.operands.empty()) {
        const char* text = cl.operands[0].c_str();
        char* end = nullptr;
        errno = 0;
        grade = std::strtod(text, &end);
        if (end == text || *end != '\0' || errno != 0 || !std::isfinite(grade) || !(grade > 0 && grade < 1)) {
            std::fprintf(stderr,
                         "ccsgen: the grade of service must be a number between 0 and 1 (e.g. 0.01), not '%s'\n",
                         vosk::MessageText(text).c_str());
            std::fprintf(stderr, "%s\n", vosk::UsageLine(syntax).c_str());
            return 2;
        }
    }
    std::string table = vosk::TrafficTableText(grade);
    if (cl.operands.size() > 1) return ReplaceFile(cl.operands[1], table) ? 0 : 1;
    if (!WriteAll(STDOUT_FILENO, table)) {
        std::fprintf(stderr, "ccsgen: cannot write the table: %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}
