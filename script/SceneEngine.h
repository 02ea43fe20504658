#pragma once
// SceneEngine: the story state, one instance reached through gSceneEngine,
// created in the window's create message after SceneManager and deleted by
// SceneManager's destructor. The script instructions and most game-mode
// handlers are its members; they keep their step in modeStep.
//
// The interpreter runs one instruction per frame. Every instruction is
// checked against the opcode layout table before its handler runs, so a
// handler may read each operand its layout names; a malformed script stops
// the interpreter where it is, with one error box.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frame/ScreenStillness.h"
#include "frame/GameMode.h"
#include "platform/Rect.h"
#include "script/OpcodeTable.h"
#include "script/ScriptFile.h"
#include "script/save/SceneJournal.h"

namespace platform {
class Window;
}
class Image;

inline constexpr int kScriptVariableCount = 256;
inline constexpr int kScriptNameLimit = 128;  // SceneManager::scriptName, terminator included
inline constexpr int kOperandCopyBytes = 32;
inline constexpr int kIconSlotCount = 5;
inline constexpr int kCharacterMotionCount = 5;
inline constexpr int kSpriteSlotTotal = 10;
inline constexpr int kCharacterImageCount = 15;
inline constexpr int kChoiceLimit = 4;
inline constexpr int kChoiceSetCount = 100;  // four taken flags each in SystemData
inline constexpr int kPersonIdCount = 45;
inline constexpr int kProofIdCount = 256;
inline constexpr int kDiaryLimit = 100;
inline constexpr int kMapPinCount = 9;
inline constexpr int kChartSlotCount = 50;
inline constexpr int kPlaceCount = 19;
inline constexpr int kSearchSpotCount = 20;
inline constexpr int kInferenceRowCount = 40;
inline constexpr int kMapDestinationCount = 10;
inline constexpr int kSideMenuItemCount = 7;
// The side menu's skip or auto marker moves to its next frame once this
// many milliseconds have passed since its last step.
inline constexpr uint32_t kSideMenuMarkerFrameMs = 33;
inline constexpr int kCursorPathFrames = 40;  // 39 table entries and the frame that reads past them
inline constexpr int kBounceFrames = 39;
inline constexpr int kWindowButtonCount = 10;
inline constexpr int kFullScreenButtonCount = 9;

// A picture cell: x, y, width, height.
struct CellRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// Animated marks from the icon sheet, five slots as parallel arrays.
struct IconSlot {
    uint8_t state[kIconSlotCount] = {};
    uint8_t effect[kIconSlotCount] = {};
    int16_t x[kIconSlotCount] = {};
    int16_t y[kIconSlotCount] = {};
    int16_t width[kIconSlotCount] = {};
    int16_t height[kIconSlotCount] = {};
    uint32_t startTime[kIconSlotCount] = {};
    uint32_t elapsed[kIconSlotCount] = {};
    uint8_t phase[kIconSlotCount] = {};
    int16_t alpha[kIconSlotCount] = {};
    uint32_t duration[kIconSlotCount] = {};
};

// Slides, bobs and dips of character slots 0 to 4, as parallel arrays.
struct CharacterMotion {
    uint8_t state[kCharacterMotionCount] = {};
    uint8_t kind[kCharacterMotionCount] = {};
    int16_t fromX[kCharacterMotionCount] = {};
    int16_t toX[kCharacterMotionCount] = {};
    int16_t fromAlpha[kCharacterMotionCount] = {};
    int16_t toAlpha[kCharacterMotionCount] = {};
    int32_t duration[kCharacterMotionCount] = {};
    int32_t angle[kCharacterMotionCount] = {};
    uint32_t startTime[kCharacterMotionCount] = {};
    int32_t elapsed[kCharacterMotionCount] = {};
    uint8_t active[kCharacterMotionCount] = {};
};

