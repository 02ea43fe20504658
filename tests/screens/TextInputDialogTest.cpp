// The text-input dialogs: the edit field's byte limits in code page 932, and
// the modal box run over the headless window with injected keys, text,
// compositions and clicks.

#include "tests/support/ScreenFixture.h"

#include "graphics/GlyphRenderer.h"
#include "platform/TextCodec.h"
#include "platform/TextInput.h"
#include "screens/TextInputDialog.h"

#include <cstring>
#include <vector>

namespace {

// Checks the text-input dialogs at two levels: the edit field alone, as byte strings in code page
// 932, and the whole modal box. A box test queues its input first, because RunTextInputDialog
// returns only once the box has closed, and then compares the result code and the global text
// buffer. Tests that must act or look at pixels while the box is open install an idle hook, which
// runs when the queued input is used up. The hook returns true after adding more input, and false
// to let the box end as cancelled. Expected texts pass through this conversion since the buffers
// hold code page 932, while injected text is UTF-8.
std::string Sj(const char* utf8) { return platform::Utf8ToCp932(utf8); }

TEST(LineEditTest, TheLimitCountsBytesAndNeverSplitsADoubleByteCharacter) {
    struct Row {
        const char* what;
        int limit;
        std::string before;  // code page 932
        std::string typed;
        std::string after;
    };
    // These leave one, two and three bytes free under the limit of 28. With 25 bytes, b and c
    // bring the text to 27, あ would need 29, and d is dropped although one byte is still free.
    const std::string a27(27, 'a'), a26(26, 'a'), a25(25, 'a');
    const Row rows[] = {
        {"one byte left: a double-byte character is refused", 28, a27, Sj("あ"), a27},
        {"one byte left: a single-byte one fits", 28, a27, "b", a27 + "b"},
        {"two bytes left: the double-byte character fills the field", 28, a26, Sj("あ"), a26 + Sj("あ")},
        {"what follows a character that does not fit is dropped too", 28, a25, Sj("bcあd"), a25 + "bc"},
        {"fourteen double-byte characters are exactly 28 bytes", 28, "", Sj("あいうえおかきくけこさしすせそ"),
         Sj("あいうえおかきくけこさしすせ")},
        {"control characters are not text", 50, "", "a\tb\rc", "abc"},
        {"half-width katakana is one byte", 28, a27, Sj("ｱ"), a27 + Sj("ｱ")},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        LineEdit edit;
        edit.SetLimit(r.limit);
        // SetText leaves the caret at the end, so the typed text is appended to the old.
        edit.SetText(r.before);
        edit.Insert(r.typed);
        EXPECT_EQ(edit.Text(), r.after);
        EXPECT_LE(static_cast<int>(edit.Text().size()), r.limit);
    }
}

TEST(LineEditTest, TextLongerThanTheLimitIsCutAtACharacterBoundary) {
    LineEdit edit;
    edit.SetLimit(28);
    // 27 single bytes and one double-byte character make 29, so a plain cut at 28 would leave half
    // of あ behind.
    edit.SetText(std::string(27, 'a') + Sj("あ"));
    EXPECT_EQ(edit.Text(), std::string(27, 'a'));
    edit.SetText(std::string("ab") + "\x82");  // a lead byte without its second byte
    EXPECT_EQ(edit.Text(), "ab");
}

TEST(LineEditTest, TheCaretAndDeletionMoveByWholeCharacters) {
    LineEdit edit;
    edit.SetLimit(50);
    edit.SetText(Sj("aあb"));
    // The caret counts bytes, not characters: 1 + 2 + 1 = 4. Going left it passes b to 3, then
    // both bytes of あ to 1.
    EXPECT_EQ(edit.Caret(), 4);
    edit.Left();
    EXPECT_EQ(edit.Caret(), 3);
    edit.Left();
    EXPECT_EQ(edit.Caret(), 1);
    edit.Insert("x");
    EXPECT_EQ(edit.Text(), Sj("axあb"));
    // Insert has moved the caret behind the x, to 2, so あ is the next character.
    edit.Delete();  // the double-byte character after the caret
    EXPECT_EQ(edit.Text(), "axb");
    edit.End();
    edit.Insert(Sj("い"));
    edit.Backspace();
    EXPECT_EQ(edit.Text(), "axb");
    edit.Home();
    // At the start of the text there is nothing before the caret, and Backspace changes nothing.
    edit.Backspace();
    EXPECT_EQ(edit.Text(), "axb");
    edit.SetText(Sj("あい"));
    edit.SetCaret(3);  // inside the second character: to its start
    EXPECT_EQ(edit.Caret(), 2);
}

// Holds the input helpers and the box geometry for the modal tests. The helpers just queue events;
// the box handles them once it runs.
class TextInputDialogTest : public ScreenTest {
public:
    void SetUp() override {
        ScreenTest::SetUp();
        // Both buffers are globals that outlive a test, and a box opens with its buffer's text in
        // the field. Tests that set no text of their own rely on starting empty.
        std::memset(gSaveCommentText, 0, sizeof gSaveCommentText);
        std::memset(gTextInputText, 0, sizeof gTextInputText);
    }
    void TearDown() override {
        // The hooks capture locals of the test body by reference, so a hook left installed would
        // use dead variables in a later test.
        platform::SetHeadlessIdleHook(nullptr);
        ScreenTest::TearDown();
    }
    void Key(int key) {
        platform::InjectKey(key, true);
        platform::InjectKey(key, false);
    }
    void ClickAt(int x, int y) {
        // The move comes first because the button events carry no position of their own.
        platform::InjectMouseMove(x, y);
        platform::InjectButton(platform::kKeyLButton, true);
        platform::InjectButton(platform::kKeyLButton, false);
    }
    // The dialog's box once the procedure has centred it over the 800x600 window.
    static Rect32 Box() {
        // A throwaway dialog, used for its layout alone; centring it over the same client
        // rectangle gives the coordinates to click and sample.
        TextInputDialog d(nullptr, nullptr);
        d.CentreOver(platform::kClientRect);
        return d.box;
    }
    // The number 3 is this helper's own choice for the close box; other ids go to ButtonRect.
    static Rect32 Button(int id) {
        TextInputDialog d(nullptr, nullptr);
        d.CentreOver(platform::kClientRect);
        return id == 3 ? d.CloseBoxRect() : d.ButtonRect(id);
    }
};

TEST_F(TextInputDialogTest, OkStoresTheTypedTextAndCancelInAnyWayKeepsTheBuffer) {
    struct Row {
        const char* what;
        // The fixture is passed in so that the table's lambdas can call its helpers without
        // capturing anything.
        std::function<void(TextInputDialogTest&)> close;
        intptr_t result;
        bool stored;
    };
    const Row rows[] = {
        {"Return", [](TextInputDialogTest& t) { t.Key(platform::kKeyReturn); }, kDialogOk, true},
        {"the OK button", [](TextInputDialogTest& t) {
             const Rect32 b = Button(kDialogOk);
             t.ClickAt(b.left + 5, b.top + 5);
         }, kDialogOk, true},
        {"Escape", [](TextInputDialogTest& t) { t.Key(platform::kKeyEscape); }, kDialogCancel, false},
        {"the CANCEL button", [](TextInputDialogTest& t) {
             const Rect32 b = Button(kDialogCancel);
             t.ClickAt(b.left + 5, b.top + 5);
         }, kDialogCancel, false},
        {"the close box", [](TextInputDialogTest& t) {
             const Rect32 b = Button(3);
             t.ClickAt(b.left + 5, b.top + 5);
         }, kDialogCancel, false},
        {"the window's close button", [](TextInputDialogTest&) { platform::InjectCloseRequest(); }, kDialogCancel,
         false},
        {"no more input", [](TextInputDialogTest&) {}, kDialogCancel, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Set again for each row, since a row that ends in OK leaves its longer text in the
        // buffer.
        std::strcpy(gTextInputText, "old");
        // The typing has to be queued before the closing input, or the box would be gone before
        // the text arrived.
        platform::InjectTextInput("新しい");
        r.close(*this);
        EXPECT_EQ(RunTextInputDialog(window(), TextInputDialogProc), r.result);
        EXPECT_EQ(std::string(gTextInputText), r.stored ? Sj("old新しい") : std::string("old"));
        EXPECT_FALSE(platform::IsTextInputActive());
        ASSERT_NE(platform::MainWindow(), nullptr);  // the window's close button closed only the box
        // Handles input the closed box may have left in the queue, such as the release of the
        // closing key, before the next row starts.
        Pump();
    }
}

// The field, OK and CANCEL are tab stops in that order, the field first:
// Tab and Shift+Tab move the focus round, Return presses the focused button
// (OK from the field), Space a focused button; typing reaches the field only
// while it has the focus.
TEST_F(TextInputDialogTest, TabStopsMoveTheFocusAndReturnPressesTheFocusedButton) {
    // A marker for the keys lists, not a key code: the loop below sends a Tab for every entry and
    // holds Shift round it for this one.
    const int kShiftTab = -1;
    struct Row {
        const char* what;
        std::vector<int> keys;  // before "x" is typed and the last key
        int last;
        intptr_t result;
        const char* stored;
    };
    // One Tab goes from the field to OK, two to CANCEL and three back to the field. Whether the x
    // arrives in the buffer tells if the field had the focus, which the result code alone cannot:
    // Return gives OK from the field as well as from the OK button.
    const Row rows[] = {
        {"the field first: Return is OK", {}, platform::kKeyReturn, kDialogOk, "oldx"},
        {"Tab to OK: Return presses it, the typing is not the field's", {platform::kKeyTab}, platform::kKeyReturn,
         kDialogOk, "old"},
        {"Tab twice to CANCEL: Return cancels", {platform::kKeyTab, platform::kKeyTab}, platform::kKeyReturn,
         kDialogCancel, "old"},
        {"Shift+Tab from the field to CANCEL", {kShiftTab}, platform::kKeyReturn, kDialogCancel, "old"},
        {"Shift+Tab from CANCEL to OK", {kShiftTab, kShiftTab}, platform::kKeyReturn, kDialogOk, "old"},
        {"three Tabs: the field again", {platform::kKeyTab, platform::kKeyTab, platform::kKeyTab},
         platform::kKeyReturn, kDialogOk, "oldx"},
        {"Space presses a focused CANCEL", {platform::kKeyTab, platform::kKeyTab}, platform::kKeySpace, kDialogCancel,
         "old"},
        {"Space presses a focused OK", {platform::kKeyTab}, platform::kKeySpace, kDialogOk, "old"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        std::strcpy(gTextInputText, "old");
        for (int k : r.keys) {
            if (k == kShiftTab) platform::InjectKey(platform::kKeyShift, true);
            Key(platform::kKeyTab);
            if (k == kShiftTab) platform::InjectKey(platform::kKeyShift, false);
        }
        platform::InjectTextInput("x");
        Key(r.last);
        EXPECT_EQ(RunTextInputDialog(window(), TextInputDialogProc), r.result);
        EXPECT_EQ(std::string(gTextInputText), r.stored);
        Pump();
    }
}

// A click on a button gives it the focus (a press released outside it
// presses nothing), and the focused button shows a dotted frame.
TEST_F(TextInputDialogTest, AClickGivesTheFocusAndTheFocusedButtonShowsIt) {
    const Rect32 cancel = Button(kDialogCancel), ok = Button(kDialogOk);
    uint32_t* contents = platform::WindowContents(window());
    ASSERT_NE(contents, nullptr);
    // The window contents are rows of 800 pixels; the mask drops the top byte so that only the
    // colour is compared.
    auto at = [contents](int x, int y) { return contents[size_t(y) * 800 + x] & 0xFFFFFF; };
    // The start value 1 equals neither expected colour, so a sample that was not taken fails the
    // test.
    uint32_t cancelDot = 1, okDot = 1, cancelDotBefore = 1;
    int idleCalls = 0;
    // The first call finds the box drawn and idle, takes the unfocused colour and queues the
    // click. The second comes after that click was handled and drawn, so it sees the new focus.
    platform::SetHeadlessIdleHook([&] {
        ++idleCalls;
        if (idleCalls == 1) {
            cancelDotBefore = at(cancel.left + 3, cancel.top + 3);
            platform::InjectMouseMove(cancel.left + 5, cancel.top + 5);
            platform::InjectButton(platform::kKeyLButton, true);
            platform::InjectMouseMove(10, 10);  // released outside: not pressed
            platform::InjectButton(platform::kKeyLButton, false);
            return true;
        }
        if (idleCalls == 2) {
            cancelDot = at(cancel.left + 3, cancel.top + 3);
            okDot = at(ok.left + 3, ok.top + 3);
            // With the focus on CANCEL, Return now cancels instead of giving OK as it does from
            // the field.
            Key(platform::kKeyReturn);
            return true;
        }
        return false;
    });
    std::strcpy(gTextInputText, "old");
    EXPECT_EQ(RunTextInputDialog(window(), TextInputDialogProc), kDialogCancel);
    // A hook returning false would also end in CANCEL; exactly two calls show that the Return
    // closed the box.
    EXPECT_EQ(idleCalls, 2);
    EXPECT_EQ(cancelDotBefore, 0xD4D0C8u);
    EXPECT_EQ(cancelDot, 0u);
    EXPECT_EQ(okDot, 0xD4D0C8u);
}

TEST_F(TextInputDialogTest, OkOnAnEmptyFieldStoresAnEmptyString) {
    std::strcpy(gSaveCommentText, Sj("前の説明").c_str());
    // The old comment is four double-byte characters, eight bytes, and each Backspace removes a
    // whole one.
    for (int i = 0; i < 4; ++i) Key(platform::kKeyBackspace);
    Key(platform::kKeyReturn);
    EXPECT_EQ(RunTextInputDialog(window(), SaveCommentDialog), kDialogOk);
    EXPECT_EQ(gSaveCommentText[0], '\0');
}

TEST_F(TextInputDialogTest, ACommentOfExactly28BytesIsStoredWholeAndTheTextDialogTakes50) {
    // The procedure passed to RunTextInputDialog decides both the buffer and the limit. Here 15
    // characters are typed, and the last one would pass 28 bytes.
    platform::InjectTextInput("あいうえおかきくけこさしすせそ");  // 30 bytes typed
    Key(platform::kKeyReturn);
    EXPECT_EQ(RunTextInputDialog(window(), SaveCommentDialog), kDialogOk);
    EXPECT_EQ(std::string(gSaveCommentText), Sj("あいうえおかきくけこさしすせ"));
    EXPECT_EQ(std::strlen(gSaveCommentText), 28u);

    // After 49 bytes あ would reach 51 and is refused, and the y behind it is dropped with it.
    platform::InjectTextInput(std::string(49, 'x') + "あy");
    Key(platform::kKeyReturn);
    EXPECT_EQ(RunTextInputDialog(window(), TextInputDialogProc), kDialogOk);
    EXPECT_EQ(std::string(gTextInputText), std::string(49, 'x'));
}

TEST_F(TextInputDialogTest, TheInputMethodIsOpenWhileTheBoxRunsAndReturnWaitsForItsComposition) {
    bool activeWhileOpen = false;
    int idleCalls = 0;
    platform::SetHeadlessIdleHook([&] {
        ++idleCalls;
        activeWhileOpen = platform::IsTextInputActive();
        if (idleCalls == 1) {
            // Return while composing belongs to the input method, not to OK.
            platform::InjectTextEditing("にほん", 3);
            Key(platform::kKeyReturn);
            return true;
        }
        if (idleCalls == 2) {
            // The order matters: the composition is emptied first, then its result arrives as
            // text, and only then can Return count as OK.
            platform::InjectTextEditing("", 0);
            platform::InjectTextInput("日本");
            Key(platform::kKeyReturn);
            return true;
        }
        return false;
    });
    EXPECT_EQ(RunTextInputDialog(window(), TextInputDialogProc), kDialogOk);
    EXPECT_TRUE(activeWhileOpen);
    // Had the first Return closed the box, there would have been no second idle call.
    EXPECT_EQ(idleCalls, 2);
    EXPECT_EQ(std::string(gTextInputText), Sj("日本"));
    EXPECT_FALSE(platform::IsTextInputActive());
}

TEST_F(TextInputDialogTest, TheBoxIsCentredOverTheWindowAndTheGameFontIsKept) {
    const Rect32 box = Box();
    EXPECT_EQ(box.left, (800 - box.Width()) / 2);
    EXPECT_EQ(box.top, (600 - box.Height()) / 2);
    ASSERT_NE(gGlyphRenderer, nullptr);
    // A height set before the box runs and compared after it shows that the box's own drawing
    // leaves the game's font as it was.
    gGlyphRenderer->SetFont(24, 0);
    uint32_t* contents = platform::WindowContents(window());
    ASSERT_NE(contents, nullptr);
    // A known colour over the whole window lets the sample one row above the box show that nothing
    // is painted there.
    std::fill(contents, contents + 800 * 600, 0x123456u);
    uint32_t caption = 0, field = 0, outside = 0;
    platform::SetHeadlessIdleHook([&] {
        caption = contents[size_t(box.top + 6) * 800 + box.right - 40];  // the caption bar beside the close box
        field = contents[size_t(box.top + 40) * 800 + box.left + 300];   // the empty edit field
        outside = contents[size_t(box.top - 1) * 800 + box.left];
        // One look is enough; with no more input the box ends as CANCEL.
        return false;
    });
    EXPECT_EQ(RunTextInputDialog(window(), TextInputDialogProc), kDialogCancel);
    EXPECT_EQ(caption, 0x0A246Au);
    EXPECT_EQ(field, 0xFFFFFFu);
    EXPECT_EQ(outside, 0x123456u);
    EXPECT_EQ(gGlyphRenderer->height, 24);
}

TEST_F(TextInputDialogTest, TheSaveScreensBuildClearsTheComment) {
    std::strcpy(gSaveCommentText, "kept");
    gSceneManager->mode = GameMode::Save;
    Frame();
    EXPECT_EQ(gSaveCommentText[0], '\0');
    // A terminator at index 0 alone would still leave the final t of the old text here, so this
    // asks for more than an empty string.
    EXPECT_EQ(gSaveCommentText[3], '\0');
}

}  // namespace
