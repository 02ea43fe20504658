/*
 * Plays the trailer from a fixed table of phases and steps: BuildPhases writes the table out,
 * Phases keeps it, and Update gives it to RunFrame each frame with references to the object's four
 * clock fields. Steps hand pictures on through the image slots: the end list of one step fills
 * slot 0 or 1 and later steps show, flash or dissolve them, so moving a step changes what its
 * followers draw. Once the music has started, Until rows wait for a time on its clock and so take
 * up the delay left by loads and late frames.
 */
#include "sequences/TrailerScene.h"

#include "sequences/TrailerTimeline.h"

namespace {

using namespace trailer;
using namespace trailer::words;

// Slots: 0 and 1 the bases, 2 the caption sheet of the section, 3 and 4 its
// backgrounds, 5 the tall caption.
constexpr int kSheet = 2;
// A is the picture that appears first in a scene, B the one that replaces it. Both slots are
// refilled only in instant steps that run while the screen is black, since a load replaces a
// picture that the steps before were still drawing.
constexpr int kPictureA = 3;
constexpr int kPictureB = 4;
constexpr int kTall = 5;

// The Until times below are milliseconds counted from the frame that starts this piece.
constexpr const char* kMusic = "bgm11b.ogg";
constexpr const char* kSound = "se\\SE209.ogg";
constexpr const char* kVoice = "msb9001.ogg";

// Phase 3: the opening lines and captions of yokoku_p01.
constexpr Box kLine1{0, 0, 170, 62};
// The three lines lie 62 rows apart in the sheet and are baked at y 219, 281 and 343, also 62
// apart, so they keep the spacing of the sheet.
constexpr Box kLine2{0, 62, 170, 62};
constexpr Box kLine3{0, 124, 170, 62};
constexpr Box kCaption1{0, 186, 270, 40};
constexpr Box kCaption2{0, 226, 270, 40};
// Phase 4: the pieces and caption of yokoku_p02.
constexpr Box kTallPiece{0, 0, 120, 244};
constexpr Box kWidePiece{120, 0, 246, 120};
// Slides in from x -75 and stops at (25, 356), exactly over kSquare2, which stands there from the
// start of that step.
constexpr Box kSquare1{120, 120, 114, 112};
constexpr Box kSquare2{234, 120, 114, 112};
// Rises in x from 205 to 245 while fading in and from 245 to 285 while fading out. Both steps move
// 40 pixels in 3300 ms, so the drift doesn't change speed between them.
constexpr Box kPieceCaption{0, 244, 304, 62};
// Phase 5: the title card of yokoku_p03.
constexpr Box kPieceA{0, 0, 496, 118};
constexpr Box kPieceB{0, 118, 120, 244};
constexpr Box kPieceC{120, 118, 121, 121};
constexpr Box kPieceD{241, 118, 121, 121};
// Phase 6: yokoku_p04.
constexpr Box kTile1{124, 0, 124, 121};
// The tiles are 124 wide and rest at x 280, 404 and 528, so they join without a gap. With the
// squares at x 156, each piece rests at its sheet x plus 156.
constexpr Box kTile2{248, 0, 124, 121};
constexpr Box kTile3{372, 0, 124, 121};
constexpr Box kSquareTop{0, 0, 121, 121};
constexpr Box kSquareBottom{0, 121, 121, 121};
// Phase 7: yokoku_p05 and yokoku_p06.
constexpr Box kClosingLine1{0, 0, 598, 64};
// Covers 64 pixels in 4000 ms where the first line covers 128 in 8000, so both drift at the same
// speed.
constexpr Box kClosingLine2{0, 64, 598, 64};
constexpr Box kClosingTop{0, 128, 148, 94};
constexpr Box kClosingBottom{148, 128, 148, 28};
// Drawn at (300, 40), which centres it: (800 - 200) / 2 = 300 and (600 - 520) / 2 = 40.
constexpr Box kTallCaption{0, 0, 200, 520};
// The screen area of kTallCaption at its drawing position. Phase 8 restores just this area before
// drawing the caption again, so it must change together with that position or size.
constexpr Box kTallRect{300, 40, 200, 520};

// The four word scenes.
struct WordScene {
    int first, second;  // the backgrounds' slots
    // Top left corner of the 800 x 450 block cut from the pictures: the first one pans from o1 to
    // o2, the second stands still at o2.
    int o1x, o1y, o2x, o2y;
    TileRow tiles;
    // What the next scene needs, not this one; the last scene loads the sheet of phase 6 instead.
    std::vector<Action> loads;  // step h
    // Music time in milliseconds at which the scene gives way to the next.
    uint32_t gate;
};

// Left edges of the letters in the sheet, 60 apart like the tile width. The centre in TileRow is
// the midpoint of their resting places: here 186 + (35 + 335) / 2 = 371.
constexpr int16_t kTiles1[] = {35, 95, 155, 215, 275, 335};
constexpr int16_t kTiles2[] = {31, 91, 151, 211, 271, 331};
constexpr int16_t kTiles3[] = {68, 128, 188, 248, 308};
constexpr int16_t kTiles4[] = {3, 63, 123, 183, 243, 303, 363};

// The timeline's Tiles actions point into these entries, so they have to live as long as the built
// phases do.
const WordScene kWordScenes[4] = {
    {kPictureA, kPictureB, 200, 300, 0, 0, {362, 371, kTiles1, 6},
     {Load(kPictureA, "system\\base03_1.bmp"), Load(kPictureB, "system\\base03_2.bmp")}, 48500},
    {kPictureA, kPictureB, 0, 300, 200, 0, {426, 367, kTiles2, 6},
     {Load(kPictureA, "system\\base04_1.bmp"), Load(kPictureB, "system\\base04_2.bmp")}, 56000},
    {kPictureA, kPictureB, 0, 0, 200, 300, {490, 374, kTiles3, 5},
     {Load(kPictureA, "system\\base05_1.bmp"), Load(kPictureB, "system\\base05_2.bmp")}, 63500},
    {kPictureA, kPictureB, 200, 300, 0, 0, {554, 369, kTiles4, 7}, {Load(kSheet, "system\\yokoku_p04.bmp")}, 71000},
};

// Steps a to i of a word scene.
void AddWordScene(Phase& phase, const WordScene& s) {
    // The whole word as one cut, from the same sheet row as its tiles.
    const Box word = Rect(0, s.tiles.row, 424, 64);
    std::vector<Action> loads = s.loads;
    // Goes after the loads, so the instant step ends with the black picture drawn.
    loads.push_back(Show(0));
    // Expects slot 0 to be black, as the title card and each word scene leave it, so the picture
    // fades in from a black band.
    phase.push_back(Timed(300, {BandCrossfade(0, s.first, At(s.o1x), At(s.o1y))}));
    // The tiles arrive after 2500 ms of the 5000 ms pan. The end list swaps them for the single
    // cut at (186, 274): a tile with source x 35 rests at 186 + 35 = 221, just where the cut has
    // it.
    phase.push_back(Timed(5000, {BandAt(s.first, Lin(s.o1x, s.o2x), Lin(s.o1y, s.o2y)), Tiles(kSheet, &s.tiles)},
                          {BandAt(s.first, s.o2x, s.o2y), Caption(kSheet, word, 186, 274, kHold)}));
    // Final redraws the picture and word for this frame; the other two actions only prepare slots.
    // Slot 0 gets the second picture in its band and slot 1 a white band, the pair that both flash
    // steps add.
    phase.push_back(Timed(800, {BandAt(s.first, s.o2x, s.o2y), Caption(kSheet, word, 186, 274, kHold)},
                          {Final(), BlackWith(0, s.second, s.o2x, s.o2y), Letterbox(1)}));
    // The flash climbs over the second picture, so the change of picture is hidden by the white
    // that the end list leaves.
    phase.push_back(Timed(180, {BandAt(s.second, s.o2x, s.o2y), Flash(0, 1, kBand, kFadeIn)}, {BandOf(1)}));
    phase.push_back(Timed(150, {BandOf(1)}));
    // The band comes back from white. Snapshot must follow BandAt because it copies the back
    // surface as drawn so far; the next step dissolves that copy into the new black slot 0.
    phase.push_back(Timed(300, {BandAt(s.second, s.o2x, s.o2y), Flash(0, 1, kBand, kFadeOut)},
                          {BandAt(s.second, s.o2x, s.o2y), Snapshot(1), Black(0)}));
    phase.push_back(Timed(300, {Dissolve(1, 0)}, {Show(0)}));
    // The loads wait for the black screen because they overwrite slots this scene has drawn from.
    phase.push_back(Instant(loads));
    // The timed steps add up to 7030 ms. The second scene starts at 48500, is through at about
    // 55530 and waits some 470 ms for its gate at 56000; longer steps would use up that margin.
    phase.push_back(Until(s.gate, {Show(0)}));
}

// Fills the phases in the order they run. Phase 3 shows the time budget: after the music starts,
// its timed steps add up to 16500 ms, and the gate at 18000 leaves 1500 ms for loading and late
// frames.
std::vector<Phase> BuildPhases() {
    // Indices 0 to 10. The finish must stay in the last entry, because a skip jumps to the highest
    // index.
    std::vector<Phase> p(11);

    // 0: build.
    p[0] = {Instant({RepaintAll(), Snapshot(0), Letterbox(1), Load(kSheet, "system\\yokoku_p01.bmp")})};
    // 1: a pause in which the screen keeps the last frame of the mode before.
    p[1] = {Timed(1500, {})};
    // 2: the dissolve to the letterbox.
    p[2] = {Timed(1000, {Dissolve(0, 1)}, {Show(1)}), Timed(750, {})};

    // 3: the opening lines, baked into slot 1 one after the other; the music.
    p[3] = {
        Timed(750, {Show(1), Caption(kSheet, kLine1, 315, 219, kFadeIn)}, {Bake(1, kSheet, kLine1, 315, 219), Show(1)}),
        Timed(500, {Show(1)}),
        Timed(750, {Show(1), Caption(kSheet, kLine2, 315, 281, kFadeIn)}, {Bake(1, kSheet, kLine2, 315, 281), Show(1)}),
        Timed(500, {Show(1)}),
        Timed(750, {Show(1), Caption(kSheet, kLine3, 315, 343, kFadeIn)}, {Bake(1, kSheet, kLine3, 315, 343), Show(1)}),
        Timed(2000, {Show(1)}, {Show(1), Snapshot(0), Letterbox(1)}),
        Timed(1000, {Dissolve(0, 1)}, {Show(1), MusicStart(kMusic)}),
        Timed(1500, {Show(1)}),
        Timed(2000, {Show(1), Caption(kSheet, kCaption1, 266, 280, kFadeIn)}),
        Timed(2500, {Show(1), Caption(kSheet, kCaption1, 266, 280, kHold)}),
        Timed(2000, {Show(1), Caption(kSheet, kCaption1, 266, 280, kFadeOut)}, {Show(1)}),
        Timed(1000, {Show(1)}),
        Timed(2000, {Show(1), Caption(kSheet, kCaption2, 266, 280, kFadeIn)}),
        Timed(2500, {Show(1), Caption(kSheet, kCaption2, 266, 280, kHold)}),
        Timed(2000, {Show(1), Caption(kSheet, kCaption2, 266, 280, kFadeOut)}, {Show(1), Snapshot(0), Black(1)}),
        Timed(1000, {Dissolve(0, 1)}, {Show(1)}),
        Instant({Load(kSheet, "system\\yokoku_p02.bmp"), Load(kPictureA, "system\\base01_1.bmp"),
                 Load(kPictureB, "system\\base01_2.bmp"), Show(1)}),
        Until(18000, {Show(1)}),
    };

    // 4: the caption pieces, the first background and its flash.
    p[4] = {
        Timed(1500, {Show(1), Caption(kSheet, kTallPiece, At(25), Lin(86, 110), kFadeIn),
                     Caption(kSheet, kWidePiece, Lin(177, 145), At(350), kFadeIn)}),
        Timed(1000, {BandOf(1), Caption(kSheet, kTallPiece, 25, 110, kHold), Caption(kSheet, kWidePiece, 145, 350, kHold),
                     Caption(kSheet, kSquare1, Lin(-75, 25), At(356), kHold), Caption(kSheet, kSquare2, 25, 356, kHold)}),
        Timed(1000, {BandOf(1), Caption(kSheet, kTallPiece, 25, 110, kHold), Caption(kSheet, kWidePiece, 145, 350, kHold),
                     Caption(kSheet, kSquare1, 25, 356, kHold), Caption(kSheet, kSquare2, 25, 356, kHold)}),
        Timed(1500,
              {BandOf(1), Caption(kSheet, kTallPiece, At(25), Lin(110, 86), kFadeOut),
               Caption(kSheet, kWidePiece, Lin(145, 169), At(350), kFadeOut),
               Caption(kSheet, kSquare1, At(25), Lin(356, 380), kFadeOut),
               Caption(kSheet, kSquare2, At(25), Lin(356, 380), kFadeOut)},
              {BandOf(1)}),
        Timed(3300, {BandOf(1), Caption(kSheet, kPieceCaption, Lin(205, 245), At(274), kFadeIn)}),
        Timed(3300,
              {BandCrossfade(1, kPictureA, Lin(100, 200), At(0)),
               Caption(kSheet, kPieceCaption, Lin(245, 285), At(274), kFadeOut)},
              {BandAt(kPictureA, 200, 0)}),
        Until(30500, {BandAt(kPictureA, 200, 0)}, {Final(), Letterbox(0), BlackWith(1, kPictureB, 200, 0)}),
        // A 1 ms step: its first frame ends it, so the band turns white at once.
        Timed(1, {BandAt(kPictureB, 200, 0), Flash(0, 1, kBand, kFadeIn)}, {Show(0)}),
        Timed(50, {Show(0)}),
        Timed(2000, {BandAt(kPictureB, 200, 0), Flash(0, 1, kBand, kFadeOut)}, {Show(1)}),
        Timed(500, {Show(1)}, {Show(1), Black(0)}),
        Timed(1000, {BandOf(0), Flash(0, 1, kWhole, kFadeOut)}, {Show(0), Black(0), Black(1)}),
        Instant({Load(kSheet, "system\\yokoku_p03.bmp"), Load(kPictureA, "system\\base02_1.bmp"),
                 Load(kPictureB, "system\\base02_2.bmp"), Show(1)}),
        Until(35500, {Show(1)}),
    };

    // 5: the title card (C is drawn before D) and the four word scenes.
    p[5] = {
        Timed(2000,
              {Show(1), Caption(kSheet, kPieceA, Lin(314, 282), At(106), kFadeIn),
               Caption(kSheet, kPieceB, At(664), Lin(252, 228), kFadeIn),
               Caption(kSheet, kPieceC, At(156), Lin(222, 110), kHold), Caption(kSheet, kPieceD, 156, 108, kHold)},
              {Show(1), Caption(kSheet, kPieceA, 282, 106, kHold), Caption(kSheet, kPieceB, 664, 228, kHold),
               Caption(kSheet, kPieceC, 156, 108, kHold), Caption(kSheet, kPieceD, 156, 108, kHold)}),
        Timed(1000, {BandOf(1), Caption(kSheet, kPieceA, 282, 106, kHold), Caption(kSheet, kPieceB, 664, 228, kHold),
                     Caption(kSheet, kPieceC, 156, 108, kHold), Caption(kSheet, kPieceD, 156, 108, kHold)}),
        Timed(2000,
              {Show(1), Caption(kSheet, kPieceA, At(282), Lin(106, 82), kFadeOut),
               Caption(kSheet, kPieceB, At(664), Lin(228, 252), kFadeOut),
               Caption(kSheet, kPieceC, Lin(156, 44), At(108), kFadeOut),
               Caption(kSheet, kPieceD, Lin(156, 44), At(108), kHold)},
              {Show(1), Black(0)}),
    };
    // Nine steps per scene give phase 5 a total of 3 + 4 x 9 = 39, which fits the eight-bit step
    // counter. The first scene's pictures were loaded near the end of phase 4.
    for (const WordScene& s : kWordScenes) AddWordScene(p[5], s);

    // 6: the tile card, the panning scene and its flash.
    p[6] = {
        Timed(3000, {Show(0), Caption(kSheet, kTile1, At(280), Lin(295, 231), kFadeIn),
                     Caption(kSheet, kTile2, At(404), Lin(167, 231), kFadeIn),
                     Caption(kSheet, kTile3, At(528), Lin(295, 231), kFadeIn),
                     Caption(kSheet, kSquareTop, Lin(36, 156), At(231), kFadeIn),
                     Caption(kSheet, kSquareBottom, 156, 231, kHold)}),
        Timed(1000, {Show(0), Caption(kSheet, kTile1, 280, 231, kHold), Caption(kSheet, kTile2, 404, 231, kHold),
                     Caption(kSheet, kTile3, 528, 231, kHold), Caption(kSheet, kSquareTop, 156, 231, kHold),
                     Caption(kSheet, kSquareBottom, 156, 231, kHold)}),
        Timed(3000,
              {Show(0), Caption(kSheet, kTile1, At(280), Lin(231, 167), kFadeOut),
               Caption(kSheet, kTile2, At(404), Lin(231, 295), kFadeOut),
               Caption(kSheet, kTile3, At(528), Lin(231, 167), kFadeOut),
               Caption(kSheet, kSquareTop, At(156), Lin(231, 295), kFadeOut),
               Caption(kSheet, kSquareBottom, At(156), Lin(231, 295), kFadeOut)},
              {Show(0)}),
        Timed(500, {Show(0)}),
        Instant({Load(kPictureA, "system\\base07_1.bmp"), Load(kPictureB, "system\\base07_2.bmp"), Show(0)}),
        Until(79000, {Show(0)}),
        Timed(300, {BandCrossfade(0, kPictureA, At(200), At(200))}),
    };
    {
        // The pan takes 5000 ms and the letters ramp up over 2500, so they stand at full level for
        // its second half.
        std::vector<Action> frame{BandAt(kPictureA, Lin(200, 0), Lin(200, 0))};
        std::vector<Action> end{BandAt(kPictureA, 0, 0)};
        for (int i = 0; i < 5; ++i) {
            // Source and screen x both advance by 60, so the word keeps its spacing: for i = 4 the
            // cut at x 369 lands at 488.
            const Box letter = Rect(129 + 60 * i, 121, 60, 64);
            frame.push_back(Caption(kSheet, letter, 248 + 60 * i, 276, Ramp(2500)));
            end.push_back(Caption(kSheet, letter, 248 + 60 * i, 276, kHold));
        }
        // Has to come after the letters in the list, or the copy would lack them. The white slot 0
        // is what the next step dissolves to.
        end.push_back(Snapshot(1));
        end.push_back(White(0));
        p[6].push_back(Timed(5000, frame, end));
    }
    // Limited to the band, so the bars above and below are not touched.
    p[6].push_back(Timed(150, {Dissolve(1, 0, kBand)}, {BandOf(0)}));
    p[6].push_back(Timed(100, {BandOf(0)}));
    // Slot 0 is still white here, so picture B emerges from white. The end list then copies the
    // result and blackens slot 0 for the fade that follows.
    p[6].push_back(Timed(150, {BandCrossfade(0, kPictureB, At(0), At(0))}, {BandAt(kPictureB, 0, 0), Snapshot(1), Black(0)}));
    p[6].push_back(Timed(150, {Dissolve(1, 0)}, {Show(0)}));
    // No Show is needed, as the step before left the screen black. The tall caption is loaded here
    // too, because no later phase loads anything.
    p[6].push_back(Instant({Load(kSheet, "system\\yokoku_p05.bmp"), Load(kPictureA, "system\\base08_1.bmp"),
                            Load(kPictureB, "system\\base09_1.bmp"), Load(kTall, "system\\yokoku_p06.bmp")}));
    // The last gate. From here the steps run on their own durations, and the music stops about
    // 8000 + 4000 + 1000 = 13000 ms later, near 98500 on its clock.
    p[6].push_back(Until(85500, {Show(0)}));

    // 7: the closing: the music stops on the sound effect and a white-out.
    p[7] = {
        Timed(8000, {BandOf(0), Caption(kSheet, kClosingLine1, Lin(170, 42), At(276), Arch())}, {BandOf(0)}),
        Timed(4000, {BandOf(0), Caption(kSheet, kClosingLine2, Lin(170, 106), At(276), kFadeIn)}),
        Timed(1000, {BandOf(0), Caption(kSheet, kClosingLine2, 106, 276, kHold)},
              {Final(), Black(0), PasteWhole(0, kPictureA), White(1), MusicStop(), Sound(kSound)}),
        Timed(2000, {Show(kPictureA), Flash(kPictureA, 1, kWhole, kFadeOut)}, {Final(), Black(0), Snapshot(1)}),
        Timed(800, {Dissolve(1, 0)}, {Show(0)}),
        Timed(2000, {Dissolve(0, kPictureB)}, {Show(kPictureB)}),
        Timed(3500, {Show(kPictureB)}),
        Timed(2000, {Dissolve(kPictureB, 0)}, {Show(0)}),
        Timed(1000, {BandOf(0), Caption(kSheet, kClosingTop, 326, 212, kFadeIn),
                     Caption(kSheet, kClosingBottom, 326, 314, kFadeIn)}),
        Timed(1000, {BandOf(0), Caption(kSheet, kClosingTop, 326, 212, kHold),
                     Caption(kSheet, kClosingBottom, 326, 314, kHold)}),
        Timed(1000,
              {BandOf(0), Caption(kSheet, kClosingTop, 326, 212, kFadeOut),
               Caption(kSheet, kClosingBottom, 326, 314, kFadeOut)},
              {BandOf(0)}),
        Timed(1000, {Show(0), Caption(kTall, kTallCaption, 300, 40, kFadeIn)}, {Final(), Voice(kVoice)}),
        Timed(2000, {Show(0), Caption(kTall, kTallCaption, 300, 40, kHold)}),
    };
    // 8: the last caption holds for 2000 ms or until a click.
    p[8] = {HoldOrClick(2000, {RestoreFrom(0, kTallRect), Caption(kTall, kTallCaption, 300, 40, kHold)},
                        {Bake(0, kTall, kTallCaption, 300, 40), RestoreFrom(0, kTallRect), Black(1), ClearClick()})};
    // 9: the dissolve to black.
    p[9] = {Timed(1000, {Dissolve(0, 1)}, {Show(1), Black(0), ClearClick()})};
    // 10: the finish.
    p[10] = {Instant({Finish(false, kTall)})};
    // Phase 10 can follow any step, even on the very first frame, because a skip leads there. Its
    // Finish therefore names the highest slot used, kTall, so that slots 1 to 5 are covered
    // however far the trailer got.
    return p;
}

}  // namespace

// The fields start at 0, so the first Update runs phase 0. Its only step is instant, so it doesn't
// matter that stepStartTime holds no real time yet.
TrailerScene::TrailerScene() {}

// Releases nothing: the slots, the music and the voice are global and are let go by the Finish
// action of phase 10.
TrailerScene::~TrailerScene() {}

// Built on the first call and then shared by all TrailerScene objects; progress lives in the
// object, never in the table.
const std::vector<trailer::Phase>& TrailerScene::Phases() {
    static const std::vector<trailer::Phase> phases = BuildPhases();
    return phases;
}

bool TrailerScene::Update(platform::Window* hwnd) {
    // No custom function or owner is given, as no row of this trailer uses a Custom action.
    const trailer::Timeline timeline{&Phases(), nullptr, nullptr};
    // Clock holds references to the members, so the advance made by RunFrame is still there in the
    // next frame.
    trailer::RunFrame(timeline, trailer::Clock{phase, step, stepStartTime, musicStartTime}, hwnd);
    return true;
}
