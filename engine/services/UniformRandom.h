#pragma once

#include <cstdint>
#include <random>

namespace sp {

/// The platforms' random source: the same seed gives the same numbers on every machine.
class UniformRandom {
public:
    explicit UniformRandom(std::uint32_t seed) : m_engine(seed) {}
    /// Uniform in [0, 2^31 - 1].
    int next() { return static_cast<int>(m_engine() & 0x7fffffffu); }

private:
    std::mt19937 m_engine;
};

} // namespace sp
