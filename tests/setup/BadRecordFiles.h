// The files a single-record load must take for no record at all, shared by
// the tests of every such record: none, an empty one, one a byte short, a
// directory, and a FIFO (which the load must not wait on). Each load must
// report its status, give the new record and create nothing.
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstddef>
#include <cstdlib>
#include <functional>
#include <string>

#include "records/RecordBytes.h"
#include "tests/setup/TestFiles.h"

namespace vosk::testing {

struct BadRecordFile {
    const char* what;
    std::function<void(const std::string& path, std::size_t recordSize)> make;
    Status status;
};

inline const BadRecordFile BadRecordFiles[] = {
    {"missing", [](const std::string&, std::size_t) {}, Status::Missing},
    {"empty", [](const std::string& path, std::size_t) { WriteBytes(path, {}); }, Status::NoRecord},
    {"a byte short", [](const std::string& path, std::size_t size) { WriteBytes(path, Bytes(size - 1, 0xFF)); },
     Status::NoRecord},
    {"a directory", [](const std::string& path, std::size_t) { mkdir(path.c_str(), 0755); }, Status::Directory},
    {"a fifo", [](const std::string& path, std::size_t) { mkfifo(path.c_str(), 0644); }, Status::NotRegular},
};

// Makes each bad file in turn at path (in dir) and calls load, which spoils
// the record in memory and loads it again; then expectNew checks that the
// record is a new one.
inline void ExpectEveryBadFileGivesANewRecord(const TempDir& dir, const std::string& path, std::size_t recordSize,
                                              const std::function<Status()>& load,
                                              const std::function<void()>& expectNew) {
    for (const BadRecordFile& bad : BadRecordFiles) {
        SCOPED_TRACE(bad.what);
        const std::string cleanup = "rm -rf '" + path + "'";
        ASSERT_EQ(std::system(cleanup.c_str()), 0);
        bad.make(path, recordSize);
        const auto before = Listing(dir.path());
        EXPECT_EQ(load(), bad.status);
        expectNew();
        EXPECT_EQ(Listing(dir.path()), before);
    }
}

}  // namespace vosk::testing