// The ten sprite slots as parallel arrays.
struct SpriteSlots {
    int16_t fromDestX[kSpriteSlotTotal] = {};
    int16_t fromDestY[kSpriteSlotTotal] = {};
    int16_t fromDestW[kSpriteSlotTotal] = {};
    int16_t fromDestH[kSpriteSlotTotal] = {};
    int16_t fromSrcX[kSpriteSlotTotal] = {};
    int16_t fromSrcY[kSpriteSlotTotal] = {};
    int16_t fromSrcW[kSpriteSlotTotal] = {};
    int16_t fromSrcH[kSpriteSlotTotal] = {};
    int16_t fromOpacity[kSpriteSlotTotal] = {};
    int32_t fixedAngle[kSpriteSlotTotal] = {};
    int32_t fromAngle[kSpriteSlotTotal] = {};
    int16_t destX[kSpriteSlotTotal] = {};
    int16_t destY[kSpriteSlotTotal] = {};
    int16_t destW[kSpriteSlotTotal] = {};
    int16_t destH[kSpriteSlotTotal] = {};
    int16_t srcX[kSpriteSlotTotal] = {};
    int16_t srcY[kSpriteSlotTotal] = {};
    int16_t srcW[kSpriteSlotTotal] = {};
    int16_t srcH[kSpriteSlotTotal] = {};
    int16_t opacity[kSpriteSlotTotal] = {};
    int32_t angle[kSpriteSlotTotal] = {};
    int16_t toDestX[kSpriteSlotTotal] = {};
    int16_t toDestY[kSpriteSlotTotal] = {};
    int16_t toDestW[kSpriteSlotTotal] = {};
    int16_t toDestH[kSpriteSlotTotal] = {};
    int16_t toSrcX[kSpriteSlotTotal] = {};
    int16_t toSrcY[kSpriteSlotTotal] = {};
    int16_t toSrcW[kSpriteSlotTotal] = {};
    int16_t toSrcH[kSpriteSlotTotal] = {};
    int16_t toOpacity[kSpriteSlotTotal] = {};
    int32_t easeSpan[kSpriteSlotTotal] = {};
    int32_t toAngle[kSpriteSlotTotal] = {};
    int32_t waveDuration[kSpriteSlotTotal] = {};
    int32_t moveDuration[kSpriteSlotTotal] = {};
    int32_t startDelay[kSpriteSlotTotal] = {};
    uint32_t delayStartTime[kSpriteSlotTotal] = {};
    uint32_t moveStartTime[kSpriteSlotTotal] = {};
    uint32_t waveStartTime[kSpriteSlotTotal] = {};
    uint8_t started[kSpriteSlotTotal] = {};
    int32_t waitTimeout = 0;
    uint32_t waitStart = 0;
    int32_t waveFromAngle[kSpriteSlotTotal] = {};
    int32_t waveToAngle[kSpriteSlotTotal] = {};
    uint8_t waveActive[kSpriteSlotTotal] = {};
    uint8_t moveKind[kSpriteSlotTotal] = {};
    // 1 once the slot's picture has been baked into the scene since it was
    // loaded: clearing such a slot leaves its record for a restored game to
    // draw it again.
    uint8_t baked[kSpriteSlotTotal] = {};
    // The file each slot's picture was loaded from and its folder (0 the
    // picture folder, 1 the character folder), for the journal of a bake.
    char pictureName[kSpriteSlotTotal][128] = {};
    uint8_t pictureFolder[kSpriteSlotTotal] = {};
};

class SceneEngine {
public:
    explicit SceneEngine(platform::Window* hwnd);
    ~SceneEngine();
    SceneEngine(const SceneEngine&) = delete;
    SceneEngine& operator=(const SceneEngine&) = delete;

    // Script loading: reads the named script and resets the interpreter to
    // its start; returns the start of the loaded script (null on failure:
    // the interpreter is then stopped and one error box named the script).
    uint8_t* LoadScript(const char* name);

    // Makes the stored (complemented) bytes the loaded script, as LoadScript
    // does with the bytes of a file; false, with the interpreter stopped and
    // one error box, when there are none.
    bool InstallScript(const char* name, const uint8_t* stored, size_t size);

    void SetCurrentMessage(const char* text);
    void SetModeStep(uint8_t step) { modeStep = step; }
    void ClearBgmName();
    // Names the piece that plays: bgmName becomes a copy of name.
    void SetBgmName(std::string_view name);

    // Mode handlers called by SceneManager::Frame.
    bool StepScript();
    bool TypeMessageWindowed(const char* text);
    bool TypeMessageFullScreen(const char* text);
    bool TypeMessageLetterbox(const char* text);
    bool RunTransitionMode(uint8_t type, uint32_t duration);
    bool RunScreenEffect(uint8_t kind, uint32_t duration);
    bool RunChoiceMenu();
    ScreenWait ChoiceMenuWait() const;  // whether the choice takes input now
    bool RunTimedWait();
    bool RunAutoAdvance();
    bool RunPicturePan();
    bool RunColourFade();
    bool LogMessageOnly(const char* text);
    bool ShowMessageWindow();
    bool WaitForSprites();
    bool RunCrossfadeUnderWindow();
    bool RunHold();
    bool HideMessageWindow();
    bool WaitForClick();
    bool WaitForVoice();
    bool StopVoice();
    bool RunPageWait();
    // Handlers of the presentation sequences and investigation screens. They
    // are defined in sequences/ and investigation/, and only the frame in
    // app/ calls them.
    bool RunEyecatch();
    void RunPictureSequence();
    bool RunDayCard();
    bool RunActCard();
    bool RunAnnouncementCard();
    void RunMapMove();
    void RunSearch();
    void RunInferenceChoice();
    void RunInferenceBoard();
    // The layout step of the map movement: hovers cleared, the visited
    // marks forgotten unless kept, the destination and side-menu tables,
    // and the names of the period drawn into image slot 1.
    void LayOutMapMove();
    // The list pictures of the inference question's kind (image slots 3 to
    // 8 and 11 to 13); nothing for a number without a kind.
    bool LoadInferenceParts();
    // The candidate list into target, shifted right by x, its names at an
    // opacity from level; the row rectangles, and for proof questions the
    // page table and page buttons.
    bool DrawInferenceList(Image* target, int16_t x, uint16_t level);

    // Drawing passes of the frame pacing.
    bool OnWindowButtonClick(uint8_t hover, int unused);
    bool ComposeScene();
    bool DrawMessageWindow();
    bool RunWindowButton(uint8_t hover);
    // After the message-window pass of this frame, at a click wait whose
    // only drawing is the icon: for how many milliseconds from now the next
    // frame need not come unless the player acts. While the icon's parts
    // rest until the next is due, the passes would draw exactly what this
    // one left on the back surface; while it fades, what they draw follows
    // the clock alone, and a display shows no more of it than one picture
    // per refresh. 0 when the next frame comes at the usual pace.
    uint32_t IdleMsAfterWindowPass() const;

