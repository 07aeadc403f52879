#pragma once

#include <string>

namespace sp {

class Scene;

/// The nodes of `scene` as a JSON array, parents before children, children in drawing order.
std::string dumpNodes(const Scene& scene);

} // namespace sp
