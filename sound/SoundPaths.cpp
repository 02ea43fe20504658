#include "sound/SoundPlayers.h"

std::string SoundFilePath(uint32_t kindBit, const std::string& name) {
    size_t cut = name.find_last_of("\\/");
    return cut == std::string::npos ? name : name.substr(cut + 1);
}
