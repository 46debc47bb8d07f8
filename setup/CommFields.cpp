#include "setup/CommFields.h"

#include <array>
#include <cstddef>
#include <string>

#include "setup/CommChecks.h"

namespace vosk {

namespace {

constexpr int CommHelpTopic = 111;

// The six fields of one port, in the editor's order.
struct CommPortRules {
    FieldRule enabled, setupText, useDtr, useCts, inBufferSize, outBufferSize;
};

// COM1 to COM4 in file order (ports[0] is COM1).
// clang-format off
constexpr std::array<CommPortRules, CommPortCount> CommRules{{
    {{" Enbable COM1 ", "Y"}, {" Com1 Setup ", "XXXX", 0, 4}, {" Use DTR-COM1 ", "Y"}, {" Use CTS-COM1 ", "Y"},
     {" In. Buffer-COM1 ", "99999", 0, CommBufferLimit}, {" Out. Buffer-COM1 ", "99999", 0, CommBufferLimit}},
    {{" Enbable COM2 ", "Y"}, {" Com2 Setup ", "XXXX", 0, 4}, {" Use DTR-COM2 ", "Y"}, {" Use CTS-COM2 ", "Y"},
     {" In. Buffer-COM2 ", "99999", 0, CommBufferLimit}, {" Out. Buffer-COM2 ", "99999", 0, CommBufferLimit}},
    {{" Enbable COM3 ", "Y"}, {" Com3 Setup ", "XXXX", 0, 4}, {" Use DTR-COM3 ", "Y"}, {" Use CTS-COM3 ", "Y"},
     {" In. Buffer-COM3 ", "99999", 0, CommBufferLimit}, {" Out. Buffer-COM3 ", "99999", 0, CommBufferLimit}},
    {{" Enbable COM4 ", "Y"}, {" Com4 Setup ", "XXXX", 0, 4}, {" Use DTR-COM4 ", "Y"}, {" Use CTS-COM4 ", "Y"},
     {" In. Buffer-COM4 ", "99999", 0, CommBufferLimit}, {" Out. Buffer-COM4 ", "99999", 0, CommBufferLimit}},
}};
// clang-format on

// Where one port's block stands and how its fields are padded. The screen
// puts COM1 top left, COM3 top right, COM2 bottom left, COM4 bottom right.
struct PortBlock {
    int tabPlace;  // the block's place in the Tab order
    int top;       // row of the block's first field
    int fieldCol;
    // Pads of the enable, setup text, DTR and CTS fields as the layout has
    // them (the right-hand blocks pad the first three with zeros).
    std::array<char, 4> pads;
};

// COM1 to COM4, in file order.
// clang-format off
constexpr std::array<PortBlock, CommPortCount> Blocks = {{
    {0, 8, 24, {' ', ' ', ' ', ' '}},   // COM1
    {2, 15, 24, {' ', ' ', ' ', ' '}},  // COM2
    {1, 8, 54, {'0', '0', '0', ' '}},   // COM3
    {3, 15, 54, {'0', '0', '0', ' '}},  // COM4
}};
// clang-format on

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

std::vector<CommField> Build() {
    std::vector<CommField> table;
    for (std::size_t p = 0; p < CommPortCount; ++p) {
        const CommPortRules& rules = CommRules[p];
        const PortBlock& b = Blocks[p];
        const std::string com = "COM" + std::to_string(p + 1);
        struct Row {
            const FieldRule& rule;
            ValueKind kind;
            FieldAccess<CommRecord> access;
            bool numeric;
            char pad;
            bool pushes;
            std::string help;
        };
        // clang-format off
        const Row rows[FieldsPerPort] = {
            {rules.enabled, ValueKind::YesNo, PortAccess(p, &CommPort::enabled, &CommPort::setEnabled), false,
             b.pads[0], false, " Y = Enable the " + com + " port,  N = disable it "},
            {rules.setupText, ValueKind::Text, SetupTextAccess(p), false, b.pads[1], true,
             " 4 Numbers used to setup " + com + " ( see user manual )  "},
            {rules.useDtr, ValueKind::YesNo, PortAccess(p, &CommPort::useDtr, &CommPort::setUseDtr), false,
             b.pads[2], false, " Use DTR handshake on " + com + " "},
            {rules.useCts, ValueKind::YesNo, PortAccess(p, &CommPort::useCts, &CommPort::setUseCts), false,
             b.pads[3], false, " Use CTS handshake on " + com + " "},
            {rules.inBufferSize, ValueKind::Number,
             PortAccess(p, &CommPort::inBufferSize, &CommPort::setInBufferSize), true, '0', false,
             " Size in bytes of the input buffer for " + com + " "},
            {rules.outBufferSize, ValueKind::Number,
             PortAccess(p, &CommPort::outBufferSize, &CommPort::setOutBufferSize), true, '0', false,
             " Size in bytes of the output buffer for " + com + " "},
        };
        // clang-format on
        for (int k = 0; k < FieldsPerPort; ++k) {
            const Row& row = rows[k];
            CommField& f = table.emplace_back();
            f.name = row.rule.name();
            f.rule = row.rule;
            f.kind = row.kind;
            f.access = row.access;
            // Each prompt ends two columns before its field.
            const int promptLength = static_cast<int>(std::string(row.rule.prompt).size());
            f.place = {1, b.top + k, b.fieldCol - 1 - promptLength, b.top + k, b.fieldCol};
            f.options.numeric = row.numeric;
            f.options.pad = row.pad;
            f.options.insertPushes = row.pushes;
            f.options.insertStart = InsertStart::Keep;
            f.options.required = false;
            f.help = row.help;
            f.topic = CommHelpTopic;
            f.tab = b.tabPlace * FieldsPerPort + k;
            // The recorder's buffers: the save check adds them up.
            f.saveChecked = row.kind == ValueKind::Number;
        }
    }
    return table;
}

}  // namespace

const std::vector<CommField>& CommFieldTable() {
    static const std::vector<CommField> table = Build();
    return table;
}

}  // namespace vosk
