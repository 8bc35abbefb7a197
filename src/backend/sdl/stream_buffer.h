// One vertex buffer for everything made anew each frame (plates, trails, particles, UI
// quads, per-instance data), allocated once. The buffer is a ring of frame sections: a
// frame writes only its own section, and a section is written again only once the GPU
// has finished the frame that last used it (a fence), so writes never wait for queued
// draws and the driver never has to copy or reallocate. It starts with small sections for
// the first frame (a new buffer is cleared by llvmpipe: the full size would cost the first
// picture some 6 ms) and takes the full size before the second frame, or as soon as the
// first one needs more.
#pragma once
#include <cstddef>

#include "backend/sdl/gl.h"

namespace backend {

class StreamBuffer {
 public:
  static constexpr int kSections = 3;

  StreamBuffer() = default;
  ~StreamBuffer();
  StreamBuffer(const StreamBuffer&) = delete;
  StreamBuffer& operator=(const StreamBuffer&) = delete;

  void Init(size_t sectionBytes, size_t firstSectionBytes);
  void BeginFrame();  // moves to the next section, waiting for the GPU if it still reads it
  void EndFrame();    // marks the section in use until the GPU is done with this frame
  // Copies `bytes` into this frame's section and returns the offset to draw from, or -1
  // when the section is full (the draw is then left out for this frame and logged once).
  long Push(const void* data, size_t bytes);
  GLuint id() const { return buffer_; }
  size_t sectionBytes() const { return section_; }
  size_t usedBytes() const { return used_; }

 private:
  GLuint buffer_ = 0;
  void Grow();  // new storage at the full size; queued draws keep reading the old one

  size_t section_ = 0, full_ = 0;
  bool begun_ = false;
  size_t used_ = 0;
  int current_ = 0;
  GLsync fences_[kSections] = {};
  bool warned_ = false;
};

}  // namespace backend
