#pragma once
// The game mode: the byte of SceneManager that selects the handler of each
// frame. Values 0 to 60; the ones named UnusedN have no handler, and a script
// may also store any value above 60 (a frame in such a mode only paces).

#include <cstdint>

enum class GameMode : uint8_t {
    TitleIntro = 0,
    Title = 1,
    RunScript = 2,
    Message = 3,
    Transition = 4,
    ScreenEffect = 5,
    Backlog = 6,
    Unused7 = 7,
    ExitMenu = 8,
    Settings = 9,
    Save = 10,
    Load = 11,
    Unused12 = 12,
    Unused13 = 13,
    SceneReplay = 14,
    CgGallery = 15,
    MusicRoom = 16,
    Choice = 17,
    TimedWait = 18,
    Eyecatch = 19,
    Unused20 = 20,
    Unused21 = 21,
    Unused22 = 22,
    AutoAdvance = 23,
    OpeningMovie = 24,
    PicturePan = 25,
    PictureSequence = 26,
    StaffRollA = 27,
    Epilogue = 28,
    StaffRollB = 29,
    StaffRollC = 30,
    StaffRollD = 31,
    Trailer = 32,
    SecondTrailer = 33,
    Unused34 = 34,
    ColourFade = 35,
    LogMessage = 36,
    ShowMessageWindow = 37,
    WaitForSprites = 38,
    CrossfadeUnderWindow = 39,
    Hold = 40,
    HideMessageWindow = 41,
    DayCard = 42,
    Unused43 = 43,
    ActCard = 44,
    Unused45 = 45,
    AnnouncementCard = 46,
    Unused47 = 47,
    Unused48 = 48,
    Unused49 = 49,
    StaffRollMovie = 50,
    WaitForClick = 51,
    WaitForVoice = 52,
    StopVoice = 53,
    SystemMenu = 54,
    PageWait = 55,
    MapMove = 56,
    Notebook = 57,
    Search = 58,
    InferenceChoice = 59,
    InferenceBoard = 60,
};

inline constexpr int kGameModeCount = 61;

constexpr uint8_t ModeByte(GameMode mode) { return static_cast<uint8_t>(mode); }

// What the frame's end does with a click that the mode's handler left
// unread. Every rule about where and when a click acts starts from this one
// table.
enum class ClickReach : uint8_t {
    // Kept for the next reader: a click made while the script runs or an
    // effect plays advances the message after it.
    Waits,
    // A screen that picks what lies under the pointer (menus, slot pages,
    // galleries, the map, hot spots, the inference choice): dropped at the end
    // of a frame in which the screen took input or left its mode, and kept
    // while the screen opens, closes or fades (InputState::EndFrame).
    PicksByHover,
    // A presentation sequence or a movie: it reads a click only at the
    // moments it names (a hold that a click cuts short, a step that a click
    // ends), and drops one made at any other moment at the end of the frame,
    // unless the left button is still held down.
    Sequence,
};

constexpr ClickReach ClickReachOf(GameMode mode) {
    switch (mode) {
        case GameMode::Title:
        case GameMode::Backlog:
        case GameMode::ExitMenu:
        case GameMode::Settings:
        case GameMode::Save:
        case GameMode::Load:
        case GameMode::SceneReplay:
        case GameMode::CgGallery:
        case GameMode::MusicRoom:
        case GameMode::Choice:
        case GameMode::SystemMenu:
        case GameMode::MapMove:
        case GameMode::Notebook:
        case GameMode::Search:
        case GameMode::InferenceChoice:
            return ClickReach::PicksByHover;
        case GameMode::Eyecatch:
        case GameMode::OpeningMovie:
        case GameMode::PictureSequence:
        case GameMode::StaffRollA:
        case GameMode::Epilogue:
        case GameMode::StaffRollB:
        case GameMode::StaffRollC:
        case GameMode::StaffRollD:
        case GameMode::Trailer:
        case GameMode::SecondTrailer:
        case GameMode::DayCard:
        case GameMode::ActCard:
        case GameMode::AnnouncementCard:
        case GameMode::StaffRollMovie:
            return ClickReach::Sequence;
        default:
            return ClickReach::Waits;
    }
}

constexpr bool PicksByHover(GameMode mode) { return ClickReachOf(mode) == ClickReach::PicksByHover; }
