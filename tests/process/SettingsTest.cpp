#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "process/Settings.h"

namespace vosk {
namespace {

namespace fs = std::filesystem;

TEST(SettingsParse, KeysCommentsBlanksAndInnerSpaces) {
    InstallationSettings s = ParseInstallationSettings(
        "# site settings\r\n"
        "\n"
        "   printer   =  |lp -d front desk  \r\n"
        "initialSystemPassword=quindort\n"
        "  # initialSwitchPassword = commented\n"
        "initialSwitchPassword = Tin Marvel\n"
        "colour = blue\n"         // unknown: ignored
        "no equals sign here\n"   // not a setting: ignored
        "Printer = /dev/lp9\n");  // keys are case-sensitive
    EXPECT_EQ(s.printer, "|lp -d front desk");
    EXPECT_EQ(s.initialSystemPassword, "quindort");
    EXPECT_EQ(s.initialSwitchPassword, "Tin Marvel");
}

TEST(SettingsParse, EdgeValues) {
    struct Case {
        const char* text;
        std::string system;
    };
    const Case cases[] = {
        {"", ""},                                                             // nothing set
        {"initialSystemPassword =", ""},                                      // empty value
        {"initialSystemPassword = a=b#c", "a=b#c"},                           // = and # inside a value
        {"initialSystemPassword = twelve chars", "twelve cha"},               // cut to the record's 10
        {"initialSystemPassword = one\ninitialSystemPassword = two", "two"},  // last wins
        {"initialSystemPassword = last line", "last line"},                   // no final newline
    };
    for (const Case& c : cases) EXPECT_EQ(ParseInstallationSettings(c.text).initialSystemPassword, c.system) << c.text;
}

// Sets or clears an environment variable for one test and puts it back.
class EnvVar {
public:
    EnvVar(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = ::getenv(name)) old_ = old;
        if (value) ::setenv(name, value->c_str(), 1);
        else ::unsetenv(name);
    }
    ~EnvVar() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::current_path() / "settings-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        conf = (dir / "vosk.conf").string();
        std::ofstream(conf) << "printer = " << (dir / "out.prn").string()
                            << "\ninitialSystemPassword = abc\ninitialSwitchPassword = d e f\n";
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
    std::string conf;
};

TEST_F(SettingsFile, VoskConfNamesTheFileAndVoskPrinterOverridesItsPrinter) {
    EnvVar confVar("VOSK_CONF", conf);
    {
        EnvVar printerVar("VOSK_PRINTER", std::nullopt);
        InstallationSettings s = LoadInstallationSettings();
        EXPECT_EQ(s.printer, (dir / "out.prn").string());
        EXPECT_EQ(s.initialSystemPassword, "abc");
        EXPECT_EQ(s.initialSwitchPassword, "d e f");
    }
    {
        EnvVar printerVar("VOSK_PRINTER", "|cat > /dev/null");
        InstallationSettings s = LoadInstallationSettings();
        EXPECT_EQ(s.printer, "|cat > /dev/null");
        EXPECT_EQ(s.initialSystemPassword, "abc");
    }
    {
        EnvVar printerVar("VOSK_PRINTER", "");  // empty: not an override
        EXPECT_EQ(LoadInstallationSettings().printer, (dir / "out.prn").string());
    }
}

TEST_F(SettingsFile, MissingOrUnreadableFileGivesEmptyDefaults) {
    for (const std::string& p : {(dir / "none.conf").string(), dir.string()}) {
        EnvVar confVar("VOSK_CONF", p);
        EnvVar printerVar("VOSK_PRINTER", std::nullopt);
        InstallationSettings s = LoadInstallationSettings();
        EXPECT_EQ(s.printer, "") << p;
        EXPECT_EQ(s.initialSystemPassword, "") << "no compiled-in password";
        EXPECT_EQ(s.initialSwitchPassword, "");
    }
}

TEST(SettingsPath, BesideTheProgramUnlessVoskConfIsSet) {
    EnvVar confVar("VOSK_CONF", std::nullopt);
    fs::path exe = fs::read_symlink("/proc/self/exe");
    EXPECT_EQ(InstallationSettingsPath(), (exe.parent_path() / "vosk.conf").string());
    EnvVar set("VOSK_CONF", "/etc/vosk/site.conf");
    EXPECT_EQ(InstallationSettingsPath(), "/etc/vosk/site.conf");
}

TEST_F(SettingsFile, HelpAndVersionNameTheFileReadAndWhereItWasLookedFor) {
    {
        EnvVar confVar("VOSK_CONF", conf);
        EXPECT_EQ(SettingsFileLines(), (std::vector<std::string>{"settings file: " + conf, "  named by VOSK_CONF"}));
    }
    {
        EnvVar confVar("VOSK_CONF", (dir / "none.conf").string());
        EXPECT_EQ(SettingsFileLines(),
                  (std::vector<std::string>{"settings file: " + (dir / "none.conf").string() + " (not found)",
                                            "  named by VOSK_CONF"}));
    }
    {
        // There but unusable: still the file in use, and why it gives nothing.
        EnvVar confVar("VOSK_CONF", dir.string());
        EXPECT_EQ(SettingsFileLines()[0], "settings file: " + dir.string() + ", which is a directory");
        EnvVar none("VOSK_CONF", "/dev/null");
        EXPECT_EQ(SettingsFileLines()[0], "settings file: /dev/null") << "asked for no settings: nothing wrong";
    }
    EnvVar confVar("VOSK_CONF", std::nullopt);
    const std::vector<std::string> files = InstallationSettingsCandidates();
    ASSERT_GE(files.size(), 2u) << "beside the program, then the installed file";
    std::string where = "  looked for at " + files[0];
    for (std::size_t i = 1; i < files.size(); ++i) where += ", " + files[i];
    const std::vector<std::string> lines = SettingsFileLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], where) << "every place, not only the first";
    struct stat st;
    const std::string path = InstallationSettingsPath();
    EXPECT_EQ(lines[0], ::lstat(path.c_str(), &st) == 0 ? "settings file: " + path : "settings file: not found");
}

