// The printer device shared by both programs. Everything written for one list
// or report is collected in memory and handed to the destination whole when
// the job ends, because a spooler queues a job only when its input closes and
// a half-sent list on a device is worse than none. Bytes go out unchanged (no
// newline translation: callers write CR LF themselves).
//
// A destination is either a path (a printer device such as /dev/usb/lp0, or a
// plain file, which each job is appended to) or a spooler command introduced
// by "|" (e.g. "|lp -o raw"), run through /bin/sh with the job on its standard
// input. The command comes only from the installation settings or the
// environment, never from anything typed at the screens.
//
// A failed job never stops the program: endJob() fails with a short message
// that names the destination, for the caller to show
// (windows/PrinterFailure.h). The job's bytes are dropped either way, so the
// next job starts clean. Handing a job over waits at most a bounded time (a
// spooler command that hangs is ended with its whole process group) and
// gives up at once when a signal asks the program to end (EndRequested,
// screen/Exit.h). A plain file is reached through a symlink only by the
// save's rule (files/AtomicFile.h).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "files/Outcome.h"

namespace vosk {

struct InstallationSettings;

// How long a spooler command may go without taking input or ending.
inline constexpr int SpoolerTimeoutMs = 10000;

class Printer {
public:
    explicit Printer(std::string destination);
    virtual ~Printer();
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;

    // The destination as configured, as named in messages.
    const std::string& destination() const { return destination_; }

    // The line that tells the user where a finished job went: "Sent to lp -o
    // raw" for a spooler command or a device, "Written to printer.txt" for a
    // plain file (or a path that does not exist yet, which a job creates).
    std::string deliveryNotice() const;
    // The line shown while a job is handed over: "Printing to lp -o raw ...".
    std::string printingNotice() const;

    // How long a spooler command may go without taking input or ending
    // before it is ended, its whole process group with it.
    void setSpoolerTimeout(int ms) { spoolerTimeoutMs_ = ms; }

    // Adds bytes to the current job.
    void write(std::string_view bytes) { job_.append(bytes); }
    // Adds text followed by CR LF.
    void writeLine(std::string_view text);

    // The bytes collected since the last endJob().
    const std::string& pendingJob() const { return job_; }

    // Hands the collected bytes to the destination and starts a new job. An
    // empty job sends nothing and succeeds. A job not handed over is Failed,
    // with the message for the user ("Printer /dev/lp0 not ready: ...") and
    // the system's error behind it where there is one.
    Outcome endJob();

protected:
    // Sends one whole job; overridden by test printers.
    virtual Outcome deliver(std::string_view job);

private:
    std::string destination_;
    std::string job_;
    int spoolerTimeoutMs_ = SpoolerTimeoutMs;
};

// The destination used when the settings name none: "|lp -o raw" when lp is
// on PATH, else the first of /dev/usb/lp0 and /dev/lp0 that exists, else
// /dev/lp0.
std::string DefaultPrinterDestination();

// The printer of a run, for the settings' destination (or the default). Opens
// nothing yet: a destination is reached only when a job ends, so a missing
// printer is reported when something is printed, not at start-up.
std::unique_ptr<Printer> OpenPrinter(const InstallationSettings& settings);

// Timeout for a device to accept output, in milliseconds.
inline constexpr int PrinterReadyTimeoutMs = 2000;

}  // namespace vosk
