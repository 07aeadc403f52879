#pragma once

#include <string>

namespace sp {

/// `number` (0 to 999) in English words: "three hundred and forty-two".
std::string numberInWords(int number);

} // namespace sp
