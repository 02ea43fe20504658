#pragma once
// The restore fuzz target's one input, for the test that restores its seeds
// on the same game folder.
#include <cstddef>
#include <cstdint>
#include <string>

namespace restorefuzz {

// Restores the input as the target does (a whole record as it is, a shorter
// input as a change of the target's base record), then runs and paints the
// frames after the load. False, with the restore's reason in `refusal`,
// when the record is refused.
bool RunInput(const uint8_t* data, size_t size, std::string& refusal);

}  // namespace restorefuzz
