#pragma once
// The unit of work every queue runs.

#include <functional>

namespace dispatch {

using Block = std::function<void()>;

} // namespace dispatch
