// The three-way merge of one record over a small record of its own (a name,
// a word, a yes/no, a run of two bytes and one byte no field covers), case
// by case against bytes at offsets written out below; and the save over the
// base: the writer's lock held from the read of the disk's record to the
// write, nothing written on a conflict, the bases it leaves behind.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "records/RecordBytes.h"
#include "records/RecordMerge.h"
#include "tests/setup/TestFiles.h"

namespace vosk {
namespace {

using Bytes = std::vector<std::uint8_t>;

// 11 bytes: name at 0 (length byte, room for 4), count at 5 (word), on at 7,
// pair at 9 and 10 (a run of two); byte 8 belongs to no field.
struct Tiny {
    static constexpr std::size_t Size = 11;
    std::array<std::uint8_t, Size> bytes{};

    std::string name() const { return record::GetText(bytes, 0, 4); }
    void setName(std::string_view v) { record::PutText(bytes, 0, 4, v); }
    std::uint16_t count() const { return record::GetWord(bytes, 5); }
    void setCount(std::uint16_t v) { record::PutWord(bytes, 5, v); }
    bool on() const { return record::GetBool(bytes, 7); }
    void setOn(bool v) { record::PutBool(bytes, 7, v); }
};

using TinyField = RecordField<Tiny>;

const std::vector<TinyField>& TinyTable() {
    static const std::vector<TinyField> table = [] {
        std::vector<TinyField> t(4);
        t[0].name = "Name";
        t[0].kind = ValueKind::Text;
        t[0].access = Access<Tiny>(&Tiny::name, &Tiny::setName);
        t[1].name = "Count";
        t[1].access = Access<Tiny>(&Tiny::count, &Tiny::setCount);
        t[2].name = "On";
        t[2].kind = ValueKind::YesNo;
        t[2].access = Access<Tiny>(&Tiny::on, &Tiny::setOn);
        t[3].name = "Pair";
        t[3].count = 2;
        t[3].access = Accessor<Tiny, std::uint8_t>{[](const Tiny& r, std::size_t i) { return r.bytes[9 + i]; },
                                                   [](Tiny& r, std::size_t i, std::uint8_t v) { r.bytes[9 + i] = v; }};
        return t;
    }();
    return table;
}

// Name "AB" with "yz" in its unused tail, count 0x0110, on, byte 8 0x55,
// pair 1, 2.
const Bytes Base = {2, 'A', 'B', 'y', 'z', 0x10, 0x01, 1, 0x55, 1, 2};

Bytes With(Bytes b, std::initializer_list<std::pair<std::size_t, std::uint8_t>> changes) {
    for (auto [at, v] : changes) b[at] = v;
    return b;
}

struct MergeCase {
    const char* what;
    Bytes mine, disk;
    bool byName;  // the name says which record this is
    MergeStatus status;
    Bytes want;  // the record to save, or on a conflict the one the editor goes on with
    std::vector<std::string> conflicts;
};

TEST(RecordMerge, KeepsEachSidesChangesAndFindsTheFieldsBothChanged) {
    const Bytes countMine = With(Base, {{5, 0x20}});  // count 0x0120
    // clang-format off
    const MergeCase cases[] = {
        {"disk as read: the editor's bytes as they are, its tail too",
         With(Base, {{0, 1}, {1, 'C'}, {8, 0x77}}), Base, false, MergeStatus::Unchanged,
         With(Base, {{0, 1}, {1, 'C'}, {8, 0x77}}), {}},
        {"only mine: count, over the disk's other change", countMine, With(Base, {{7, 0}}), false,
         MergeStatus::Merged, With(Base, {{5, 0x20}, {7, 0}}), {}},
        {"only theirs: the disk's name and count stay", With(Base, {{9, 7}}),
         With(Base, {{0, 1}, {1, 'Q'}, {6, 0x02}}), false, MergeStatus::Merged,
         With(Base, {{0, 1}, {1, 'Q'}, {6, 0x02}, {9, 7}}), {}},
        {"both the same value: no conflict", countMine, With(Base, {{5, 0x20}, {10, 9}}), false,
         MergeStatus::Merged, With(Base, {{5, 0x20}, {10, 9}}), {}},
        {"both, to different values", countMine, With(Base, {{5, 0x30}}), false, MergeStatus::Conflict, countMine,
         {"Count"}},
        {"both, two fields and two values of a run", With(countMine, {{7, 0}, {9, 4}}),
         With(Base, {{6, 0x02}, {7, 0}, {9, 5}, {10, 3}}), false, MergeStatus::Conflict,
         With(countMine, {{7, 0}, {9, 4}, {10, 3}}), {"Count", "Pair"}},
        {"both changed count, the disk the name and byte 8 too: those stay the disk's",
         countMine, With(Base, {{1, 'Q'}, {5, 0x30}, {8, 0x66}}), false, MergeStatus::Conflict,
         With(Base, {{1, 'Q'}, {5, 0x20}, {8, 0x66}}), {"Count"}},
        {"other values of one run: both kept", With(Base, {{9, 4}}), With(Base, {{10, 3}}), false,
         MergeStatus::Merged, With(Base, {{9, 4}, {10, 3}}), {}},
        {"uncovered bytes and a text's tail keep the disk's", With(Base, {{0, 1}, {1, 'C'}, {8, 0x77}}),
         With(Base, {{3, 'q'}, {4, 'q'}, {8, 0x66}}), false, MergeStatus::Merged,
         {1, 'C', 'B', 'q', 'q', 0x10, 0x01, 1, 0x66, 1, 2}, {}},
        {"an odd true on disk is the same yes", With(Base, {{5, 0x20}}), With(Base, {{7, 2}, {8, 0}}), false,
         MergeStatus::Merged, With(Base, {{5, 0x20}, {7, 2}, {8, 0}}), {}},
        {"the name changed on disk: another record", countMine, With(Base, {{1, 'X'}, {7, 0}}), true,
         MergeStatus::Conflict, countMine, {"Name"}},
        {"the name changed on disk, not the record's identity", countMine, With(Base, {{1, 'X'}}), false,
         MergeStatus::Merged, With(Base, {{1, 'X'}, {5, 0x20}}), {}},
        {"both renamed it alike", With(Base, {{1, 'X'}}), With(Base, {{1, 'X'}, {7, 0}}), true,
         MergeStatus::Merged, With(Base, {{1, 'X'}, {7, 0}}), {}},
    };
    // clang-format on
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.what);
        const ImageMerger merge = MergerOf(TinyTable(), c.byName ? &TinyTable().front() : nullptr);
        const ImageMerge m = merge(Base, c.mine, c.disk);
        EXPECT_EQ(static_cast<int>(m.status), static_cast<int>(c.status));
        EXPECT_EQ(m.image, c.want);
        EXPECT_EQ(m.conflicts, c.conflicts);
    }
}

