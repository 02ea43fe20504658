/*
 * Joins a sound kind's folder to the result of PathFileName.
 */
#include "sound/SoundPlayers.h"

#include "resource/ResourceFolders.h"

std::string SoundFilePath(uint32_t kindBit, const std::string& name) {
    return ResourceFolders::GetPath(kindBit) + PathFileName(name);
}
