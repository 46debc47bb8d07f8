#include <gtest/gtest.h>

#include <sys/stat.h>

#include "setup/CommRecord.h"
#include "tests/setup/BadRecordFiles.h"
#include "tests/setup/TestFiles.h"

namespace vosk {
namespace {

using testing::Bytes;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

Bytes ImageOf(const CommRecord& r) {
    auto b = r.toBytes();
    return Bytes(b.begin(), b.end());
}

TEST(CommRecord, NewRecordByteForByte) {
    Bytes want(48, 0);
    for (std::size_t block : {0u, 12u, 24u, 36u}) {
        want[block + 0] = 4;
        want[block + 1] = '7';
        want[block + 2] = '0';
        want[block + 3] = '3';
        want[block + 4] = '0';
    }
    want[5] = 1;     // COM1 enabled
    want[8] = 0x10;  // COM1 input buffer 10000 = 0x2710
    want[9] = 0x27;
    CommRecord r = newComm();
    EXPECT_EQ(ImageOf(r), want);
    EXPECT_EQ(bufferTotal(r), 10000u);
}

// Every field of every port at block offset + field offset, and nothing else.
TEST(CommRecord, EachFieldOfEachPortLivesAtItsOffset) {
    struct Field {
        const char* name;
        std::size_t offset;
        Bytes stored;
        void (*set)(CommPort&);
        bool (*reads)(const CommPort&);
    } fields[] = {
        {"setupText",
         0,
         {3, 'A', 'B', 'C'},
         [](CommPort& p) { p.setSetupText("ABC"); },
         [](const CommPort& p) { return p.setupText() == "ABC"; }},
        {"enabled", 5, {1}, [](CommPort& p) { p.setEnabled(true); }, [](const CommPort& p) { return p.enabled(); }},
        {"useDtr", 6, {1}, [](CommPort& p) { p.setUseDtr(true); }, [](const CommPort& p) { return p.useDtr(); }},
        {"useCts", 7, {1}, [](CommPort& p) { p.setUseCts(true); }, [](const CommPort& p) { return p.useCts(); }},
        {"inBufferSize",
         8,
         {0x98, 0x3A},
         [](CommPort& p) { p.setInBufferSize(15000); },
         [](const CommPort& p) { return p.inBufferSize() == 15000; }},
        {"outBufferSize",
         10,
         {0x34, 0x12},
         [](CommPort& p) { p.setOutBufferSize(0x1234); },
         [](const CommPort& p) { return p.outBufferSize() == 0x1234; }},
    };
    const std::size_t blocks[] = {0, 12, 24, 36};  // COM1, COM2, COM3, COM4
    for (std::size_t port = 0; port < 4; ++port) {
        for (const Field& f : fields) {
            SCOPED_TRACE("COM" + std::to_string(port + 1) + " " + f.name);
            CommRecord r;
            f.set(r.ports[port]);
            Bytes want(48, 0);
            std::copy(f.stored.begin(), f.stored.end(),
                      want.begin() + static_cast<std::ptrdiff_t>(blocks[port] + f.offset));
            EXPECT_EQ(ImageOf(r), want);
            std::array<std::uint8_t, 48> image{};
            std::copy(want.begin(), want.end(), image.begin());
            EXPECT_TRUE(f.reads(CommRecord::fromBytes(image).ports[port]));
        }
    }
}

TEST(CommRecord, BufferTotalDoesNotWrapAt16Bits) {
    CommRecord r;
    for (CommPort& p : r.ports) {
        p.setInBufferSize(15000);
        p.setOutBufferSize(15000);
    }
    EXPECT_EQ(bufferTotal(r), 120000u);
    for (CommPort& p : r.ports) {
        p.setInBufferSize(65535);
        p.setOutBufferSize(65535);
    }
    EXPECT_EQ(bufferTotal(r), 8u * 65535u);
}

TEST(CommRecord, SetupTextKeepsItsTailAndNeverReadsIntoTheNextField) {
    CommRecord r = newComm();
    r.ports[1].bytes[0] = 200;  // length above 4
    r.ports[1].bytes[5] = 2;    // enabled, an odd true
    EXPECT_EQ(r.ports[1].setupText(), "7030");
    r.ports[1].setSetupText("7030");  // what the screen showed: nothing changes
    r.ports[1].setEnabled(true);
    EXPECT_EQ(r.ports[1].bytes[0], 200);
    EXPECT_EQ(r.ports[1].bytes[5], 2);
    r.ports[1].setSetupText("81");
    EXPECT_EQ(Bytes(r.ports[1].bytes.begin(), r.ports[1].bytes.begin() + 6), (Bytes{2, '8', '1', '3', '0', 2}));
}

class CommFile : public ::testing::Test {
protected:
    TempDir dir;
    std::string path = dir.file("vcomm.dat");
    CommRecord record;
};

TEST_F(CommFile, MissingShortOrUnreadableFilesGiveANewRecordAndCreateNothing) {
    testing::ExpectEveryBadFileGivesANewRecord(
        dir, path, CommRecord::Size,
        [&] {
            record.ports[2].setInBufferSize(1);
            return loadComm(record, path).status;
        },
        [&] { EXPECT_EQ(ImageOf(record), ImageOf(newComm())); });
}

TEST_F(CommFile, ASixtyByteFileIsReadFromItsFirst48AndSavedAs48) {
    Bytes file(60);
    for (std::size_t i = 0; i < file.size(); ++i) file[i] = static_cast<std::uint8_t>(0xFF - i * 3);
    WriteBytes(path, file);
    ASSERT_EQ(loadComm(record, path).status, Status::Ok);
    Bytes first48(file.begin(), file.begin() + 48);
    EXPECT_EQ(ImageOf(record), first48);
    // COM3's block is the file's bytes 24 to 35, whatever order a screen shows.
    EXPECT_EQ(record.ports[2].inBufferSize(), file[32] | (file[33] << 8));
    ASSERT_TRUE(saveComm(record, path));
    EXPECT_EQ(ReadBytes(path), first48);
}

TEST_F(CommFile, AnEditedSaveChangesOnlyTheEditedBytes) {
    Bytes file(48);
    for (std::size_t i = 0; i < file.size(); ++i) file[i] = static_cast<std::uint8_t>(i * 11 + 1);
    WriteBytes(path, file);
    ASSERT_EQ(loadComm(record, path).status, Status::Ok);
    record.ports[3].setOutBufferSize(5000);  // COM4 output at 36 + 10
    ASSERT_TRUE(saveComm(record, path));
    Bytes want = file;
    want[46] = 0x88;
    want[47] = 0x13;
    EXPECT_EQ(ReadBytes(path), want);
}

}  // namespace
}  // namespace vosk
