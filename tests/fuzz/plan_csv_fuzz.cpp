// Fuzzes ccsplan's CSV path with arbitrary bytes (records over several
// lines, day plans, Erlang C for every group): every input must give rows
// only after a good header, each a CSV line and a JSON object, a reason on
// the error side for what is refused, and a status that says so; never a
// crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "plan/CcsPlan.h"
#include "plan/PlanJson.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vosk;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t at = 0;
    auto next = [&] {
        InputLine got;
        if (at >= text.size()) return got;
        std::size_t lf = text.find('\n', at);
        if (lf == std::string_view::npos) lf = text.size();
        got.line.emplace(text.substr(at, lf - at));
        at = lf + 1;
        return got;
    };
    PlanSettings settings;
    settings.grade = 0.01;  // by formula: no table to read
    TableSource tables;
    settings.service = StaffingTarget{};
    int begun = 0, errors = 0;
    PlanSink sink;
    sink.begin = [&] { ++begun; };
    sink.row = [&](const PlanRow& row) {
        if (begun != 1) std::abort();  // rows only after the header
        const std::string line = CsvLine(row);
        if (line.empty() || line.back() != '\n') std::abort();
        const std::string json = PlanRowJson(row);
        if (json.front() != '{' || json.back() != '}') std::abort();
    };
    sink.error = [&](const std::string&) { ++errors; };
    int status = PlanCsv(next, "fuzz", settings, tables, sink);
    // Every refusal is said; a good file has its header.
    if (errors > 0 && status == 0) std::abort();
    if (status == 0 && begun != 1) std::abort();
    return 0;
}
