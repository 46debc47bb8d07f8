#include <gtest/gtest.h>

#include "screen/MemoryDevice.h"
#include "screen/Screen.h"
#include "setup/CommChecks.h"
#include "setup/SetupChecks.h"
#include "windows/RefusalWindow.h"

namespace vosk {
namespace {

TEST(SetupCheck, RefusesARecordWithBothCdrAndAcdOff) {
    struct Case {
        bool cdr, acd, refused;
    } cases[] = {{true, true, false}, {true, false, false}, {false, true, false}, {false, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cdr) + "/" + std::to_string(c.acd));
        SetupRecord r = newSetup("a", "b");
        r.setCdrEnabled(c.cdr);
        r.setAcdEnabled(c.acd);
        EXPECT_EQ(checkSetupBeforeSave(r).has_value(), c.refused);
    }
    SetupRecord r;
    r.bytes[46] = 2;  // an odd true from the file counts as on
    EXPECT_FALSE(checkSetupBeforeSave(r).has_value());
}

TEST(SetupCheck, TheRefusalWindowIsWhiteOnRedWithItsTwoLines) {
    SetupRecord r;  // all zero: both off
    auto w = checkSetupBeforeSave(r);
    ASSERT_TRUE(w.has_value());
    EXPECT_EQ((std::array{w->left, w->top, w->right, w->bottom}), (std::array{20, 12, 60, 15}));
    EXPECT_EQ((std::array{w->frameFg, w->frameBg, w->textFg, w->textBg}), (std::array{15, 4, 15, 4}));
    EXPECT_EQ(w->header, "ERROR");
    ASSERT_EQ(w->lines.size(), 2u);
    EXPECT_EQ(w->lines[0].col, 22);
    EXPECT_EQ(w->lines[0].row, 13);
    EXPECT_EQ(w->lines[0].text, "Both ACD and CDR may NOT be Disabled");
    EXPECT_EQ(w->lines[1].col, 22);
    EXPECT_EQ(w->lines[1].row, 14);
    EXPECT_EQ(w->lines[1].text, "Record not saved ");
}

CommRecord WithBuffers(std::uint16_t in1, std::uint16_t out1, std::uint16_t each = 0) {
    CommRecord r = newComm();
    for (CommPort& p : r.ports) {
        p.setInBufferSize(each);
        p.setOutBufferSize(each);
    }
    r.ports[0].setInBufferSize(in1);
    r.ports[0].setOutBufferSize(out1);
    return r;
}

TEST(CommCheck, AcceptsUpTo15000AndNamesTheFullTotalAbove) {
    struct Case {
        CommRecord record;
        const char* firstLine;  // empty: accepted
    } cases[] = {
        {WithBuffers(10000, 5000), ""},
        {WithBuffers(0, 0), ""},
        {WithBuffers(10000, 5001), "You have requested 15001 total bytes of buffer space"},
        {WithBuffers(15000, 15000, 15000), "You have requested 120000 total bytes of buffer space"},
        {WithBuffers(65535, 65535, 65535), "You have requested 524280 total bytes of buffer space"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstLine);
        auto w = checkCommBeforeSave(c.record);
        if (std::string(c.firstLine).empty()) {
            EXPECT_FALSE(w.has_value());
            continue;
        }
        ASSERT_TRUE(w.has_value());
        ASSERT_EQ(w->lines.size(), 3u);
        EXPECT_EQ(w->lines[0].text, c.firstLine);
    }
}

TEST(CommCheck, TheRefusalWindowIsBlackOnRedWithThreeLines) {
    CommRecord r = newComm();
    r.ports[3].setOutBufferSize(5001);  // with COM1's 10000: 15001
    auto w = checkCommBeforeSave(r);
    ASSERT_TRUE(w.has_value());
    EXPECT_EQ((std::array{w->left, w->top, w->right, w->bottom}), (std::array{20, 12, 75, 16}));
    EXPECT_EQ((std::array{w->frameFg, w->frameBg, w->textFg, w->textBg}), (std::array{7, 4, 0, 4}));
    EXPECT_EQ(w->header, "ERROR");
    ASSERT_EQ(w->lines.size(), 3u);
    const char* texts[] = {"You have requested 15001 total bytes of buffer space",
                           "     This total must be 15000 bytes or less ", "               Record not saved "};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(w->lines[i].col, 22);
        EXPECT_EQ(w->lines[i].row, 13 + i);
        EXPECT_EQ(w->lines[i].text, texts[i]);
    }
}

TEST(RefusalWindowShow, DrawsTheLinesWaitsForAKeyAndGivesTheScreenBack) {
    MemoryDevice device;
    Screen screen(device);
    screen.fillRect(1, 1, 80, 25, 176, MakeAttr(15, 0));
    const CellGrid before = screen.cells();
    device.type(Key::Enter);
    RefusalWindow w = *checkCommBeforeSave(WithBuffers(10000, 5001));
    ShowRefusalWindow(screen, w);
    // The last picture handed to the device was the one the key was waited on.
    EXPECT_EQ(device.text(13, 22, 52), "You have requested 15001 total bytes of buffer space");
    EXPECT_EQ(device.text(14, 22, 44), "     This total must be 15000 bytes or less ");
    EXPECT_EQ(device.text(15, 22, 32), "               Record not saved ");
    EXPECT_EQ(device.attr(22, 13), MakeAttr(0, 4));
    EXPECT_EQ(device.attr(20, 12), MakeAttr(7, 4));  // frame corner
    EXPECT_NE(device.text(12).find("ERROR"), std::string::npos);
    EXPECT_EQ(device.pending(), 0u);
    EXPECT_EQ(screen.windowCount(), 0);
    EXPECT_EQ(screen.cells(), before);
}

}  // namespace
}  // namespace vosk
