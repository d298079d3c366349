#pragma once
// A kept recording's input (decodeInPlace) read from its bytes as a playback asks for it.
#include <memory>

#include "machine/playback.h"
#include "recording/recording.h"

namespace korvald {

std::unique_ptr<InputSource> readKeptInput(std::shared_ptr<const KeptInput> kept);

}  // namespace korvald
