// A JSON string is valid JSON whatever bytes its text holds.
#include <gtest/gtest.h>

#include <string>

#include "text/JsonText.h"

namespace vosk {
namespace {

TEST(JsonText, EveryByteGivesValidJson) {
    const struct {
        std::string text, json;
    } cases[] = {
        {"rates.dat", "\"rates.dat\""},
        {"say \"hi\" \\ bye", "\"say \\\"hi\\\" \\\\ bye\""},
        {"a\nb\tc\rd", "\"a\\nb\\tc\\rd\""},
        {std::string("\0\x1b[2J\x7f", 6), "\"\\u0000\\u001b[2J\\u007f\""},
        {"K\xc3\xb8"
         "benhavn \xe2\x82\xac",
         "\"K\xc3\xb8"
         "benhavn \xe2\x82\xac\""},                     // UTF-8 stays as it is
        {"\xff\xfe", "\"\\u00ff\\u00fe\""},             // no UTF-8: code points
        {"\xc3", "\"\\u00c3\""},                        // cut short
        {"\xc0\xaf", "\"\\u00c0\\u00af\""},             // an overlong slash
        {"\xed\xa0\x80", "\"\\u00ed\\u00a0\\u0080\""},  // a surrogate
    };
    for (const auto& c : cases) EXPECT_EQ(JsonString(c.text), c.json) << c.text;
}

}  // namespace
}  // namespace vosk
