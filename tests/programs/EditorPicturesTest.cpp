// Every screen of the four record editors through scripted runs (View over
// every field and page, Edits saved, refused and abandoned, ADD, stepping,
// F1, the list), with the beeps, pauses, printed lists and the files left
// behind, each run reduced to one digest. A change meant to leave the
// editors as they are must leave every digest as it is. To see what moved,
// run with VOSK_CAPTURE_DIR set before and after the change: each run's
// pictures are written there as text, one file a run, to compare with diff.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "rates/BandRateEditor.h"
#include "rates/StandardRateEditor.h"
#include "setup/CommEditor.h"
#include "setup/SetupEditor.h"
#include "tests/rates/RateEditorTestKit.h"

namespace vosk {
namespace {

using namespace testkit;

using EditorPicturesTest = SiteFolderTest;

std::string Hex2(unsigned v) {
    const char* d = "0123456789abcdef";
    return {d[(v >> 4) & 15], d[v & 15]};
}

// The pictures of a run as text: per step the cursor, then each row's
// characters (controls as '?') and its attributes in hex.
std::string Pictures(EditorRun& r, const std::vector<std::string>& files) {
    std::ostringstream out;
    for (std::size_t i = 0; i < r.dev.shots.size(); ++i) {
        const auto& s = r.dev.shots[i];
        out << "shot " << i << " cursor " << s.cursor.col << "," << s.cursor.row << "," << s.cursor.visible << "\n";
        for (int row = 1; row <= 25; ++row) {
            std::string t = s.text(1, row, 80), a;
            for (char& c : t)
                if (static_cast<unsigned char>(c) < 32) c = '?';
            for (int col = 1; col <= 80; ++col) a += Hex2(s.attr(col, row));
            out << t << "|" << a << "\n";
        }
    }
    out << "beeps";
    for (auto b : r.dev.beeps()) out << " " << b.hz << "/" << b.ms;
    out << "\npauses";
    for (int p : r.dev.pauses()) out << " " << p;
    out << "\nprinted\n" << r.printer.printed << "\n";
    for (const std::string& f : files) {
        out << "file " << f << "\n";
        for (std::uint8_t b : FileBytes(f)) out << Hex2(b);
        out << "\n";
    }
    return out.str();
}

// FNV-1a, 64 bits.
std::uint64_t Digest(const std::string& s) {
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

void Check(const std::string& name, EditorRun& r, const std::vector<std::string>& files, std::uint64_t expected) {
    const std::string pictures = Pictures(r, files);
    if (const char* dir = std::getenv("VOSK_CAPTURE_DIR"))
        std::ofstream(std::string(dir) + "/" + name + ".txt") << pictures;
    EXPECT_EQ(Digest(pictures), expected) << name << ": the screens, lists or files changed";
}

void RunToTheEnd(EditorRun& r) {
    try {
        r.run();
    } catch (const ScriptExhausted&) {
        ADD_FAILURE() << "the script ended before the editor did";
    }
    EXPECT_EQ(r.dev.pending(), 0u) << "the editor ended before the script did";
}

void Walk(EditorRun& r, int tabs) {
    for (int i = 0; i < tabs; ++i) r.type({Key::Tab});
}

void SetupScript(EditorRun& r) {
    WriteHelpWithTopic111();
    r.type({CharKey('V')});
    Walk(r, 33);
    r.type({Key::ShiftTab, Key::ShiftTab, Key::F1, Key::Esc, Key::Esc});
    r.type({CharKey('E')});
    r.text("secret");
    r.type({Key::Tab, Key::Tab});
    r.text("555");
    Walk(r, 5);
    r.text("9");
    Walk(r, 10);
    r.text("P");
    r.type({Key::F9, Key::Space});
    r.type({CharKey('E')});
    Walk(r, 18);
    r.text("N");
    r.type({Key::Tab});
    r.text("N");
    r.type({Key::F9, Key::Space});
    r.type({CharKey('E'), Key::Tab, Key::Tab});
    r.text("777");
    r.type({Key::Esc});
    r.type({CharKey('E')});
    Walk(r, 18);
    r.text("Y");
    r.type({Key::Tab});
    r.text("Y");
    Walk(r, 2);
    r.text("CODEX");
    r.type({Key::F9, Key::Space});
    r.type({CharKey('L'), Key::Space, Key::Right, Key::Right, Key::Enter, Key::Esc, Key::Right, Key::Enter});
    r.type({Key::Esc, CharKey('Q')});
}

TEST_F(EditorPicturesTest, SetupNew) {
    EditorRun r(runSetupEditor);
    SetupScript(r);
    RunToTheEnd(r);
    Check("setup-new", r, {"sup.dat"}, 0x3c786c5f509d0857ull);
}

TEST_F(EditorPicturesTest, SetupPattern) {
    WriteFileBytes("sup.dat", PatternBytes(109, 7));
    EditorRun r(runSetupEditor);
    SetupScript(r);
    RunToTheEnd(r);
    Check("setup-pattern", r, {"sup.dat"}, 0x892c5d33b6998778ull);
}

void CommScript(EditorRun& r) {
    WriteHelpWithTopic111();
    r.type({CharKey('V')});
    Walk(r, 23);
    r.type({Key::ShiftTab, Key::F1, Key::Esc, Key::Esc});
    r.type({CharKey('E')});
    Walk(r, 4);
    r.text("14000");
    Walk(r, 7);
    r.text("9000");
    r.type({Key::F9, Key::Space});
    r.type({CharKey('E')});
    r.text("N");
    r.type({Key::Tab});
    r.text("1234");
    r.type({Key::F9, Key::Space});
    r.type({CharKey('E'), Key::Tab});
    r.text("99");
    r.type({Key::Esc});
    r.type({CharKey('L'), Key::Space, CharKey('Q')});
}

TEST_F(EditorPicturesTest, CommNew) {
    EditorRun r(runCommEditor);
    CommScript(r);
    RunToTheEnd(r);
    Check("comm-new", r, {"vcomm.dat"}, 0x32645ade6f64f68bull);
}

TEST_F(EditorPicturesTest, CommPattern) {
    WriteFileBytes("vcomm.dat", PatternBytes(48, 3));
    EditorRun r(runCommEditor);
    CommScript(r);
    RunToTheEnd(r);
    Check("comm-pattern", r, {"vcomm.dat"}, 0x4c78d60ef9399a54ull);
}

void StandardScript(EditorRun& r) {
    r.type({CharKey('V')});
    Walk(r, 95);
    // F1 on a field without help does nothing; Esc ends View.
    r.type({Key::ShiftTab, Key::F1, Key::Esc});
    r.type({CharKey('N'), CharKey('N'), CharKey('N'), CharKey('N'), CharKey('P')});
    r.type({CharKey('E')});
    r.text("NEWNAME");
    Walk(r, 3);
    r.text("-12");
    Walk(r, 60);
    r.text("44");
    r.type({Key::F9, Key::Space});
    r.type({CharKey('A')});
    r.text("ADDED");
    r.type({Key::Tab});
    r.text("desc");
    r.type({Key::F9, Key::Space});
    r.type({CharKey('A')});
    r.text("GONE");
    r.type({Key::Esc});
    r.type({Key::Right, Key::Right, Key::Enter, Key::Left, Key::Left, Key::Enter, Key::Esc, CharKey('q')});
}

TEST_F(EditorPicturesTest, StandardRates) {
    WriteHelpWithTopic111();
    WriteFileBytes("rates.dat", NamedRecords(267, 3));
    EditorRun r(runStandardRateEditor);
    StandardScript(r);
    RunToTheEnd(r);
    Check("rates", r, {"rates.dat"}, 0x75660187fab5416bull);
}

TEST_F(EditorPicturesTest, StandardRatesNone) {
    WriteHelpWithTopic111();
    EditorRun r(runStandardRateEditor);
    StandardScript(r);
    RunToTheEnd(r);
    Check("rates-none", r, {"rates.dat"}, 0x194349ab832b3a99ull);
}

void BandScript(EditorRun& r) {
    r.type({CharKey('V')});
    Walk(r, 253);
    r.type({Key::PgDn});
    Walk(r, 209);
    r.type({Key::PgDn});
    Walk(r, 41);
    r.type({Key::PgDn});
    Walk(r, 13);
    r.type({Key::PgDn, Key::PgUp, Key::PgUp, Key::PgUp, Key::F1, Key::Esc, Key::Esc});
    r.type({CharKey('N'), CharKey('N'), CharKey('N'), CharKey('P')});
    r.type({CharKey('E')});
    r.text("BANDNAME");
    Walk(r, 2);
    r.text("212");
    r.type({Key::PgDn});
    r.text("305");
    r.type({Key::PgDn, Key::PgDn});
    r.text("1200");
    r.type({Key::F9, Key::Space});
    r.type({CharKey('A')});
    r.text("NEWBAND");
    r.type({Key::F9, Key::Space});
    r.type({CharKey('A'), Key::Esc});
    r.type({CharKey('V'), Key::Esc, CharKey('Q')});
}

TEST_F(EditorPicturesTest, BandRates) {
    WriteHelpWithTopic111();
    WriteFileBytes("rates2.dat", NamedRecords(1115, 3));
    EditorRun r(runBandRateEditor);
    BandScript(r);
    RunToTheEnd(r);
    Check("rates2", r, {"rates2.dat"}, 0xfe43cc9b44aa4e1bull);
}

TEST_F(EditorPicturesTest, SetupUnread) {
    std::filesystem::create_directory("sup.dat");
    std::filesystem::create_directory("vcomm.dat");
    EditorRun r(runSetupEditor);
    r.type({Key::Space, Key::Space, CharKey('E'), Key::F9, Key::Space, Key::Space, CharKey('Q')});
    RunToTheEnd(r);
    EditorRun c(runCommEditor);
    c.type({Key::Space, CharKey('E'), Key::F9, Key::Space, Key::Space, CharKey('Q')});
    RunToTheEnd(c);
    Check("setup-unread", r, {}, 0x610e7121fe3ef736ull);
    Check("comm-unread", c, {}, 0xa3498f8a410bb0cbull);
}

}  // namespace
}  // namespace vosk
