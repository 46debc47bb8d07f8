// Where the programs look for vosk.conf: the settings folder of their
// install only, and beside themselves only in the build tree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/FilePlaces.h"

namespace vosk {
namespace {

TEST(SettingsFilePlaces, AnInstalledProgramLooksInItsSettingsFolderOnly) {
    // The file of the prefix the build was configured for: what the build
    // tree looks for after the one beside it.
    const std::vector<std::string> built = SettingsFilePlaces("/work/b", true);
    ASSERT_EQ(built.size(), 2u);
    EXPECT_EQ(built[0], "/work/b/vosk.conf");
    const std::string configured = built[1];
    ASSERT_EQ(configured.substr(0, 1), "/");

    const struct {
        const char* programDirectory;
        std::vector<std::string> files;
    } cases[] = {
        {"/usr/bin", {"/etc/vosk.conf"}},
        {"/usr/local/bin", {"/usr/local/etc/vosk.conf"}},
        {"/opt/site/bin", {"/opt/site/etc/vosk.conf"}},
        // Staged with DESTDIR, or installed with --prefix /stage/usr.
        {"/stage/usr/bin", {"/stage/etc/vosk.conf", "/stage/usr/etc/vosk.conf"}},
        // Not in a bin folder: the configured prefix's.
        {"/opt/tools", {configured}},
        {"/", {configured}},
    };
    for (const auto& c : cases) EXPECT_EQ(SettingsFilePlaces(c.programDirectory, false), c.files) << c.programDirectory;
}

TEST(SettingsFilePlaces, TheTestsRunFromTheBuildTree) {
    EXPECT_TRUE(RunFromBuildTree()) << ProgramDirectory();
    EXPECT_EQ(SettingsFilePlaces(ProgramDirectory(), RunFromBuildTree()).front(), ProgramDirectory() + "/vosk.conf");
}

}  // namespace
}  // namespace vosk
