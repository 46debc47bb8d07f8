#include "setup/SetupFields.h"

namespace vosk {

namespace {

// The help topic every field opens on F1.
constexpr int SetupHelpTopic = 111;
// Fields from this number (0-based) on drop their last character when typed
// into full in insert mode; the earlier ones refuse the key.
constexpr std::size_t FirstPushingField = 21;
// The trace flag's picture class '1' accepts these (a typed one upper-cased).
constexpr const char* TraceFlagLetters = "CNP";

// How a field pads and takes typing.
struct Style {
    bool numeric;
    char pad;
    InsertStart insert;
};
constexpr Style TextInsert{false, ' ', InsertStart::Insert};
constexpr Style ZeroInsert{false, '0', InsertStart::Insert};
constexpr Style Numeric{true, ' ', InsertStart::Overtype};
constexpr Style Plain{false, ' ', InsertStart::Overtype};
constexpr Style NumericZero{true, '0', InsertStart::Overtype};

using S = SetupRecord;
using A = SetupAmounts;
using K = ValueKind;

struct Row {
    FieldRule rule;
    ValueKind kind;
    FieldAccess<S> access;
    int promptRow, promptCol, fieldRow, fieldCol;
    Style style;
    const char* help = "";
    double A::*amount = nullptr;
    bool saveChecked = false;
};

template <class... Args>
FieldAccess<S> On(Args... args) {
    return Access<S>(args...);
}

std::vector<SetupField> Build() {
    // Amounts give their range in hundredths, texts the most characters a
    // user may type. The help lines stand by position as the screen has
    // always shown them: from "Com Port #" on, each field shows the line
    // written for the one before it, and the last four show none.
    // clang-format off
    const Row rows[] = {
        {{" Password ", "XXXXXXXXXX", 0, 10}, K::Password, On(&S::systemPassword, &S::setSystemPassword),
         8, 7, 8, 19, TextInsert, " The System password "},
        {{" Sw.Password ", "XXXXXXXXXX", 0, 10}, K::Password, On(&S::switchPassword, &S::setSwitchPassword),
         8, 30, 8, 44, TextInsert, " The Switch password "},
        {{" Exchg1 Trap ", "999", 111, 999}, K::Number, On(&S::exchange1Trap, &S::setExchange1Trap),
         9, 5, 9, 19, ZeroInsert, " The first 3 digit local NNX used for local 'dial it' numbers "},
        {{" Trap 1 Cst ", "99.99", 0, 9999}, K::Amount, On(&S::exchange1TrapCost, &S::setExchange1TrapCost),
         9, 31, 9, 44, ZeroInsert,
         " The amount to charge per minute for the first 'dial it' NNX ", &A::exchange1TrapCost},
        {{" Exchg2 Trap ", "999", 111, 999}, K::Number, On(&S::exchange2Trap, &S::setExchange2Trap),
         10, 5, 10, 19, ZeroInsert, " The second 3 digit local NNX used for local 'dial it' numbers "},
        {{" Trap 2 Cst ", "99.99", 0, 9999}, K::Amount, On(&S::exchange2TrapCost, &S::setExchange2TrapCost),
         10, 31, 10, 44, ZeroInsert,
         " The amount to charge per minute for the second 'dial it' NNX ", &A::exchange2TrapCost},
        {{" 1-900 CPM ", "#.##", 0, 999}, K::Amount, On(&S::cost900PerMinute, &S::setCost900PerMinute),
         11, 7, 11, 19, Numeric, " The amount per minute to charge for 1-900 numbers ", &A::cost900PerMinute},
        {{" Fed Tax ", ".##", 0, 99}, K::Amount, On(&S::federalTax, &S::setFederalTax),
         12, 9, 12, 19, Numeric, " Federal tax to charge on calls ", &A::federalTax},
        {{" State Tax ", ".99", 0, 99}, K::Amount, On(&S::stateTax, &S::setStateTax),
         12, 32, 12, 44, Numeric, " State tax to charge on calls ", &A::stateTax},
        {{" Local Tax ", ".99", 0, 99}, K::Amount, On(&S::localTax, &S::setLocalTax),
         12, 57, 12, 69, Numeric, " Local tax to charge on calls ", &A::localTax},
        {{" Local Inf ", "9.99", 0, 999}, K::Amount, On(&S::localInfoCharge, &S::setLocalInfoCharge),
         13, 7, 13, 19, Numeric, " Local information charge per call ", &A::localInfoCharge},
        {{" L/D Inf ", "9.99", 0, 999}, K::Amount, On(&S::longDistInfoCharge, &S::setLongDistInfoCharge),
         13, 34, 13, 44, Numeric, " Long Distance information to charge per call ", &A::longDistInfoCharge},
        {{" Operator SC ", "9.99", 0, 999}, K::Amount, On(&S::operatorSurcharge, &S::setOperatorSurcharge),
         13, 55, 13, 69, Numeric, " Operator surcharge for 0 + call ", &A::operatorSurcharge},
        // A whole percentage: the field edits the stored count.
        {{" CBB Mark up ", "99", 0, 99}, K::Number, On(&S::cbbMarkup, &S::setCbbMarkup),
         14, 5, 14, 19, Numeric, "The percent to mark up call that are to be used for client bill back", &A::cbbMarkup},
        {{"Com Port #  ", "9", 1, 4}, K::Number, On(&S::comPort, &S::setComPort),
         14, 31, 14, 44, Numeric, " COM1 setup options "},
        {{" Use Printer ", "Y"}, K::YesNo, On(&S::usePrinter, &S::setUsePrinter),
         15, 5, 15, 19, Plain, " COM2 setup options "},
        {{"  Min. Dur. ", "99", 0, 99}, K::Number, On(&S::minCallTenths, &S::setMinCallTenths),
         15, 31, 15, 44, Numeric, " 'Y' if a printer is installed, 'N' if no printer is installed "},
        {{" Trace Flag ", "1"}, K::Char, On(&S::traceFlag, &S::setTraceFlag),
         15, 56, 15, 69, Numeric, " Tenth of minute minimum duration for a valid call ( 2 = .2 min) "},
        {{" Enb. CDR ", "Y"}, K::YesNo, On(&S::cdrEnabled, &S::setCdrEnabled),
         16, 8, 16, 19, Plain, " Trace Flag - used for maintaince functons only ", nullptr, true},
        {{" Enb. ACD ", "Y"}, K::YesNo, On(&S::acdEnabled, &S::setAcdEnabled),
         16, 33, 16, 44, Plain, " Y to turn on the Call Data Reporting option if included ", nullptr, true},
        {{" Enb. Atv. ", "Y"}, K::YesNo, On(&S::acdActivityCodes, &S::setAcdActivityCodes),
         16, 57, 16, 69, Plain, " Y to turn on the Automatic Call Distributing functions if included "},
        {{" Dis. Code 1 ", "XXXXXXXXXX", 0, 10}, K::Text, On(&S::code1Name, &S::setCode1Name),
         17, 5, 17, 19, Plain, " Y to turn on the ACD activity codes reporting functions in included "},
        {{" Dis. Code 2 ", "XXXXXXXXXX", 0, 10}, K::Text, On(&S::code2Name, &S::setCode2Name),
         17, 30, 17, 44, Plain, " The name of the display 1 code used for the CDR account code "},
        {{" AC Length ", "9", 0, 5}, K::Number, On(&S::accountCodeLength, &S::setAccountCodeLength),
         18, 7, 18, 19, Numeric, " The name of the display 2 code used for the CDR account code "},
        {{" First Length ", "9", 0, 5}, K::Number, On(&S::firstCodeLength, &S::setFirstCodeLength),
         18, 29, 18, 44, Numeric, " The total length of the CDR account code"},
        {{" Use Mes Ser. ", "Y"}, K::YesNo, On(&S::measuredService, &S::setMeasuredService),
         19, 4, 19, 19, Plain, " The length of the display 1 part of the CDR account code "},
        {{"     Use Band ", "9", 0, 5}, K::Number, On(&S::bandType, &S::setBandType),
         19, 29, 19, 44, Plain, " Y to use the ACD login function on systems with ACD option "},
        {{" PBX Access 1 ", "99", 0, 99}, K::Number, On(&S::pbxAccessCodes, &S::setPbxAccessCodes, std::size_t{0}),
         20, 4, 20, 19, NumericZero, " Y if your Bell system uses message rate billing (CDR option)"},
        {{" PBX Access 2 ", "99", 0, 99}, K::Number, On(&S::pbxAccessCodes, &S::setPbxAccessCodes, std::size_t{1}),
         20, 29, 20, 44, NumericZero, " Y to process and store internal calls "},
        {{" PBX Access 3 ", "99", 0, 99}, K::Number, On(&S::pbxAccessCodes, &S::setPbxAccessCodes, std::size_t{2}),
         20, 54, 20, 69, NumericZero, " 0 - 4 Use Band table cost calculations.  0 = not use  "},
        {{" PBX Access 4", "99", 0, 99}, K::Number, On(&S::pbxAccessCodes, &S::setPbxAccessCodes, std::size_t{3}),
         21, 4, 21, 19, NumericZero},
        {{" PBX Access 5 ", "99", 0, 99}, K::Number, On(&S::pbxAccessCodes, &S::setPbxAccessCodes, std::size_t{4}),
         21, 29, 21, 44, NumericZero},
        {{" ACD Retain ", "999", 7, 999}, K::Number, On(&S::acdRetainDays, &S::setAcdRetainDays),
         22, 4, 22, 19, NumericZero},
        {{" CDR Retain ", "999", 7, 999}, K::Number, On(&S::cdrRetainDays, &S::setCdrRetainDays),
         22, 29, 22, 44, NumericZero},
    };
    // clang-format on
    std::vector<SetupField> table;
    for (const Row& row : rows) {
        SetupField& f = table.emplace_back();
        f.name = row.rule.name();
        f.rule = row.rule;
        f.kind = row.kind;
        f.access = row.access;
        f.place = {1, row.promptRow, row.promptCol, row.fieldRow, row.fieldCol};
        f.options.numeric = row.style.numeric;
        f.options.pad = row.style.pad;
        f.options.insertStart = row.style.insert;
        f.options.insertPushes = table.size() - 1 >= FirstPushingField;
        f.options.required = false;
        f.help = row.help;
        f.topic = SetupHelpTopic;
        f.amount = row.amount;
        if (row.kind == K::Char) f.letters = TraceFlagLetters;
        f.saveChecked = row.saveChecked;
    }
    // Not on the entry screen; the printed list names it so.
    SetupField& internal = table.emplace_back();
    internal.rule = FieldRule{"Count Internal", "Y"};
    internal.name = internal.rule.name();
    internal.kind = K::YesNo;
    internal.access = On(&S::countInternal, &S::setCountInternal);
    return table;
}

}  // namespace

const std::vector<SetupField>& SetupFieldTable() {
    static const std::vector<SetupField> table = Build();
    return table;
}

}  // namespace vosk
