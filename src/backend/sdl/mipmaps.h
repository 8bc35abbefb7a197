// Mipmap levels worked out on the processor and uploaded level by level, instead of
// glGenerateMipmap. llvmpipe makes a level by drawing into it: the texture is then a render
// target of a finished frame section that the driver keeps around, and every later draw
// that samples it waits for all queued drawing to finish first (a full stop of the pixel
// threads in the middle of a frame). A level made here is the one the driver's linear blit
// would make, to the bit: each texel samples the finer level bilinearly at its own centre
// (a 2x2 block when the size halves exactly), rounding after each of the two steps.
#pragma once
#include <cstdint>
#include <vector>

#include "backend/sdl/gl.h"

namespace backend {

// Next level's size: half, rounded down, at least 1.
inline int MipSize(int size) { return size > 1 ? size / 2 : 1; }

// One level from the finer one (rows packed, `channels` bytes a texel), over the texels
// x0 <= x < x1, y0 <= y < y1 of the coarser level only.
void Downsample(const uint8_t* fine, int fw, int fh, uint8_t* coarse, int cw, int ch, int channels, int x0 = 0, int y0 = 0,
                int x1 = -1, int y1 = -1);

// Every level below the first, down to 1x1.
std::vector<std::vector<uint8_t>> MipChain(const uint8_t* pixels, int width, int height, int channels);

// Uploads the picture and all its coarser levels to the bound GL_TEXTURE_2D.
void UploadWithMipmaps(const uint8_t* pixels, int width, int height, GLenum internalFormat, GLenum format, int channels);

}  // namespace backend
