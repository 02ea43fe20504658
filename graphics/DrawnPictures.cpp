/*
 * Answers whether a screen's next drawing would repeat the last one noted. Note must run after the
 * drawing, because it stamps the note with the write clock that Unchanged holds against each
 * picture's last write.
 */
#include "graphics/DrawnPictures.h"

#include "graphics/Image.h"

bool DrawnPictures::Unchanged(std::initializer_list<Image*> pictures, std::initializer_list<int64_t> key) const {
    if (!noted_ || int(pictures.size()) != pictureCount_ || int(key.size()) != keyCount_) return false;
    int i = 0;
    for (Image* p : pictures) {
        if (p != pictures_[i++]) return false;
        if (p && p->GetSurface()->LastWrite() > drawnAt_) return false;
    }
    i = 0;
    for (int64_t v : key)
        if (v != key_[i++]) return false;
    return true;
}

void DrawnPictures::Note(std::initializer_list<Image*> pictures, std::initializer_list<int64_t> key) {
    // A list too long to store also drops the earlier note.
    noted_ = pictures.size() <= size_t(kMaxPictures) && key.size() <= size_t(kMaxKey);
    if (!noted_) return;
    pictureCount_ = int(pictures.size());
    keyCount_ = int(key.size());
    int i = 0;
    for (Image* p : pictures) pictures_[i++] = p;
    i = 0;
    for (int64_t v : key) key_[i++] = v;
    drawnAt_ = Surface::WriteClock();
}