    // The screen quake's offset in pixels for a screen row (0-599).
    int16_t QuakeOffset(int line);
    // The overlay band (rows 110 to 489): the scene with gOverlayImage drawn
    // over it as a strip that scrolls right by one pixel every 166 ms. The
    // running game never calls it; the overlay instructions prepare it.
    void DrawOverlayBand();

    // ---- Sprite, character and icon slots.
    // Advances one sprite slot (0-9) and draws it; called by ComposeScene.
    bool DrawSpriteSlot(int slot);
    // One animation step of a sprite slot: start delay, opacity wave, angle
    // ramp and motion curve.
    bool StepSpriteMotion(int slot);
    // Reloads every named character picture from the chara folder and draws
    // the placed ones into dst (a restored save's layer 1, a preview).
    bool SetScrCharSet(Image* dst);
    // One frame of the five character motions; draws into the back surface
    // and bakes a finished motion into the scene.
    bool StepCharacterMotion();
    // Advances and draws the five icon slots over the back surface.
    bool StepIconSlots();
    // True when this frame's message-window pass recomposes the back surface
    // from the scene picture (every branch but the letterbox).
    bool WindowPassCopiesScene() const;
    // True when ComposeScene draws anything over the scene: a sprite slot
    // with a picture, the rule-wipe layer or the quake.
    bool DrawsOverScene() const;
    // Set by ComposeScene when it has already put the scene and the sprites
    // into the back surface for the message-window pass of the same frame,
    // which then keeps them instead of copying the scene again.
    uint8_t sceneComposed = 0;

    // ---- The side menu at the right edge of the screens that hide the
    // message window (the choice menu). The owning screen keeps the screen
    // without the menu in image slot 5 and the panel picture in slot 6.
    // Sets the rectangles, closes the menu and draws the closed strip.
    void SetUpSideMenu();
    // The rectangles and the closed state alone, for a screen that draws the
    // strip into its own pictures.
    void SetSideMenuTables();
    // sideMenuHover from the cursor (the previous hover is the caller's).
    void UpdateSideMenuHover();
    // Closing, hover drawing, the slide and the item clicks; runs after the
    // owning screen's own click handling.
    void RunSideMenu();
    // The closing, the skip or auto marker, the hover drawing and the slide
    // of RunSideMenu, without its item clicks.
    void RunSideMenuPanel();
    // A click on the side menu's skip (hover 2) or auto (hover 3) item: the
    // mode starts with its marker and the click is taken.
    void StartSideMenuMarker(uint32_t now);
    // The running skip or auto marker inside the open panel.
    bool DrawSideMenuPopup();
    // Ends skip or auto mode on a pending click or cancel.
    bool CloseSideMenuPopup();

