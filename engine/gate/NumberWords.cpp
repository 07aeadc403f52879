/*
 * Spells the numbers 0 to 999 in English by splitting off the hundreds and leaving the rest to
 * `belowHundred`; others come back as digits.
 */
#include "gate/NumberWords.h"

namespace sp {

namespace {

const char* const kOnes[] = {"zero",    "one",     "two",       "three",    "four",
                             "five",    "six",     "seven",     "eight",    "nine",
                             "ten",     "eleven",  "twelve",    "thirteen", "fourteen",
                             "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
// The first two places only keep the index equal to the tens digit; numbers below 20 come from
// `kOnes`.
const char* const kTens[] = {"",      "",      "twenty",  "thirty", "forty",
                             "fifty", "sixty", "seventy", "eighty", "ninety"};

std::string belowHundred(int n) {
    if (n < 20) {
        return kOnes[n];
    }
    std::string words = kTens[n / 10];
    if (n % 10 != 0) {
        words += std::string("-") + kOnes[n % 10];
    }
    return words;
}

} // namespace

std::string numberInWords(int number) {
    if (number < 0 || number > 999) {
        return std::to_string(number);
    }
    if (number < 100) {
        return belowHundred(number);
    }
    std::string words = std::string(kOnes[number / 100]) + " hundred";
    // 342 gives "three hundred and forty-two"; 300 skips this, or it would end in "and zero".
    if (number % 100 != 0) {
        words += " and " + belowHundred(number % 100);
    }
    return words;
}

} // namespace sp
