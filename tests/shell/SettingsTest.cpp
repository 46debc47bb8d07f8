#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "shell/Settings.h"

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
        "colour = blue\n"          // unknown: ignored
        "no equals sign here\n"    // not a setting: ignored
        "Printer = /dev/lp9\n");  // keys are case-sensitive
    EXPECT_EQ(s.printer, "|lp -d front desk");
    EXPECT_EQ(s.initialSystemPassword, "quindort");
    EXPECT_EQ(s.initialSwitchPassword, "Tin Marvel");
}

TEST(SettingsParse, EdgeValues) {
    struct Case { const char* text; std::string system; };
    const Case cases[] = {
        {"", ""},                                                    // nothing set
        {"initialSystemPassword =", ""},                             // empty value
        {"initialSystemPassword = a=b#c", "a=b#c"},                  // = and # inside a value
        {"initialSystemPassword = twelve chars", "twelve cha"},      // cut to the record's 10
        {"initialSystemPassword = one\ninitialSystemPassword = two", "two"},  // last wins
        {"initialSystemPassword = last line", "last line"},          // no final newline
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseInstallationSettings(c.text).initialSystemPassword, c.system) << c.text;
}

// Sets or clears an environment variable for one test and puts it back.
class EnvVar {
public:
    EnvVar(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = ::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~EnvVar() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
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

TEST(SettingsShipped, HoldsThePasswordsAndLeavesThePrinterToTheDefault) {
    InstallationSettings s =
        LoadInstallationSettingsFrom(std::string(VOSK_SOURCE_DIR) + "/data/vosk.conf");
    EXPECT_EQ(s.printer, "");
    EXPECT_EQ(s.initialSystemPassword, "quindort");
    EXPECT_EQ(s.initialSwitchPassword, "Tin Marvel");
}

}  // namespace
}  // namespace vosk
