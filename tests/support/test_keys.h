#pragma once
// What tests in every folder share to drive the game by its keys.
#include <string>

#include "machine/pc_keys.h"

namespace korvald::test_support {

// The Up arrow: a key the game reads everywhere and acts on nowhere.
inline const std::string kUp = extendedKey(scan::kUp);

// Thrown from a key read to stop the program where a test wants to look.
struct Stop {};

}  // namespace korvald::test_support