    // ---- Instruction handlers. Each takes its instruction (already checked
    // against its layout) and returns the next instruction to run, or null
    // after it has reported a fault with ReportScriptFault.
    uint8_t* ShowMessage(uint8_t* ip);                // 0
    uint8_t* EndScript(uint8_t* ip);                  // 1
    uint8_t* ChangeScript(uint8_t* ip);               // 2
    uint8_t* SetMode(uint8_t* ip);                    // 3
    uint8_t* SetVar(uint8_t* ip);                     // 4
    uint8_t* AddVar(uint8_t* ip);                     // 5
    uint8_t* JumpIfCompare(uint8_t* ip);              // 6 to 11
    uint8_t* SetMessageId(uint8_t* ip);               // 12
    uint8_t* Jump(uint8_t* ip);                       // 13
    uint8_t* Wait(uint8_t* ip);                       // 14
    uint8_t* LoadEventPicture(uint8_t* ip);           // 15
    uint8_t* LoadBackground(uint8_t* ip);             // 16
    uint8_t* RestoreLayers(uint8_t* ip);              // 17
    uint8_t* LoadCharacter(uint8_t* ip);              // 18
    uint8_t* DrawCharacter(uint8_t* ip);              // 19
    uint8_t* Transition(uint8_t* ip);                 // 20
    uint8_t* ScreenEffect(uint8_t* ip);               // 21
    uint8_t* FillLayer(uint8_t* ip);                  // 22
    uint8_t* TintLayer(uint8_t* ip);                  // 23
    uint8_t* PanPicture(uint8_t* ip);                 // 24
    uint8_t* CopyImageRect(uint8_t* ip);              // 25
    uint8_t* CreateImage(uint8_t* ip);                // 26
    uint8_t* ShowChoices(uint8_t* ip);                // 27
    uint8_t* BeginChoices(uint8_t* ip);               // 28
    uint8_t* AddChoice(uint8_t* ip);                  // 29
    uint8_t* UnlockReplayScene(uint8_t* ip);          // 30
    uint8_t* SetEndingFlag(uint8_t* ip);              // 33
    uint8_t* PlayBgm(uint8_t* ip);                    // 34
    uint8_t* StopBgm(uint8_t* ip);                    // 35
    uint8_t* FadeOutBgm(uint8_t* ip);                 // 36
    uint8_t* FadeInBgm(uint8_t* ip);                  // 37
    uint8_t* DimBgm(uint8_t* ip);                     // 38
    uint8_t* PlayVoice(uint8_t* ip);                  // 39
    uint8_t* PlaySe(uint8_t* ip);                     // 40
    uint8_t* StopSe(uint8_t* ip);                     // 41
    uint8_t* WaitVoice(uint8_t* ip);                  // 42
    uint8_t* StopVoiceInstruction(uint8_t* ip);       // 43
    uint8_t* FadeOutSe(uint8_t* ip);                  // 44
    uint8_t* FadeInSe(uint8_t* ip);                   // 45
    uint8_t* LoadVoice(uint8_t* ip);                  // 46
    uint8_t* LoadVoiceDirect(uint8_t* ip);            // 47
    uint8_t* LoadSe(uint8_t* ip);                     // 48
    uint8_t* PlayLoadedVoice(uint8_t* ip);            // 49
    uint8_t* PlayLoadedSe(uint8_t* ip);               // 50
    uint8_t* SetDay(uint8_t* ip);                     // 51
    uint8_t* SetParticleLevel(uint8_t* ip);           // 52
    uint8_t* Eyecatch(uint8_t* ip);                   // 53
    uint8_t* RebuildLayer(uint8_t* ip);               // 54
    uint8_t* DoNothing(uint8_t* ip);                  // 55, 56, 57, 98
    uint8_t* SetSavedFlag(uint8_t* ip);               // 58
    uint8_t* JumpIfEndingFlag(uint8_t* ip);           // 59
    uint8_t* LoadSprite(uint8_t* ip);                 // 60
    uint8_t* SetSpriteMotion(uint8_t* ip);            // 61
    uint8_t* ShowPositionedText(uint8_t* ip);         // 62
    uint8_t* SetParticleKind(uint8_t* ip);            // 63
    uint8_t* SetWindowStyle(uint8_t* ip);             // 64
    uint8_t* RefreshWindow(uint8_t* ip);              // 65
    uint8_t* SetSpriteStart(uint8_t* ip);             // 66
    uint8_t* StartSpriteOpacityWave(uint8_t* ip);     // 67
    uint8_t* ColourFade(uint8_t* ip);                 // 68
    uint8_t* WaitSprites(uint8_t* ip);                // 69
    uint8_t* ResetSprites(uint8_t* ip);               // 70
    uint8_t* StartSprite(uint8_t* ip);                // 71
    uint8_t* BakeSprites(uint8_t* ip);                // 72
    uint8_t* SetScratchFlag(uint8_t* ip);             // 73
    uint8_t* CrossfadeImage(uint8_t* ip);             // 74
    uint8_t* Hold(uint8_t* ip);                       // 75
    uint8_t* RedrawWindow(uint8_t* ip);               // 76
    uint8_t* HideWindow(uint8_t* ip);                 // 77
    uint8_t* ActCard(uint8_t* ip);                    // 78
    uint8_t* RestoreWindowStrip(uint8_t* ip);         // 79
    uint8_t* StartQuake(uint8_t* ip);                 // 80
    uint8_t* StopQuake(uint8_t* ip);                  // 81
    uint8_t* StartOverlay(uint8_t* ip);               // 82
    uint8_t* StopOverlay(uint8_t* ip);                // 83
    uint8_t* WaitClick(uint8_t* ip);                  // 84
    uint8_t* SetSpriteOpacityWaveStart(uint8_t* ip);  // 85
    uint8_t* ClearSprite(uint8_t* ip);                // 86
    uint8_t* SetClearFlag(uint8_t* ip);               // 87
    uint8_t* LoadSpriteCharacter(uint8_t* ip);        // 88
    uint8_t* DayCard(uint8_t* ip);                    // 89
    uint8_t* MapMove(uint8_t* ip);                    // 90
    uint8_t* JumpIfMapFlag(uint8_t* ip);              // 91
    uint8_t* Search(uint8_t* ip);                     // 92
    uint8_t* ResetSearch(uint8_t* ip);                // 93
    uint8_t* JumpIfSpotVisits(uint8_t* ip);           // 94
    uint8_t* InferenceChoice(uint8_t* ip);            // 95
    uint8_t* SetPersonName(uint8_t* ip);              // 96
    uint8_t* SetPersonPhoto(uint8_t* ip);             // 97
    uint8_t* SetPersonJob(uint8_t* ip);               // 99
    uint8_t* SetPersonRelation(uint8_t* ip);          // 100
    uint8_t* SetPersonProfile(uint8_t* ip);           // 101
    uint8_t* SetMapPin(uint8_t* ip);                  // 102
    uint8_t* CheckInferenceCodes(uint8_t* ip);        // 103
    uint8_t* SetProofText(uint8_t* ip);               // 104
    uint8_t* JumpIfAnswer(uint8_t* ip);               // 105
    uint8_t* StartIcon(uint8_t* ip);                  // 106
    uint8_t* EndIcon(uint8_t* ip);                    // 107
    uint8_t* InferenceBoard(uint8_t* ip);             // 108
    uint8_t* ExcludeCandidate(uint8_t* ip);           // 109
    uint8_t* StartCharacterMotion(uint8_t* ip);       // 110
    uint8_t* EndCharacterMotion(uint8_t* ip);         // 111
    uint8_t* SetPlatesVisible(uint8_t* ip);           // 112
    uint8_t* FlashNotebookButton(uint8_t* ip);        // 113
    uint8_t* JumpIfAnswerProof(uint8_t* ip);          // 114
    uint8_t* SetCorrelationPerson(uint8_t* ip);       // 115
    uint8_t* SetCorrelationFace(uint8_t* ip);         // 116
    uint8_t* SetCorrelationLink(uint8_t* ip);         // 117
    uint8_t* SetProofAttrA(uint8_t* ip);              // 118
    uint8_t* SetProofAttrB(uint8_t* ip);              // 119
    uint8_t* SetProofAttrC(uint8_t* ip);              // 120
    uint8_t* AddDiaryEntry(uint8_t* ip);              // 121
    uint8_t* SetCharacterMet(uint8_t* ip);            // 122
    uint8_t* LoadBackgroundFixedArea(uint8_t* ip);    // 123

