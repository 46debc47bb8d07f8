// A text written into a CSV cell comes back as it went out, and a spreadsheet
// runs none of them as a formula.
#include <gtest/gtest.h>

#include <string>

#include "text/SpreadsheetCells.h"

namespace vosk {
namespace {

TEST(SpreadsheetCells, AFormulaIsGuardedAndEveryTextComesBack) {
    const struct {
        std::string text, cell;
    } cases[] = {
        {"=SUM(A1:A3)", "'=SUM(A1:A3)"},
        {"+44 20", "'+44 20"},
        {"-x", "'-x"},
        {"@home", "'@home"},
        {"\tTab", "'\tTab"},
        {"\rCR", "'\rCR"},
        {"-5", "-5"},  // a number, as a spreadsheet reads it
        {"-0.25", "-0.25"},
        {"+5", "'+5"},    // not a number we write
        {"'=x", "''=x"},  // a guard of its own, kept behind ours
        {"''@a", "'''@a"},
        {"'abc", "'abc"},  // a quote before plain text needs none
        {"'", "'"},
        {"", ""},
        {"Day rate", "Day rate"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormulaGuarded(c.text), c.cell);
        EXPECT_EQ(FormulaUnguarded(c.cell), c.text);
        // What the cell holds after its guard is no formula.
        const std::string cell = FormulaGuarded(c.text);
        EXPECT_TRUE(!LooksLikeFormula(cell) || cell.empty());
    }
    // A quote typed before plain text is the text's own.
    EXPECT_EQ(FormulaUnguarded("'007"), "'007");
}

TEST(SpreadsheetCells, AFieldIsQuotedOnlyWhenItMustBe) {
    const struct {
        std::string content, field;
    } cases[] = {
        {"plain", "plain"},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"cr\r", "\"cr\r\""},
        {" lead", "\" lead\""},
        {"trail ", "\"trail \""},
        {"in side", "in side"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(CsvField(c.content), c.field) << c.content;
}

}  // namespace
}  // namespace vosk
