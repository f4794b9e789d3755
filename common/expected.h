#pragma once

#include <tl/expected.hpp>

namespace nonstd {
using tl::expected;
using tl::make_unexpected;
using tl::unexpected;
}  // namespace nonstd
