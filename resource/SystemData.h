#pragma once
// SystemData: the record of settings and progress kept across games, stored
// raw as "Config.dat" in the save folder (62,082 bytes, no header). Every
// field is a byte or a byte array, so the record has no padding and its
// memory image is the file image; the offsets are checked below.

#include <cstddef>
#include <cstdint>

struct SystemData {
    uint8_t fullScreen;            // 0x0000  nonzero = full screen
    uint8_t textSpeed;             // 0x0001  0..100
    uint8_t skipUnread;            // 0x0002  1 = skipping passes unread messages too
    uint8_t reserved03;            // 0x0003
    uint8_t bgmVolume;             // 0x0004  percent
    uint8_t seVolume;              // 0x0005  percent
    uint8_t muteVoiceGroup2;       // 0x0006
    uint8_t muteVoiceGroup1;       // 0x0007
    uint8_t voiceVolumes[27];      // 0x0008  percent per speaker prefix
    uint8_t otherVoiceVolume;      // 0x0023
    uint8_t clearFlag;             // 0x0024
    uint8_t skipEffects;           // 0x0025
    uint8_t reserved26;            // 0x0026
    uint8_t skipAnimations;        // 0x0027
    uint8_t bgmOff;                // 0x0028
    uint8_t seOff;                 // 0x0029
    uint8_t voiceOff;              // 0x002A
    uint8_t cursorWarp;            // 0x002B
    uint8_t autoSpeed;             // 0x002C  0..100
    uint8_t autoMode;              // 0x002D
    uint8_t rightClickAction;      // 0x002E  0 system menu, 1 hide window, 2 notebook
    uint8_t stopVoiceOnAdvance;    // 0x002F
    uint8_t windowTransparency;    // 0x0030  percent
    uint8_t lastFilePage;          // 0x0031  0..5
    uint8_t reserved32;            // 0x0032
    uint8_t cgGalleryPage;         // 0x0033
    uint8_t choiceTakenFlags[400]; // 0x0034  index 4 * set + choice - 1
    uint8_t replayUnlockFlags[20]; // 0x01C4  index scene - 1
    uint8_t endingFlags[10];       // 0x01D8
    uint8_t cgSeenFlags[1100];     // 0x01E2  index row * 10 + variant
    uint8_t readFlags[60000];      // 0x062E  index message id
    uint8_t scriptListMarks[500];  // 0xF08E

    // Every field to its default. The record only holds the settings; the
    // frame pushes them into the players and the engine after a load.
    void SetDefaults();
    // Defaults, then the bytes of "Config.dat" over the record from its start
    // (a short file leaves the rest at the defaults); a missing file keeps
    // the defaults.
    void Load();
    // Defaults, then size bytes (at most the record's) over the record from
    // its start: what Load does with the bytes of the file.
    void LoadBytes(const uint8_t* bytes, size_t size);
    // Writes the whole record to "Config.dat": to a temporary file in the
    // save folder first, renamed over the old file. Returns before the disk
    // is touched: the write runs in the background (platform/BackgroundWrite),
    // and Load, any open of the file and the program's end wait for it. A
    // missing or unwritable save folder skips the save silently.
    void Save();
};

inline constexpr size_t kSystemDataSize = 62082;
static_assert(sizeof(SystemData) == kSystemDataSize);
static_assert(offsetof(SystemData, voiceVolumes) == 0x0008);
static_assert(offsetof(SystemData, otherVoiceVolume) == 0x0023);
static_assert(offsetof(SystemData, autoSpeed) == 0x002C);
static_assert(offsetof(SystemData, windowTransparency) == 0x0030);
static_assert(offsetof(SystemData, cgGalleryPage) == 0x0033);
static_assert(offsetof(SystemData, choiceTakenFlags) == 0x0034);
static_assert(offsetof(SystemData, replayUnlockFlags) == 0x01C4);
static_assert(offsetof(SystemData, endingFlags) == 0x01D8);
static_assert(offsetof(SystemData, cgSeenFlags) == 0x01E2);
static_assert(offsetof(SystemData, readFlags) == 0x062E);
static_assert(offsetof(SystemData, scriptListMarks) == 0xF08E);

// Removes the temporary files that a write of "Config.dat" or of a save file
// ("savefileNN.sav") left in the save folder when the process died before
// its rename, as the runtime starts; other files there are kept.
void RemoveStaleSaveTemporaries();

// The one record, for the life of the process.
extern SystemData gSystemData;
