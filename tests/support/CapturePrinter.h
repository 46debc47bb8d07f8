// A printer for tests: it keeps every job it is handed (one string each, and
// all of them one after another in `printed`) instead of sending it anywhere,
// and can be told to fail the first `failures` jobs with `failure`.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "printing/Printer.h"

namespace vosk::testkit {

class CapturePrinter : public Printer {
public:
    // With a sink, jobs go there instead of into `jobs`.
    explicit CapturePrinter(std::vector<std::string>* sink = nullptr) : Printer("capture"), sink_(sink) {}
    std::vector<std::string> jobs;
    std::string printed;
    int failures = 0;
    Outcome failure = Outcome::Fail("Printer capture not ready");
    // Run as each job is handed over (to look at the screen meanwhile).
    std::function<void()> whileDelivering;

protected:
    Outcome deliver(std::string_view job) override {
        if (whileDelivering) whileDelivering();
        if (failures > 0) {
            --failures;
            return failure;
        }
        printed.append(job);
        (sink_ ? *sink_ : jobs).emplace_back(job);
        return Outcome::Done();
    }

private:
    std::vector<std::string>* sink_;
};

}  // namespace vosk::testkit
