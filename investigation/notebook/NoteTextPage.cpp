#include "investigation/notebook/NoteTextPage.h"

#include <cstring>
#include <new>

#include "graphics/GlyphRenderer.h"
#include "resource/MemoryFile.h"
#include "resource/ResourceFolders.h"
#include "script/SceneEngine.h"

char* LoadNotePageText(char*& text, const char* memberName) {
    delete[] text;
    text = nullptr;
    SetBaseDirectory(ResourceFolders::GetPath(ResourceKind::Script));
    MemoryFile file;
    uint32_t size = 0;
    if (memberName && file.Open(memberName) == kMemoryFileOk && file.Data() && file.Size() <= kNotePageSizeLimit)
        size = file.Size();
    text = new (std::nothrow) char[size + 1]();
    if (!text) return nullptr;
    if (size) std::memcpy(text, file.Data(), size);
    file.Close();
    return text;
}

void LayOutNotePage(const char* text, int y, const std::function<int(int16_t, int16_t, const char*)>& drawGlyph) {
    if (!text) return;
    // The pen is kept in 32 bits while it is walked; only lines that fit the
    // page area are drawn, so every position handed out fits 16 bits.
    const int lastLine = kNotePageBottom - kNotePageFontHeight;
    int penX = kNotePageLeft;
    int penY = y;
    int count = 0;  // bytes drawn since the last line end
    for (size_t i = 0; text[i] != 0; i += 2) {
        // The automatic break comes before every pair, line ends included.
        if (penX >= kNotePageRightLimit) {
            penY += kNotePageLineStep;
            penX = kNotePageLeft;
        }
        if (text[i] == '\r' && text[i + 1] == '\n') {
            // A line end right after a full line (or after nothing) adds no
            // second line: the automatic break has already moved the pen.
            if (count % kNotePageFullLineBytes != 0) penY += kNotePageLineStep;
            count = 0;
            penX = kNotePageLeft;
            continue;
        }
        if (penY > lastLine) return;
        // text[i + 1] is at most the terminator: the buffer ends with a NUL.
        penX = static_cast<int16_t>(penX + drawGlyph(static_cast<int16_t>(penX), static_cast<int16_t>(penY), text + i));
        count += 2;
        if (text[i + 1] == 0) return;
    }
}

bool DrawNotePageText(const char* text, Image* target, int y) {
    GlyphRenderer* glyphs = gGlyphRenderer;
    if (!glyphs) return true;
    glyphs->SetFont(kNotePageFontHeight, 0);
    LayOutNotePage(text, y, [&](int16_t x, int16_t penY, const char* ch) {
        return static_cast<int>(glyphs->DrawGlyph(target, x, penY, ch, static_cast<int>(kNotePageColour)));
    });
    glyphs->SetFont(24, 0);
    return true;
}

NoteTextPage::~NoteTextPage() {
    delete[] text;
    text = nullptr;
}

const char* InferenceTextPage::Load(const char* memberName) {
    if (!gSceneEngine) return nullptr;
    return LoadNotePageText(gSceneEngine->inferenceTextPage, memberName);
}

bool InferenceTextPage::Draw(Image* target, int y) {
    return DrawNotePageText(gSceneEngine ? gSceneEngine->inferenceTextPage : nullptr, target, y);
}