    // ---- Helpers of the instruction handlers.
    // The instruction after ip in sequence (position + length byte + string).
    uint8_t* NextInstruction(const uint8_t* ip) const;
    // scriptBase + target when the target lies inside the script; otherwise
    // reports the fault and returns null.
    uint8_t* ScriptTarget(int32_t target);
    // True when index is below limit; otherwise reports the fault ("what"
    // names the table) and returns false.
    bool CheckOperandIndex(int64_t index, int64_t limit, const char* what);
    // Shows one error box for the instruction at scriptIp and stops the
    // interpreter there until the next script is loaded.
    void ReportScriptFault(const char* what);
    // Shows the fault's box and stops the interpreter (scriptFailed).
    void FailScript(const char* text);
    // The operand copy of the most recent instruction of an opcode.
    const uint8_t* OperandCopy(Opcode code) const { return operandCopies[static_cast<uint8_t>(code)]; }
    int32_t ScriptOffset(const uint8_t* p) const { return static_cast<int32_t>(p - scriptBase); }


    // ---- Message road: text markup, typing, window buttons and right click.
    // Shift-JIS rules and marks; p points into a NUL-terminated text.
    bool IsLeadByte(const char* p);
    bool IsSpeakerLineMark(const char* p);
    bool IsLineBreakMark(const char* p);
    bool IsPageBreakMark(const char* p);
    bool IsLineStartForbidden(const char* p);
    // Runs the inline command at p (a number sign) at index of the text;
    // returns the index after it.
    uint8_t RunTextCommand(const char* p, uint8_t index);
    // Draws the ruby reading at p (the second less-than sign); returns the
    // index after the closing greater-than sign.
    uint8_t DrawRuby(Image* target, const char* p, uint8_t index);
    // The bounded forms the typers use: the text, its length and a
    // full-width index that never passes the length.
    int RunTextCommandAt(const char* text, int len, int index, bool* paused);
    int DrawRubyAt(Image* target, const char* text, int len, int index);
    // The skip rule of the current message, and its read flag.
    bool IsSkippingMessage() const;
    bool IsCurrentMessageRead() const;
    void MarkCurrentMessageRead();
    uint8_t HitTestWindowButton();
    void DrawWindowButtonHover(uint8_t newHover, uint8_t oldHover);
    bool StopSkipAndAuto();
    bool OnMessageRightClick();
    void ClearButtonPress();
    void DrawClickWaitIcon(int x, int y);
    void RestartClickWaitIcon();
    // The typing position of the current message as a full-width index;
    // textIndex keeps its stored byte.
    int32_t textPos = 0;
    // Letterbox: the bytes counted so far for centring a line after a
    // forced break.
    int32_t textCounted = 0;
    // ---- end of the message road block.

    // ---- Inference page
    char* inferenceTextPage = nullptr;  // owned

    // ---- Notebook button pulse
    uint8_t notebookFlashActive = 0;
    uint32_t notebookFlashStart = 0;

    // ---- Icon slots and character motions
    IconSlot iconSlots;
    CharacterMotion characterMotions;

    // ---- Mode flags
    uint8_t skipAll = 0;
    uint8_t skipMode = 0;
    uint8_t autoMode = 0;
    uint8_t day = 0;
    uint8_t particleLevel = 1;
    uint8_t skipEffects = 0;
    uint8_t skipAnimationsCopy = 0;
    uint8_t choiceSet = 0;
    uint8_t replayMode = 0;
    // The developer script list: the page it shows (0 or 1), kept while the
    // screen comes and goes, and a word that is only ever cleared.
    uint8_t debugListPage = 0;
    int32_t debugJumpScratch = 0;

    // ---- Quake
    uint8_t quakeActive = 0;
    uint8_t quakeRepeat = 0;
    uint32_t quakeStartTime = 0;
    int32_t quakePeriod = 0;
    int16_t quakeAmplitude = 0;
    uint8_t quakeMode = 0;
    int32_t quakePhase = 0;

    // ---- Sound and window flags
    uint8_t bgmActive = 0;
    uint8_t seLoopActive = 0;
    uint8_t windowDuringTransition = 0;
    uint8_t windowRedrawPending = 0;

