// The generated demo game holds everything its notebook reads: the story's
// first notebook instructions run through the interpreter, then every tab's
// pictures, the photos, item pictures and pop-ups, and every text page the
// recorded entries name, from the demo's archives.

#include "tests/support/InstructionFixture.h"

#include "investigation/ItemPictureTable.h"
#include "investigation/notebook/NotebookScene.h"
#include "platform/HostPath.h"
#include "screens/ScreenConventions.h"

#include <cstdio>
#include <filesystem>
#include <memory>

namespace {

// Checks files through the loaders Image and NoteTextPage, so a file that exists but cannot be
// decoded, or holds no text, counts as missing.
class NotebookDemo : public InstructionFixture {
protected:
    // The game folder is process-wide state, so it is cleared here, after the base teardown, to
    // keep it from reaching later tests.
    void TearDown() override {
        InstructionFixture::TearDown();
        platform::SetGameFolder({});
    }
    static bool Loads(const std::string& file) {
        Image image;
        return image.LoadFile(nullptr, (ResourceFolders::GetPath(ResourceKind::System) + file).c_str()) &&
               image.Width() > 0;
    }
    // The format must take two integers, subject first: "c%02d_%02d.tx" with 10 and 2 gives
    // c10_02.tx. A null result and an empty page both count as no text.
    static bool PageHasText(const char* format, int subject, int version) {
        char name[32];
        std::snprintf(name, sizeof name, format, subject, version);
        NoteTextPage page;
        const char* text = page.Load(name);
        return text && text[0] != 0;
    }
};

TEST_F(NotebookDemo, EverythingTheNotebookReadsIsGenerated) {
    if (!OpenDemoGame()) GTEST_SKIP() << "demo game not generated";
    ASSERT_NE(engine->LoadScript("story02.s"), nullptr);
    manager->mode = GameMode::RunScript;
    // Ends when the script leaves RunScript mode, when it stops, or after 200 steps, so a looping
    // script cannot hang the test.
    for (int i = 0; i < 200 && manager->mode == GameMode::RunScript && !engine->scriptStopped; ++i)
        engine->StepScript();
    // Fatal checks, because the loops below run up to these counts: with zero entries they would
    // pass without testing a file.
    ASSERT_EQ(engine->personCount, 4);
    ASSERT_EQ(engine->proofCount, 4);
    ASSERT_EQ(engine->diaryCount, 1);
    EXPECT_TRUE(engine->chartPresent[6] && engine->chartPresent[7] && engine->chartPresent[30]);
    EXPECT_TRUE(engine->chartLink[20] && engine->chartLink[24]);

    // Every picture of every tab.
    TakeBackSurfaceSnapshot();
    auto notebook = std::make_unique<NotebookScene>();
    // Indexed by tab, then listing the image slots that must hold a picture once BuildPage has
    // run; tab 3, for example, needs 22, 24 and 25.
    const std::vector<std::vector<int>> tabSlots = {
        {22, 24, 25, 26, 27, 29, 30, 31}, {22, 24, 25, 26, 27, 29, 30}, {22, 24, 25, 26, 27}, {22, 24, 25},
        {22, 24, 25, 26, 27}};
    for (int tab = 0; tab < 5; ++tab) {
        screen::CreateSlot(20, 800, 600);
        screen::CreateSlot(21, 800, 600);
        notebook->BuildPage(nullptr, tab);
        for (int slot : tabSlots[tab])
            EXPECT_TRUE(gImageSlots[slot] && gImageSlots[slot]->Width() > 0) << "tab " << tab << " slot " << slot;
    }
    EXPECT_TRUE(Loads("note_p.bmp"));
    EXPECT_TRUE(Loads("note_photo00.bmp"));
    EXPECT_TRUE(Loads("item000.bmp"));
    for (const char* f : {"note_area01.bmp", "note_map_m01.bmp", "note_area03.bmp", "note_map_m03.bmp",
                          "note_pin01.bmp", "note_pin_m01.bmp", "note_pin04.bmp", "note_pin_m04.bmp"})
        EXPECT_TRUE(Loads(f)) << f;

    // The photos, item pictures and pages the entries name.
    for (int i = 0; i < engine->personCount; ++i) {
        // Photo and profile are indexed by person id, not by position in the list.
        const int id = engine->personList[i];
        if (engine->personPhoto[id]) {
            char photo[32];
            std::snprintf(photo, sizeof photo, "note_photo%02d.bmp", id);
            EXPECT_TRUE(Loads(photo)) << photo;
        }
        // The value is both flag and page version: zero skips the check, any other number goes
        // into the file name.
        if (engine->personProfile[id]) {
            EXPECT_TRUE(PageHasText("c%02d_%02d.tx", id, engine->personProfile[id])) << id;
        }
    }
    EXPECT_TRUE(PageHasText("c%02d_%02d.tx", 10, 2)) << "the boy's later profile";
    BuildItemPictureTable();
    for (int i = 0; i < engine->proofCount; ++i) {
        const int id = engine->proofList[i];
        // Zero means no picture is assigned, which is reported separately from a picture file that
        // fails to load.
        EXPECT_NE(ItemPictureNumber(id), 0) << id;
        EXPECT_TRUE(Loads(ItemPictureFile(id))) << ItemPictureFile(id);
        EXPECT_TRUE(PageHasText("i%02d_%02d.tx", id, engine->proofText[id])) << id;
    }
    // Diary arrays are indexed by entry position; entry 0 exists because the count was asserted to
    // be 1.
    EXPECT_TRUE(PageHasText("d%02d_%02d.tx", engine->diaryDay[0], engine->diaryVersion[0]));
    EXPECT_TRUE(PageHasText("d%02d_%02d.tx", 9, 1));
}

}  // namespace