TEST(SettingsShipped, HoldsThePasswordsAndLeavesThePrinterToTheDefault) {
    InstallationSettings s = LoadInstallationSettingsFrom(std::string(VOSK_SOURCE_DIR) + "/data/vosk.conf");
    EXPECT_EQ(s.printer, "");
    EXPECT_EQ(s.initialSystemPassword, "quindort");
    EXPECT_EQ(s.initialSwitchPassword, "Tin Marvel");
}

// --- settings that cannot go wrong quietly

TEST(SettingsProblems, EachMistakeInTheFileIsOneLineNamingTheFileAndLine) {
    const std::string tooLong(21, 'x');
    const struct {
        std::string text;
        std::vector<SettingsProblem> problems;
    } cases[] = {
        {"printer = /dev/lp0\ninitialSystemPassword = quindort\ninitialSwitchPassword = 0123456789\n", {}},
        {"# comment\n\ninitialSystemPasword = quindort\n",
         {{false,
           "site.conf line 3: unknown setting 'initialSystemPasword' (ignored); the settings are printer, "
           "initialSystemPassword and initialSwitchPassword"}}},
        {"Printer = /dev/lp9\n",
         {{false,
           "site.conf line 1: unknown setting 'Printer' (ignored); the settings are printer, "
           "initialSystemPassword and initialSwitchPassword"}}},
        {"printer /dev/lp0\n", {{false, "site.conf line 1: not a 'key = value' line (ignored)"}}},
        {"x\n = secret\n",
         {{false, "site.conf line 1: not a 'key = value' line (ignored)"},
          {false, "site.conf line 2: not a 'key = value' line (ignored)"}}},
        {"initialSwitchPassword = " + tooLong + "\n",
         {{true, "site.conf line 1: initialSwitchPassword is 21 characters long; a setup record holds at most 10"}}},
        {"initialSystemPassword = 01234567890\r\n",
         {{true, "site.conf line 1: initialSystemPassword is 11 characters long; a setup record holds at most 10"}}},
    };
    for (const auto& c : cases) {
        std::vector<SettingsProblem> problems;
        ParseInstallationSettings(c.text, &problems, "site.conf");
        EXPECT_EQ(problems, c.problems) << c.text;
        for (const SettingsProblem& p : problems) {
            EXPECT_EQ(p.message.find("secret"), std::string::npos) << "a value is never repeated";
            EXPECT_EQ(p.message.find(tooLong), std::string::npos) << "a password is never repeated";
        }
    }
}

