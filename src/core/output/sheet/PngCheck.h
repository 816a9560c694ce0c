#pragma once
// Decides whether a PNG file may be handed to libharu. libharu draws only 8-bit,
// non-interlaced PNGs correctly; an interlaced one makes it fail and then crash when
// the document is freed, a 16-bit one comes out garbled, and a damaged one can fail
// deep inside the decoder. So the whole file is checked first: signature, header,
// every chunk's CRC, an end chunk, and image data that inflates to exactly the size
// the header promises.

#include <string_view>

namespace zarn {

bool png_is_drawable(std::string_view file_bytes);

}  // namespace zarn
