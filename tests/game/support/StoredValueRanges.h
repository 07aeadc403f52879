#pragma once

#include <string>

namespace sptest {

/// Whether the game may keep `value` of `type` ("int", "float", "bool") under `key`: empty when
/// it may, or when the key is not in the table; otherwise what is wrong. One table serves every
/// scene: a scene that adds keys adds their ranges there.
std::string checkStoredValue(const std::string& key, const std::string& type, double value);

} // namespace sptest
