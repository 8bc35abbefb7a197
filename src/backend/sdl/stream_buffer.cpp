/*
 * Streams vertex bytes into one GL buffer split into kSections equal parts. Init comes first, with
 * the GL context current; then each frame runs BeginFrame, its Push calls and EndFrame. The
 * section size, current_ and used_ together fix where a Push lands. The fence left by EndFrame is
 * what BeginFrame waits on when the ring comes round to that section again.
 */
#include "backend/sdl/stream_buffer.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/log.h"

namespace backend {

StreamBuffer::~StreamBuffer() {
  for (GLsync& f : fences_)
    if (f) glDeleteSync(f);
  if (buffer_) glDeleteBuffers(1, &buffer_);
}

void StreamBuffer::Init(size_t sectionBytes, size_t firstSectionBytes) {
  full_ = sectionBytes;
  section_ = std::min(firstSectionBytes, sectionBytes);
  glGenBuffers(1, &buffer_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(section_ * kSections), nullptr, GL_STREAM_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  // The last section, so that the first BeginFrame steps on to section 0.
  current_ = kSections - 1;
}

void StreamBuffer::Grow() {
  // These fences guard the old storage. The new storage has no queued readers, so they are dropped
  // without waiting.
  for (GLsync& f : fences_)
    if (f) {
      glDeleteSync(f);
      f = nullptr;
    }
  section_ = full_;
  used_ = 0;
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(section_ * kSections), nullptr, GL_STREAM_DRAW);
}

void StreamBuffer::BeginFrame() {
  if (begun_ && section_ < full_) Grow();
  begun_ = true;
  current_ = (current_ + 1) % kSections;
  used_ = 0;
  if (GLsync& f = fences_[current_]) {
    // Waits one second at most (the timeout is in nanoseconds); the flush bit gets the fence
    // submitted, so the wait can end.
    glClientWaitSync(f, GL_SYNC_FLUSH_COMMANDS_BIT, GLuint64{1000000000});
    glDeleteSync(f);
    f = nullptr;
  }
}

void StreamBuffer::EndFrame() {
  if (used_ == 0) return;
  fences_[current_] = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

long StreamBuffer::Push(const void* data, size_t bytes) {
  if (bytes == 0) return -1;
  // Rounds up to a multiple of 16: used_ = 20 gives 32, and 32 stays 32.
  size_t at = (used_ + 15) & ~size_t{15};  // attribute offsets stay aligned
  if (at + bytes > section_ && section_ < full_) {
    Grow();
    at = 0;
  }
  if (at + bytes > section_) {
    if (!warned_) {
      engine::Debug::LogWarning("a frame streamed more than " + std::to_string(section_ / 1024) +
                                " KiB of vertices: some of it is not drawn");
      warned_ = true;
    }
    return -1;
  }
  // Counted from the start of the whole buffer: section 2 of 1024-byte sections with at = 32 gives
  // 2080.
  GLintptr offset = static_cast<GLintptr>(static_cast<size_t>(current_) * section_ + at);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  // Unsynchronised: the fences keep queued draws off this range, so the driver need not
  // wait for them (a software rasteriser would otherwise finish all its work first).
  void* p = glMapBufferRange(GL_ARRAY_BUFFER, offset, static_cast<GLsizeiptr>(bytes),
                             GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
  if (!p) return -1;
  std::memcpy(p, data, bytes);
  glUnmapBuffer(GL_ARRAY_BUFFER);
  used_ = at + bytes;
  return static_cast<long>(offset);
}

}  // namespace backend
