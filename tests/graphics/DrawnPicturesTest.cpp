// DrawnPictures tells a drawing that would write the pixels it wrote last
// time (same pictures, none written since, same key) from one that would not.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "graphics/Blit.h"
#include "graphics/DrawnPictures.h"
#include "graphics/Image.h"

namespace {

std::unique_ptr<Image> Picture(int w, int h) {
    auto image = std::make_unique<Image>();
    image->Create(nullptr, w, h, 32);
    return image;
}

// The three pictures are shared by every case and gather writes from one case to the next. That
// does no harm, because each round makes a new DrawnPictures and notes the pictures afresh, so
// only what happens after the note can change the answer.
TEST(DrawnPictures, AnyWriteToAPictureOrAChangedKeyMeansDrawingAgain) {
    auto back = Picture(64, 32), source = Picture(64, 32), other = Picture(8, 8);
    // The callable first does the event and then asks, which puts the event between Note and the
    // question.
    struct Case {
        const char* what;
        std::function<bool(DrawnPictures&)> unchanged;
        bool expected;
    };
    const Case cases[] = {
        {"nothing happened", [&](DrawnPictures& d) { return d.Unchanged({back.get(), source.get()}, {3, 4}); }, true},
        {"the source written",
         [&](DrawnPictures& d) {
             source->SetPixel(63, 31, 1);
             return d.Unchanged({back.get(), source.get()}, {3, 4});
         },
         false},
        {"the back surface written through a raw pointer",
         [&](DrawnPictures& d) {
             (void)back->PixelAddress(0, 0);
             // No pixel is stored and the address is dropped; handing out a writable address has
             // to count as a write by itself, since later stores through it cannot be seen.
             return d.Unchanged({back.get(), source.get()}, {3, 4});
         },
         false},
        {"the source filled", [&](DrawnPictures& d) {
             source->FillRect(0, 0, 1, 1, 0);
             return d.Unchanged({back.get(), source.get()}, {3, 4});
         }, false},
        {"the source's colour key changed", [&](DrawnPictures& d) {
             source->SetColourKey(0x123456);
             return d.Unchanged({back.get(), source.get()}, {3, 4});
         }, false},
        {"the source made again", [&](DrawnPictures& d) {
             // The object and the size stay the same, so comparing pointers or dimensions would
             // miss this.
             source->Create(nullptr, 64, 32, 32);
             return d.Unchanged({back.get(), source.get()}, {3, 4});
         }, false},
        {"a picture only read", [&](DrawnPictures& d) {
             (void)source->GetPixel(1, 1);
             (void)source->ReadPixelAddress(1, 1);
             // The written picture is not among the noted ones, so the answer stays true.
             Blit(other.get(), 0, 0, source.get(), 0, 0, 8, 8);  // source read, other written
             return d.Unchanged({back.get(), source.get()}, {3, 4});
         }, true},
        {"another key", [&](DrawnPictures& d) { return d.Unchanged({back.get(), source.get()}, {3, 5}); }, false},
        {"a shorter key", [&](DrawnPictures& d) { return d.Unchanged({back.get(), source.get()}, {3}); }, false},
        {"another picture", [&](DrawnPictures& d) { return d.Unchanged({back.get(), other.get()}, {3, 4}); }, false},
        {"the pictures swapped", [&](DrawnPictures& d) { return d.Unchanged({source.get(), back.get()}, {3, 4}); }, false},
        {"forgotten", [&](DrawnPictures& d) {
             d.Forget();
             return d.Unchanged({back.get(), source.get()}, {3, 4});
         }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawnPictures drawn;
        EXPECT_FALSE(drawn.Unchanged({back.get(), source.get()}, {3, 4})) << "nothing was noted yet";
        // This must come before Note: the back surface is itself a noted picture, so a blit after
        // the note would count as a new write and "nothing happened" would fail.
        Blit(back.get(), 0, 0, source.get(), 0, 0, 64, 32);  // the drawing's own write
        drawn.Note({back.get(), source.get()}, {3, 4});
        EXPECT_EQ(c.unchanged(drawn), c.expected);
    }
}

TEST(DrawnPictures, NullPicturesCountByPlaceAndTooManyNeverMatch) {
    auto back = Picture(4, 4);
    DrawnPictures drawn;
    drawn.Note({back.get(), nullptr}, {1});
    EXPECT_TRUE(drawn.Unchanged({back.get(), nullptr}, {1}));
    EXPECT_FALSE(drawn.Unchanged({nullptr, back.get()}, {1}));
    Image* p = back.get();
    // Nine pictures are too many to hold, so even the identical list asked straight afterwards is
    // answered with false, which merely costs a redraw. The nine-value key below gets the same
    // answer with a single picture.
    drawn.Note({p, p, p, p, p, p, p, p, p}, {1});
    EXPECT_FALSE(drawn.Unchanged({p, p, p, p, p, p, p, p, p}, {1}));
    drawn.Note({p}, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    EXPECT_FALSE(drawn.Unchanged({p}, {1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

}  // namespace