// True when another process cannot take the writer's lock of name in dir now.
bool LockedForOthers(const testing::TempDir& dir, const std::string& name) {
    const std::string lock = dir.file(LockFileName(name));
    const pid_t child = fork();
    if (child == 0) {
        const int fd = open(lock.c_str(), O_RDONLY | O_CLOEXEC);
        _exit(fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct SaveOverBaseTest : ::testing::Test {
    testing::TempDir dir;
    std::string path = dir.file("tiny.dat");
    std::vector<std::string> seen;  // what ran, and whether the lock was held then
    BaseSaveSteps<std::string> steps;
    Bytes disk = Base;

    void SetUp() override {
        testing::WriteBytes(path, disk);
        steps.path = path;
        steps.merge = MergerOf(TinyTable());
        steps.readDisk = [this](std::span<std::uint8_t> into) {
            seen.push_back(LockedForOthers(dir, "tiny.dat") ? "read, locked" : "read, free");
            std::copy(disk.begin(), disk.end(), into.begin());
            return true;
        };
        steps.write = [this] {
            seen.push_back(LockedForOthers(dir, "tiny.dat") ? "write, locked" : "write, free");
            return Outcome{};
        };
    }
};

TEST_F(SaveOverBaseTest, HoldsTheLockFromTheReadToTheWriteAndMergesTheDisksChange) {
    Bytes base = Base, mine = With(Base, {{5, 0x20}});
    disk = With(Base, {{7, 0}});
    const BaseSave<std::string> s = SaveOverBase(steps, base, mine);
    EXPECT_EQ(s.status, Status::Ok);
    EXPECT_TRUE(s.ok());
    EXPECT_TRUE(s.merged);
    EXPECT_EQ(seen, (std::vector<std::string>{"read, locked", "write, locked"}));
    EXPECT_EQ(mine, With(Base, {{5, 0x20}, {7, 0}}));
    EXPECT_EQ(base, mine);
    EXPECT_FALSE(LockedForOthers(dir, "tiny.dat"));
}

TEST_F(SaveOverBaseTest, AConflictWritesNothingAndTakesTheDisksRecordAsTheBase) {
    Bytes base = Base, mine = With(Base, {{5, 0x20}});
    disk = With(Base, {{5, 0x30}});
    const BaseSave<std::string> s = SaveOverBase(steps, base, mine);
    EXPECT_EQ(s.status, Status::Conflict);
    EXPECT_FALSE(s.ok());
    EXPECT_EQ(s.conflicts, std::vector<std::string>{"Count"});
    EXPECT_EQ(seen, std::vector<std::string>{"read, locked"});
    EXPECT_EQ(mine, With(Base, {{5, 0x20}}));
    EXPECT_EQ(base, disk);
    EXPECT_FALSE(LockedForOthers(dir, "tiny.dat"));

    // The next save finds the disk as its base and writes the editor's values.
    seen.clear();
    const BaseSave<std::string> again = SaveOverBase(steps, base, mine);
    EXPECT_EQ(again.status, Status::Ok);
    EXPECT_FALSE(again.merged);
    EXPECT_EQ(seen, (std::vector<std::string>{"read, locked", "write, locked"}));
    EXPECT_EQ(mine, With(Base, {{5, 0x20}}));
}

// The editor's check sees the merged record; refused, the merge stays on
// screen over the disk's record as the base, and nothing is written.
TEST_F(SaveOverBaseTest, TheCheckJudgesTheMergedRecord) {
    Bytes base = Base, mine = With(Base, {{7, 0}});
    disk = With(Base, {{5, 0}, {6, 0}});
    steps.check = [&]() -> std::optional<std::string> {
        if (mine[7] == 0 && mine[5] == 0 && mine[6] == 0) return "off with no count";
        return std::nullopt;
    };
    const BaseSave<std::string> s = SaveOverBase(steps, base, mine);
    EXPECT_EQ(s.status, Status::Refused);
    EXPECT_EQ(s.refusal, "off with no count");
    EXPECT_TRUE(s.merged);
    EXPECT_EQ(mine, With(Base, {{5, 0}, {6, 0}, {7, 0}}));
    EXPECT_EQ(base, disk);
    EXPECT_EQ(seen, std::vector<std::string>{"read, locked"});
}

}  // namespace
}  // namespace vosk
