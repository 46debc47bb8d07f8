// What an editor lets a user enter in one field: its prompt (blanks as the
// screen shows them), its picture, and the range a number may take. The
// editors build their fields from these rules and vosktool checks the values
// of a loaded text and of a site's files by the same rules, so a range is
// written down once. Amounts (hundredths fields) give their range in
// hundredths: 0 to 999 is 0.00 to 9.99.
#pragma once

#include <string>
#include <string_view>

namespace vosk {

struct FieldRule {
    const char* prompt;
    const char* picture;
    long lowest = 0;
    long highest = 0;

    bool allows(long v) const { return v >= lowest && v <= highest; }
    // The prompt without the blanks around it: " Exchg1 Trap " -> "Exchg1 Trap".
    std::string name() const {
        std::string_view p = prompt;
        while (!p.empty() && p.front() == ' ') p.remove_prefix(1);
        while (!p.empty() && p.back() == ' ') p.remove_suffix(1);
        return std::string(p);
    }
};

}  // namespace vosk
