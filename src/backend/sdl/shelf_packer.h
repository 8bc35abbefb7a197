// Places rectangles in a square texture on shelves: rows whose height fits the rectangle
// (in steps of `step` pixels, so similar sizes share a row), filled left to right.
#pragma once
#include <vector>

namespace backend {

class ShelfPacker {
 public:
  ShelfPacker(int size, int step) : size_(size), step_(step) {}
  // The top-left corner for a w x h rectangle; false when it does not fit any more.
  bool Place(int w, int h, int& x, int& y) {
    int sh = Round(h), sw = Round(w);
    if (sw > size_ || sh > size_) return false;
    for (Shelf& s : shelves_) {
      if (s.height >= sh && s.height <= sh + 2 * step_ && s.x + sw <= size_) {
        x = s.x, y = s.y;
        s.x += sw;
        return true;
      }
    }
    if (nextY_ + sh > size_) return false;
    shelves_.push_back({nextY_, sh, sw});
    x = 0, y = nextY_;
    nextY_ += sh;
    return true;
  }
  void Clear() {
    shelves_.clear();
    nextY_ = 0;
  }
  // A larger square from here on; what was placed stays where it is.
  void Grow(int size) { size_ = size > size_ ? size : size_; }
  int size() const { return size_; }

 private:
  struct Shelf {
    int y, height, x;
  };
  int Round(int v) const { return (v + step_ - 1) / step_ * step_; }
  int size_, step_;
  int nextY_ = 0;
  std::vector<Shelf> shelves_;
};

}  // namespace backend
