#pragma once

#include <algorithm>
#include <limits>

namespace sugarplum {

/// `balance` + `amount`, stopped at the int range instead of wrapping: a balance at the limit
/// (or a pending credit edited by hand) must never turn into a debt.
inline int addCoins(int balance, int amount) {
    const long long sum = static_cast<long long>(balance) + amount;
    return static_cast<int>(std::clamp<long long>(sum, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
}

} // namespace sugarplum
