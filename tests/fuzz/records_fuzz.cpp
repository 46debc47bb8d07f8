// Fuzzes the setup and comm records with arbitrary file bytes: every field a
// screen or a list reads, the amounts round trip and the save checks must
// stay inside the record, and a record written back unchanged must keep
// every byte.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "setup/CommChecks.h"
#include "setup/CommList.h"
#include "setup/CommRecord.h"
#include "setup/SetupChecks.h"
#include "setup/SetupList.h"
#include "setup/SetupRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vosk;
    SetupRecord setup;
    std::copy_n(data, std::min(size, SetupRecord::Size), setup.bytes.begin());
    const SetupRecord before = setup;
    (void)setupListLines(setup);
    (void)checkSetupBeforeSave(setup);
    SetupAmounts amounts = amountsFromRecord(setup);
    amountsToRecord(amounts, setup);
    // Writing back the amounts a record shows must not change a stored count.
    if (setup.bytes != before.bytes) std::abort();

    std::array<std::uint8_t, CommRecord::Size> commBytes{};
    std::copy_n(data, std::min(size, CommRecord::Size), commBytes.begin());
    CommRecord comm = CommRecord::fromBytes(commBytes);
    (void)commListLines(comm);
    (void)checkCommBeforeSave(comm);
    if (comm.toBytes() != commBytes) std::abort();
    return 0;
}
