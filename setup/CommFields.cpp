#include "setup/CommFields.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "setup/CommChecks.h"

namespace vosk {

namespace {

constexpr int CommHelpTopic = 111;

// The prompts of one port's six fields, as the screen spells them.
struct PortPrompts {
    const char* enabled;
    const char* setupText;
    const char* useDtr;
    const char* useCts;
    const char* inBuffer;
    const char* outBuffer;
};

// Where one port's block stands and how its fields are padded. The screen
// puts COM1 top left, COM3 top right, COM2 bottom left, COM4 bottom right.
struct PortBlock {
    PortPrompts prompts;
    int tabPlace;  // the block's place in the Tab order
    int top;       // row of the block's first field
    int fieldCol;
    // Pads of the enable, setup text, DTR and CTS fields as the layout has
    // them (the right-hand blocks pad the first three with zeros).
    std::array<char, 4> pads;
};

// COM1 to COM4, in file order (ports[0] is COM1).
constexpr std::array<PortBlock, CommPortCount> Blocks = {{
    {.prompts = {.enabled = " Enbable COM1 ",
                 .setupText = " Com1 Setup ",
                 .useDtr = " Use DTR-COM1 ",
                 .useCts = " Use CTS-COM1 ",
                 .inBuffer = " In. Buffer-COM1 ",
                 .outBuffer = " Out. Buffer-COM1 "},
     .tabPlace = 0,
     .top = 8,
     .fieldCol = 24,
     .pads = {' ', ' ', ' ', ' '}},
    {.prompts = {.enabled = " Enbable COM2 ",
                 .setupText = " Com2 Setup ",
                 .useDtr = " Use DTR-COM2 ",
                 .useCts = " Use CTS-COM2 ",
                 .inBuffer = " In. Buffer-COM2 ",
                 .outBuffer = " Out. Buffer-COM2 "},
     .tabPlace = 2,
     .top = 15,
     .fieldCol = 24,
     .pads = {' ', ' ', ' ', ' '}},
    {.prompts = {.enabled = " Enbable COM3 ",
                 .setupText = " Com3 Setup ",
                 .useDtr = " Use DTR-COM3 ",
                 .useCts = " Use CTS-COM3 ",
                 .inBuffer = " In. Buffer-COM3 ",
                 .outBuffer = " Out. Buffer-COM3 "},
     .tabPlace = 1,
     .top = 8,
     .fieldCol = 54,
     .pads = {'0', '0', '0', ' '}},
    {.prompts = {.enabled = " Enbable COM4 ",
                 .setupText = " Com4 Setup ",
                 .useDtr = " Use DTR-COM4 ",
                 .useCts = " Use CTS-COM4 ",
                 .inBuffer = " In. Buffer-COM4 ",
                 .outBuffer = " Out. Buffer-COM4 "},
     .tabPlace = 3,
     .top = 15,
     .fieldCol = 54,
     .pads = {'0', '0', '0', ' '}},
}};

constexpr int FieldsPerPort = 6;

template <class T>
FieldAccess<CommRecord> PortAccess(std::size_t port, T (CommPort::*get)() const, void (CommPort::*set)(T)) {
    return Accessor<CommRecord, T>{[port, get](const CommRecord& r, std::size_t) { return (r.ports[port].*get)(); },
                                   [port, set](CommRecord& r, std::size_t, T v) { (r.ports[port].*set)(v); }};
}

FieldAccess<CommRecord> SetupTextAccess(std::size_t port) {
    return Accessor<CommRecord, std::string>{
        [port](const CommRecord& r, std::size_t) { return r.ports[port].setupText(); },
        [port](CommRecord& r, std::size_t, std::string v) { r.ports[port].setSetupText(v); }};
}

// The six rows of one port: its fields one below the other from the block's
// top, each prompt ending two columns before its field; its printed line,
// the port's number, in the order of the fields.
void AddPort(std::vector<CommField>& table, std::size_t p) {
    const PortBlock& b = Blocks[p];
    const std::string com = "COM" + std::to_string(p + 1);
    const int line = static_cast<int>(p) + 1;
    const auto place = [&b](int k, std::string_view prompt) {
        return ScreenPlace{.page = 1,
                           .promptRow = b.top + k,
                           .promptCol = b.fieldCol - 1 - static_cast<int>(prompt.size()),
                           .fieldRow = b.top + k,
                           .fieldCol = b.fieldCol};
    };
    const auto tab = [&b](int k) { return b.tabPlace * FieldsPerPort + k; };
    const PortPrompts& say = b.prompts;
    std::vector<CommField> rows = {
        {.rule = {.prompt = say.enabled, .picture = "Y"},
         .kind = ValueKind::YesNo,
         .access = PortAccess(p, &CommPort::enabled, &CommPort::setEnabled),
         .place = place(0, say.enabled),
         .options = {.pad = b.pads[0]},
         .help = " Y = Enable the " + com + " port,  N = disable it ",
         .tab = tab(0),
         .list = {.line = line, .slot = 0, .label = com + "  Enabled  "}},
        {.rule = {.prompt = say.setupText, .picture = "XXXX", .highest = CommSetupTextMax},
         .kind = ValueKind::Text,
         .access = SetupTextAccess(p),
         .place = place(1, say.setupText),
         .options = {.pad = b.pads[1], .insertPushes = true},
         .help = " 4 Numbers used to setup " + com + " ( see user manual )  ",
         .tab = tab(1),
         .list = {.line = line, .slot = 1, .label = "  Setup ", .width = 4, .leftAligned = true}},
        {.rule = {.prompt = say.useDtr, .picture = "Y"},
         .kind = ValueKind::YesNo,
         .access = PortAccess(p, &CommPort::useDtr, &CommPort::setUseDtr),
         .place = place(2, say.useDtr),
         .options = {.pad = b.pads[2]},
         .help = " Use DTR handshake on " + com + " ",
         .tab = tab(2),
         .list = {.line = line, .slot = 2, .label = "  DTR "}},
        {.rule = {.prompt = say.useCts, .picture = "Y"},
         .kind = ValueKind::YesNo,
         .access = PortAccess(p, &CommPort::useCts, &CommPort::setUseCts),
         .place = place(3, say.useCts),
         .options = {.pad = b.pads[3]},
         .help = " Use CTS handshake on " + com + " ",
         .tab = tab(3),
         .list = {.line = line, .slot = 3, .label = "  CTS "}},
        // The recorder's buffers: the save check adds them up.
        {.rule = {.prompt = say.inBuffer, .picture = "99999", .highest = CommBufferLimit},
         .kind = ValueKind::Number,
         .access = PortAccess(p, &CommPort::inBufferSize, &CommPort::setInBufferSize),
         .place = place(4, say.inBuffer),
         .options = {.pad = '0', .numeric = true},
         .help = " Size in bytes of the input buffer for " + com + " ",
         .tab = tab(4),
         .list = {.line = line, .slot = 4, .label = "  In buffer ", .width = 5},
         .saveChecked = true},
        {.rule = {.prompt = say.outBuffer, .picture = "99999", .highest = CommBufferLimit},
         .kind = ValueKind::Number,
         .access = PortAccess(p, &CommPort::outBufferSize, &CommPort::setOutBufferSize),
         .place = place(5, say.outBuffer),
         .options = {.pad = '0', .numeric = true},
         .help = " Size in bytes of the output buffer for " + com + " ",
         .tab = tab(5),
         .list = {.line = line, .slot = 5, .label = "  Out buffer ", .width = 5},
         .saveChecked = true},
    };
    for (CommField& row : CompleteRows(std::move(rows), CommHelpTopic)) table.push_back(std::move(row));
}

std::vector<CommField> Build() {
    std::vector<CommField> table;
    for (std::size_t p = 0; p < CommPortCount; ++p) AddPort(table, p);
    return table;
}

}  // namespace

const std::vector<CommField>& CommFieldTable() {
    static const std::vector<CommField> table = Build();
    return table;
}

}  // namespace vosk
