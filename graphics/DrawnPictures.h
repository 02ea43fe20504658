#pragma once
// DrawnPictures: what a screen's last drawing read and wrote. It keeps the
// pictures the drawing used (the back surface it drew into and the pictures
// it drew from), the write clock right after the drawing, and a key of the
// screen's own (positions, cells, levels). Drawing the same key again from
// and into the same pictures, none of them written since, writes exactly the
// pixels they already hold, so a screen that finds its drawing unchanged may
// leave it out: the back surface keeps its rows, and the paint finds nothing
// to copy.

#include <cstdint>
#include <initializer_list>

class Image;

class DrawnPictures {
public:
    static constexpr int kMaxPictures = 8;
    static constexpr int kMaxKey = 8;

    // True when Note was last given the same pictures in the same order and
    // the same key, and none of the pictures (null ones aside) was written
    // since. False after Forget, and when more than kMaxPictures pictures or
    // kMaxKey key values are asked about.
    bool Unchanged(std::initializer_list<Image*> pictures, std::initializer_list<int64_t> key) const;
    // Notes a drawing just made; its own writes are not seen as changes.
    void Note(std::initializer_list<Image*> pictures, std::initializer_list<int64_t> key);
    void Forget() { noted_ = false; }

private:
    bool noted_ = false;
    uint64_t drawnAt_ = 0;
    int pictureCount_ = 0, keyCount_ = 0;
    Image* pictures_[kMaxPictures] = {};
    int64_t key_[kMaxKey] = {};
};