    // ---- Message texts
    int16_t positionedTextX = 0;
    int16_t positionedTextY = 0;
    uint8_t scriptMark = 0;
    uint8_t spareByte = 0;  // saved, always 0
    uint8_t waitVoicePlayer = 0;
    uint8_t bgmDimmed = 0;
    char previewLine[256] = {};
    char voiceName[256] = {};
    char lastMessageText[256] = {};
    char inlineVoiceName[256] = {};
    uint8_t inlineVoiceWait = 0;

    // ---- Sound fades and layer state
    uint32_t bgmFadeTime = 0;
    uint8_t bgmFadeMode = 0;
    uint32_t seFadeTime = 0;
    uint8_t seFadeLoop = 0;
    uint32_t layerFillColour = 0;
    uint32_t layerTintColour = 0;
    uint32_t layerGradient = 0;
    int32_t messageId = 0;  // read-flag index of the current message
    uint8_t openedFromGame = 0;
    uint8_t windowStyle = 0;
    char* speakerName = nullptr;  // owned
    uint32_t clickIconTime = 0;
    uint32_t clickIconFrame = 0;
    uint8_t layerFilter = 0;
    uint8_t platesVisible = 1;
    int32_t areaIndex = 0;

    // ---- Story tables
    uint8_t characterMet[kPersonIdCount] = {};
    uint8_t placeSeen[kPlaceCount] = {};
    uint8_t inferenceNumber = 0;

    // ---- Inference screen
    uint8_t inferHoverRow = 0;
    uint8_t inferPrevHoverRow = 0;
    Rect32 inferRowRects[kInferenceRowCount] = {};
    uint8_t inferSelected[256] = {};
    uint8_t inferenceAnswers[4] = {};
    uint8_t inferRequiredAnswers = 0;
    uint8_t inferAnswerCount = 0;
    uint8_t inferExcluded[kInferenceRowCount] = {};
    uint8_t inferConfirmHover = 0;
    uint8_t inferPrevConfirmHover = 0;
    Rect32 inferConfirmRect{};
    uint8_t inferConfirmState = 0;
    uint8_t inferLastPage = 0;
    uint8_t inferPageRows[10] = {};
    uint8_t inferPageHover = 0;
    uint8_t inferPrevPageHover = 0;
    Rect32 inferPageRects[4] = {};
    int8_t inferPage = 0;

    // ---- Investigation
    uint8_t searchScene = 0;
    uint8_t searchCloseUp = 0;
    uint8_t searchVisits[kSearchSpotCount] = {};
    uint8_t searchHotSpot = 0;
    uint8_t searchPrevHotSpot = 0;

    // ---- Notebook (the person and proof blocks are saved verbatim)
    uint8_t actNumber = 0;
    uint8_t notebookTab = 0;
    uint8_t personName[kPersonIdCount] = {};
    uint8_t personPhoto[kPersonIdCount] = {};
    uint8_t personUnused[kPersonIdCount] = {};  // nothing writes it; saved with the others
    uint8_t personJob[kPersonIdCount] = {};
    uint8_t personRelation[kPersonIdCount] = {};
    uint8_t personProfile[kPersonIdCount] = {};
    uint8_t personList[kPersonIdCount] = {};
    uint8_t personCount = 0;
    uint8_t personNew[kPersonIdCount] = {};
    uint8_t proofText[kProofIdCount] = {};
    uint8_t proofList[kProofIdCount] = {};
    uint8_t proofCount = 0;
    uint8_t proofAttrA[kProofIdCount] = {};
    uint8_t proofAttrB[kProofIdCount] = {};
    uint8_t proofAttrC[kProofIdCount] = {};
    uint8_t proofNew[kProofIdCount] = {};
    uint8_t diaryCount = 0;
    uint8_t diaryDay[kDiaryLimit] = {};
    uint8_t diaryVersion[kDiaryLimit] = {};
    uint8_t mapPins[kMapPinCount] = {};
    uint8_t chartPresent[kChartSlotCount] = {};
    uint8_t chartFace[kChartSlotCount] = {};
    uint8_t chartLabel[kChartSlotCount] = {};
    uint8_t chartLink[kChartSlotCount] = {};
    uint8_t chartLinkLabel[kChartSlotCount] = {};

    // ---- Window-button animation. The skip marker runs over 40 frames;
    // frame 39 gives x 445, y 478 and opacity 0.
    uint8_t buttonPhase = 0;
    uint8_t buttonPressed = 0;
    uint8_t buttonIndex = 0;
    uint32_t buttonTime = 0;
    uint8_t cursorFrame = 0;
    int16_t cursorPathX[kCursorPathFrames] = {};
    int16_t cursorPathY[kCursorPathFrames] = {};
    int16_t bounceY[34] = {};
    uint8_t cursorPathAlpha[kCursorPathFrames] = {};
    uint8_t bounceAlpha[kBounceFrames] = {};

    // ---- Scene flags
    char* bgmName = nullptr;  // owned copy
    uint8_t backgroundShown = 0;
    uint8_t overlayKind = 0;
    int32_t overlayScroll = 0;
    uint32_t overlayStepTime = 0;
    int16_t fadeLevelScratch = 0;
    Rect32 sceneRect{};

