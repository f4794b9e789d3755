#pragma once

namespace vantrell::crypto {

// Initialises libsodium once per process; throws std::runtime_error when it cannot.
// Every routine that calls into libsodium calls this first.
void ensure_sodium();

}  // namespace vantrell::crypto