TEST_F(SettingsFile, AFileVoskConfNamesMustBeReadableAndDevNullMeansNone) {
    EnvVar printerVar("VOSK_PRINTER", std::nullopt);
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    const struct {
        std::string conf;
        bool fatal;
        std::string says;  // the start of the one problem; empty: none
    } cases[] = {
        {conf, false, ""},
        {"/dev/null", false, ""},
        {(dir / "none.conf").string(), true, "VOSK_CONF names " + (dir / "none.conf").string() + ", which "},
        {dir.string(), true, "VOSK_CONF names " + dir.string() + ", which "},
        {(dir / "fifo").string(), true, "VOSK_CONF names " + (dir / "fifo").string() + ", which "},
    };
    for (const auto& c : cases) {
        EnvVar confVar("VOSK_CONF", c.conf);
        std::vector<SettingsProblem> problems;
        InstallationSettings s = LoadInstallationSettings(&problems);
        if (c.says.empty()) {
            EXPECT_TRUE(problems.empty()) << c.conf << ": " << (problems.empty() ? "" : problems[0].message);
            continue;
        }
        ASSERT_EQ(problems.size(), 1u) << c.conf;
        EXPECT_EQ(problems[0].fatal, c.fatal) << c.conf;
        EXPECT_EQ(problems[0].message.rfind(c.says, 0), 0u) << problems[0].message;
        EXPECT_EQ(s.file, c.conf);
        EXPECT_FALSE(s.fileRead.ok());
        EXPECT_EQ(s.initialSystemPassword, "");
    }
}

TEST(SettingsProblems, ReportedOneLineEachAndFatalOnesGiveTheConfigurationExitCode) {
    std::ostringstream err;
    EXPECT_EQ(ReportSettingsProblems("voskutil", {{false, "a.conf line 2: unknown setting 'x' (ignored)"}}, err), 0);
    EXPECT_EQ(err.str(), "voskutil: warning: a.conf line 2: unknown setting 'x' (ignored)\n");
    err.str("");
    EXPECT_EQ(
        ReportSettingsProblems("ccscalc", {{false, "w"}, {true, "VOSK_CONF names /x, which could not be found"}}, err),
        SettingsErrorExit);
    EXPECT_EQ(err.str(), "ccscalc: warning: w\nccscalc: VOSK_CONF names /x, which could not be found\n");
    EXPECT_EQ(SettingsErrorExit, 78);
    err.str("");
    EXPECT_EQ(ReportSettingsProblems("ccscalc", {}, err), 0);
    EXPECT_EQ(err.str(), "");
}

TEST(SettingsProblems, UnsetPasswordsAreNamedWithTheSettingsFileLookedFor) {
    InstallationSettings none;
    none.lookedFor = {"/usr/bin/vosk.conf", "/etc/vosk.conf"};
    EXPECT_EQ(UnsetPasswordsText(none),
              (std::vector<std::string>{
                  "The initial system and switch passwords are not set,", "so this new record has empty passwords.",
                  "No settings file was found; looked for:", "  /usr/bin/vosk.conf", "  /etc/vosk.conf"}));
    InstallationSettings unread = none;
    unread.file = "/etc/vosk.conf";
    unread.fileRead = Outcome::With(Status::Unreadable, "could not be read (Permission denied)", EACCES);
    EXPECT_EQ(UnsetPasswordsText(unread)[2], "The settings file /etc/vosk.conf");
    EXPECT_EQ(UnsetPasswordsText(unread)[3], "could not be read (Permission denied).");
    InstallationSettings oneSet = none;
    oneSet.file = "/etc/vosk.conf";
    oneSet.initialSystemPassword = "quindort";
    EXPECT_EQ(UnsetPasswordsText(oneSet),
              (std::vector<std::string>{"The initial switch password is not set,", "so this new record has it empty.",
                                        "The settings file /etc/vosk.conf", "sets no initialSwitchPassword."}));
    oneSet.initialSwitchPassword = "Tin Marvel";
    EXPECT_TRUE(UnsetPasswordsText(oneSet).empty());
}

}  // namespace
}  // namespace vosk