    // ---- Side state
    uint8_t particleKind = 0;
    uint8_t pendingParticleKind = 0;
    uint8_t sideSpare = 0;
    uint8_t scratchFlag = 0;
    uint8_t windowButtonHover = 0;
    uint8_t windowButtonPrevHover = 0;
    uint8_t windowHidden = 0;
    uint8_t mapHover = 0;
    uint8_t mapPrevHover = 0;
    uint8_t sideMenuHover = 0;
    uint8_t sideMenuPrevHover = 0;
    uint8_t mapPeriod = 0;
    uint8_t mapKeepVisited = 0;
    uint8_t mapPopupState = 0;
    Rect32 mapInnerRects[kMapDestinationCount] = {};
    Rect32 mapNameCells[kMapDestinationCount] = {};
    Rect32 mapDestRects[kMapDestinationCount] = {};
    uint8_t mapVisited[kMapDestinationCount] = {};
    Rect32 sideMenuHotRects[kSideMenuItemCount] = {};
    Rect32 sideMenuItemPos[kSideMenuItemCount] = {};
    uint8_t sideMenuState = 0;

    // ---- Text layout
    uint8_t speakerIndex = 0;
    int32_t textSize = 0;
    int32_t textScratch = 0;
    uint8_t textIndex = 0;
    uint8_t lineBytes = 0;
    uint8_t lineCount = 0;
    int16_t penX = 0;
    int16_t penY = 0;
    int16_t rubyBaseX = 0;
    int16_t rubyY = 0;
    uint8_t inRuby = 0;
    int16_t rubyBaseEndX = 0;
    uint8_t messageWindowShown = 0;
    uint16_t saveTime[5] = {};
    uint8_t modeStep = 0;
    uint8_t modeSubStep = 0;
    uint32_t stepStartTime = 0;
    uint32_t stepElapsedScratch = 0;
    uint32_t secondStepTime = 0;
    char* currentMessage = nullptr;  // owned
    int16_t pageColumnX = 0;
    uint32_t textShownTime = 0;
    uint32_t lastCharTime = 0;

    // ---- Choices (ChoiceList) and the menu's working state
    char* choiceTexts[kChoiceLimit] = {};  // owned
    int32_t choiceTargets[kChoiceLimit] = {};
    uint8_t choiceLengths[kChoiceLimit] = {};
    uint8_t choiceCount = 0;
    uint8_t choiceHover = 0;
    uint8_t choicePrevHover = 0;
    int16_t choiceTopY = 0;
    Rect32 choiceRects[kChoiceLimit] = {};
    int16_t cursorWarpToX = 0;
    int16_t cursorWarpToY = 0;
    int16_t cursorWarpFromX = 0;
    int16_t cursorWarpFromY = 0;

    // ---- Interpreter
    uint8_t* scriptBuffer = nullptr;  // owned: scriptSize + 1 bytes, the last one 0
    uint8_t* scriptBase = nullptr;
    uint8_t* scriptIp = nullptr;
    uint8_t* resumePoint = nullptr;
    int32_t scriptSize = 0;
    int32_t variables[kScriptVariableCount] = {};
    // Operand bytes of the most recent instruction of each opcode.
    uint8_t operandCopies[kOpcodeCount][kOperandCopyBytes] = {};
    // Set when the script is missing or malformed: StepScript then runs
    // nothing until the next LoadScript.
    uint8_t scriptStopped = 0;
    // Set with scriptStopped when the player was shown the fault's box: the
    // next frame of the script mode goes back to the title, so that a game
    // whose script cannot run is not left frozen in it.
    uint8_t scriptFailed = 0;

    // ---- Effect arguments
    uint8_t panFadeMode = 0;
    int16_t panFromX = 0;
    int16_t panFromY = 0;
    int16_t panToX = 0;
    int16_t panToY = 0;
    int32_t panDuration = 0;
    int32_t effectDuration = 0;
    uint8_t effectType = 0;
    int16_t fadeLevel = 0;
    int16_t waveAmplitude = 0;
    int16_t waveAmplitude2 = 0;

    // ---- Sprite slots
    SpriteSlots spriteSlots;

    // What the scene picture (image slot 0) shows beyond what the layer
    // names rebuild, kept so that a save can bring it back: the pan leaves
    // the view of its own picture there and every colour fade blends its
    // colour over the scene, neither of them through layer 1.
    struct ShownScene {
        static constexpr int kFadeLimit = 2;
        static constexpr uint8_t kUnknownLayer = 0xFF;
        // The layer slot whose picture the scene shows: 1 when it came from
        // layer 1 (a transition or crossfade), the pan picture's slot (0 to
        // 9) after a pan, kUnknownLayer when no layer name describes it.
        uint8_t layer = 1;
        int16_t viewX = 0, viewY = 0;  // the top-left corner of the view in that picture
        uint8_t fadeCount = 0;         // colour fades over it since, oldest first
        uint32_t fades[kFadeLimit] = {};
        // True when the screen-sized view at (x, y) lies inside a picture of
        // that size, as a blit needs to draw it.
        static bool ViewFits(int width, int height, int64_t x, int64_t y);
    };
    ShownScene shownScene;

