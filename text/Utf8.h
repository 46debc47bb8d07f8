// Well-formed UTF-8, as the messages, the JSON writers and the CSV cells
// judge it: one place that says which bytes make a character.
#pragma once

#include <cstddef>
#include <string_view>

namespace vosk {

// The length of the well-formed UTF-8 sequence at text[i] (1 for ASCII), 0
// when there is none (a stray byte, an overlong form, a surrogate, a code
// point past U+10FFFF) and 0 as well when the text ends inside it.
std::size_t Utf8Length(std::string_view text, std::size_t i);

}  // namespace vosk
