/*
 * Picks, by game mode, the one screen whose pictures are requested ahead of its first frame; a
 * mode with no case here requests nothing.
 */
#include "app/ReadAhead.h"

#include "investigation/notebook/NotebookScene.h"
#include "screens/TitleIntroScene.h"
#include "screens/TitleScreen.h"
#include "script/SceneEngine.h"
#include "sequences/ActCard.h"
#include "sequences/StaffRollScene.h"

void ReadAheadForMode(GameMode mode) {
    switch (mode) {
        case GameMode::TitleIntro: TitleIntroScene::PrefetchPictures(); break;
        case GameMode::Title: TitleScreen::PrefetchPictures(); break;
        // The card's number comes from the scene engine, so without an engine nothing is
        // requested.
        case GameMode::ActCard:
            // Only a card about to be built loads them.
            if (gSceneEngine && gSceneEngine->modeStep == 0) PrefetchActCardPictures(gSceneEngine->actNumber);
            break;
        case GameMode::StaffRollA:
        case GameMode::StaffRollB:
        case GameMode::StaffRollC:
        // The mode is passed on because four modes share this call.
        case GameMode::StaffRollD: PrefetchStaffRollPictures(mode); break;
        case GameMode::Notebook: NotebookScene::PrefetchOpening(); break;
        default: break;
    }
}
