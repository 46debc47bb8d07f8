// The one screen frame every record editor of voskutil runs in: the
// patterned background, the "Status" window with the ticking clock, the
// editor window with its title rule, an entry screen with the field help band
// on row 23, the action bar on rows 24 and 25, and the fixed order of
// start-up, command loop and shut-down. An editor supplies only its values
// (EditorFrameSettings) and never draws the frame itself.
//
// Two ways in: RunEditorFrame runs the whole View/Edit/List/Quit editor of a
// single record from its hooks (EditorHooks); an editor with a command loop
// of its own (the rate tables) holds an EditorFrame for the length of its run
// and asks it for each step of the frame.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "help/HelpFile.h"
#include "help/HelpViewer.h"
#include "printing/ListPrinter.h"
#include "screen/EntryScreen.h"
#include "screen/Keys.h"
#include "windows/ActionBar.h"
#include "windows/FramedWindow.h"
#include "windows/Notice.h"
#include "windows/UtilityContext.h"

namespace vosk {

class StatusClock;

// The title all four editors show in their title rule.
inline constexpr const char* EditorTitle = "SYSTEM SET UP FILE";

// The two key legends written on rows 24 and 25 while a setup or comm record
// is edited, exactly 80 characters each.
std::string EditLegendTop();
std::string EditLegendBottom();

// An editor's values; the defaults are those of the setup and comm editors.
struct EditorFrameSettings {
    std::string title = EditorTitle;
    int left = 2, top = 6, right = 76, bottom = 23;  // editor window corners
    ProgramWindowSettings windows = EditorWindows;   // explosion and delay base
    bool statusWindow = true;                        // the "Status" window, and the clock ticks while fields wait
    bool legends = true;                             // the key legends while editing
    HelpWindowPlace helpPlace = SetupHelpWindow;
    HelpColours helpColours = SetupHelpColours;
    std::vector<std::string> helpLines;  // line n+1 for field n; beyond: a blank band
    std::string listHeader;
    // Where "Saved sup.dat" and "Sent to ..." appear: row 5, free between the
    // status window and the editor window.
    NoticePlace notice{.col = 2, .row = 5, .width = 75, .attr = MakeAttr(Colour::White, Colour::Blue)};
    ActionBar bar = EditorActionBar();  // View, Edit, List, Quit by their letters
};

struct EditorHooks {
    std::function<void()> load;                     // on entry and on leaving
    std::function<void(EntryScreen&)> buildFields;  // adds the editor's fields
    std::function<void(Screen&)> acceptEdit;        // check and save after an accepted Edit
    std::function<void(EntryScreen&)> afterEdit;    // after every Edit, however it ended
    std::function<void(ListPrinter&)> listBody;     // the printed list's body lines
};

// Runs an editor from its start to its shut-down (Quit, or Esc on the bar).
// A list handed over whole leaves a notice of where it went.
// The help file that will not open ends the program with exit code 1.
void RunEditorFrame(UtilityContext& ctx, const EditorFrameSettings& settings, const EditorHooks& hooks);

// One editor's run of the frame. Making it draws the background, the
// "Status" window (when the settings have one) and the editor window with its
// title rule; close() is the shut-down. The settings must outlive the frame.
// Without a "Status" window nothing ticks: the key reader blocks on the
// terminal until a key comes.
class EditorFrame {
public:
    EditorFrame(UtilityContext& ctx, const EditorFrameSettings& settings);
    EditorFrame(const EditorFrame&) = delete;
    EditorFrame& operator=(const EditorFrame&) = delete;

    Screen& screen() const { return ctx_.screen; }
    const EditorFrameSettings& settings() const { return settings_; }

    // Gives an entry screen the frame's routines and the entry colours:
    // refused keys beep, the key reader, F1 help, and before each field the
    // help band with line n+1 of helpLines (nullopt: no pre-edit routine, and
    // row 23 is left alone).
    void prepare(EntryScreen& entry, std::optional<std::vector<std::string>> helpLines);
    // Opens V.HLP with a fresh viewer at the editor's help place and colours
    // (its history empty, its key reader the frame's); a failure ends the
    // program.
    void openHelp();
    // The viewer of the open help file, for F1.
    HelpViewer& helpViewer() { return viewer_; }
    // The editor's key reader (ReadEditorKey with the frame's clock, if any).
    KeyWord readKey();
    // Row 23 back to the background pattern across all 80 columns.
    void clearHelpBand();
    // Closes the editor window and opens it again, empty, at the same
    // corners: the title rule is not drawn again. Every cell outside the
    // window (the action bar and its description below it) stays as it is.
    void reopenWindow();
    // Shut-down: the editor and "Status" windows closed, the help file
    // closed, the clock back home, the cursor at column 1, row 25.
    void close();

private:
    UtilityContext& ctx_;
    const EditorFrameSettings& settings_;
    StatusClock* clock_;
    HelpFile help_;
    HelpViewer viewer_;
};

// The entry screens' pre-edit routine: the help band of columns 5 to 74 on
// row 23 in light grey on cyan, with text n+1 of the table centred on it in
// black on cyan; a field beyond the table leaves the band blank.
void ShowFieldHelpLine(Screen& screen, const std::vector<std::string>& helpLines, int field);

// The editors' key reader: while no key is waiting it ticks the clock (when
// one is given, sleeping on the input until the next whole second in
// between, so the new time goes out once a second) or, with no clock (the
// rate editors), sleeps until a key comes, waking for nothing else; F9 comes
// back as Ctrl-Enter, which the entry screens also take as done.
KeyWord ReadEditorKey(Screen& screen, StatusClock* clock);

// The entry screens' F1 routine: the field's help topic, when it is not 0.
void ShowFieldTopic(Screen& screen, const HelpFile& help, HelpViewer& viewer, int helpIndex);

// Opens the help file for an editor; when it will not open, writes the
// failure line at the cursor and ends the program with exit code 1, the line
// repeated after the terminal is restored.
void OpenHelpOrExit(Screen& screen, HelpFile& help, std::string_view name);

}  // namespace vosk