    // What drew the scene pictures, for a save to bring them back (see
    // SceneJournal.h). Nothing is journalled while it is replayed.
    journal::SceneJournal sceneJournal;
    uint8_t replayingScene = 0;
    // Journals the instruction at ip (length bytes) when it draws the scene
    // pictures, with the cells it touches in the engine's present state.
    void JournalInstruction(const uint8_t* ip, size_t length);
    // A start entry first when the journal has just begun.
    void JournalStart();
    // The journal a save stores: with a start entry of the pictures as they
    // are when nothing has been journalled since it began.
    journal::SceneJournal JournalForSave() const;
    // Journals a drawing of another kind (journal::Kind) with its payload.
    void JournalDrawing(uint8_t kind, std::vector<uint8_t> payload);
    // What the journal keeps of a mode an instruction started.
    void JournalModeStarted(GameMode mode);
    // Runs a journalled instruction copy (checked against its layout) at
    // once: its handler, then the mode it starts to its end.
    void RunInstructionCopy(const uint8_t* bytes, size_t length);
    // Does every entry of a journal again, in order, at once; nothing else
    // of the script runs.
    void ReplayScene(const journal::SceneJournal& entries);
    // The scene now comes from layer 1 (transition, crossfade, the restored
    // background).
    void SceneShowsLayer1() { shownScene = ShownScene{}; }

    // ---- Effect state
    uint8_t spriteWaitArg = 0;
    uint8_t opacityWaveStarted = 0;
    uint32_t fadeColour = 0;
    uint8_t spriteMask = 0;
    uint8_t currentSlot = 0;
    uint32_t effectStartTime = 0;
    uint32_t effectLength = 0;
    uint8_t effectKind = 0;

    // ---- Window
    platform::Window* hwnd = nullptr;

    // Reads the named member of the script folder (loose file or archive
    // member) as stored; false when it cannot be found.
    bool ReadScriptFile(const char* name, std::vector<uint8_t>& bytes);
    // Appends the paths of the pictures a new engine reads, in their order.
    static void BuiltPicturePaths(std::vector<std::string>& paths);

private:
    // Replaces the loaded script by the stored bytes, complemented back, with
    // the pointers at its start.
    void ResetScriptBuffer(const uint8_t* stored, size_t size);
    // The construction and destruction steps of the pictures, the tables
    // of the graphics layer and the blend object.
    void BuildPictures();
    void DeletePictures();
    void BuildTrigonometry();
    void CreateBlendOps();
    // Deletes the pictures of image slots 2 to 9 (a change of script).
    void ClearLayerSlots();
    // The interactive step of the choice menu, one frame.
    void RunChoiceStep();

    uint32_t pendingNext_ = 0;  // offset of the instruction after the one running
};

extern SceneEngine* gSceneEngine;

// The message-window pictures and work pictures that SceneEngine owns (null
// when absent).
extern Image* gWindowBaseImage;
extern Image* gTextLayerTemplate;
extern Image* gWindowFrameImage;
extern Image* gTextLayerImage;
extern Image* gSpeakerNameCellsImage;
extern Image* gNamePlateFrameImage;
extern Image* gNamePlateBaseImage;
extern Image* gNamePlateCopyImage;
extern Image* gAreaPlateFrameImage;
extern Image* gAreaPlateBaseImage;
extern Image* gDayCellsImage;
extern Image* gAreaCellsImage;
extern Image* gAreaPlateMarkImage;
extern Image* gButtonBarImage;
extern Image* gWindowPartsImage;
extern Image* gClickWaitIconImage;
extern Image* gClickWaitCellsImage;
extern Image* gChoiceBaseImage;
extern Image* gIconImage;
extern Image* gInlineIconImage;
extern Image* gChoicePartsImage;
extern Image* gSpriteImages[kSpriteSlotTotal];
// The union of box and the destination rectangles of the started sprite
// slots that hold a picture, held inside the screen.
Rect32 StartedSpritesBox(const SpriteSlots& s, Rect32 box);
// One slot's motion and wave at the clock value now (the frame's step).
void StepSpriteSlot(SpriteSlots& s, int i, uint32_t now);
// Where a slot's motion and wave leave it once they have run out: its
// geometry and opacity in a copy of the slots.
SpriteSlots SpriteSlotsAtRest(const SpriteSlots& s, int i, uint32_t now);
extern Image* gSpriteWorkImage;
extern Image* gCharacterImages[kCharacterImageCount];
extern Image* gWindowCopyImage;
extern Image* gMotionSnapshot;
extern Image* gOverlayImage;
extern Image* gLayerShadeImage;
// The particle picture the developer scenes draw their points with; the
// engine itself loads nothing into it, its host does. Deleted with the
// engine's pictures.
extern Image* gParticleImage;

// Window-button geometry, indexed by button number (1-10, or 1-9 in the
// full-screen style; entry 0 is unused). Hot rectangles and highlight places
// are left, top, right, bottom; cells are x, y, width, height in the parts picture.
extern CellRect gWindowPartCells[kWindowButtonCount + 1];
extern Rect32 gWindowButtonHotRects[kWindowButtonCount + 1];
extern Rect32 gWindowButtonCellRects[kWindowButtonCount + 1];
extern Rect32 gFullScreenButtonHotRects[kFullScreenButtonCount + 1];
extern Rect32 gFullScreenButtonCellRects[kFullScreenButtonCount + 1];
extern CellRect gFullScreenButtonCells[kFullScreenButtonCount + 1];
