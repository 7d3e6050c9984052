/*
 * Reads a whole BMP file into memory, checks its header for an uncompressed 32-bit picture of
 * sensible size, and copies its pixels into packed RGB rows running top to bottom. write_png hands
 * those rows to libpng's simplified write interface to make a PNG. Both report a refusal through
 * the caller's `why` string and never throw for a bad file.
 */
#include "picture.hpp"

#include <png.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace picture {
namespace {

// Little-endian reads; callers keep at+3 (or at+1) inside the vector. The top byte is widened
// first so a byte of 0x80 or more is not shifted into an int's sign bit.
std::uint32_t u32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::uint16_t u16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

}  // namespace

std::optional<Picture> read_bmp(const std::string& path, std::string& why) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // 54 bytes cover the 14-byte file header and the 40-byte info header, so every fixed offset read
  // below (10, 18, 22, 28, 30) is in range.
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return why = "not a BMP file", std::nullopt;
  std::uint32_t offset = u32(b, 10);
  auto width = static_cast<std::int32_t>(u32(b, 18));
  auto height = static_cast<std::int32_t>(u32(b, 22));
  // Offset 28 holds bits per pixel and offset 30 the compression, where 0 means none.
  if (u16(b, 28) != 32 || u32(b, 30) != 0) return why = "not an uncompressed 32-bit BMP", std::nullopt;
  // A negative height marks rows stored top first; a positive one means the bottom row comes
  // first.
  bool top_down = height < 0;
  if (top_down) height = -height;
  // The 16384 cap keeps row_bytes times height at most 1 GiB, so the size check below cannot
  // overflow.
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return why = "no sensible size", std::nullopt;
  Picture picture{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), {}};
  std::size_t row_bytes = picture.width * 4;
  // Comparing against the bytes left after the offset avoids adding to it; 32-bit rows are already
  // multiples of 4 bytes, so no row padding is counted.
  if (offset > b.size() || b.size() - offset < row_bytes * picture.height) return why = "the pixels are cut short", std::nullopt;
  picture.rgb.reserve(picture.width * picture.height * 3);
  for (std::uint32_t y = 0; y < picture.height; ++y) {
    // For bottom-up files output row y comes from stored row height-1-y: with height 2, y=0 reads
    // the second stored row.
    std::size_t row = offset + row_bytes * (top_down ? y : picture.height - 1 - y);
    for (std::uint32_t x = 0; x < picture.width; ++x) {
      const std::uint8_t* bgr = &b[row + x * 4];
      // Each stored pixel is blue, green, red and a fourth byte, which is dropped.
      picture.rgb.insert(picture.rgb.end(), {bgr[2], bgr[1], bgr[0]});
    }
  }
  return picture;
}

bool write_png(const Picture& picture, const std::string& path, std::string& why) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = picture.width;
  image.height = picture.height;
  image.format = PNG_FORMAT_RGB;
  // Row stride 0 tells libpng the rows are packed at width times 3 bytes, which is how rgb was
  // filled.
  if (png_image_write_to_file(&image, path.c_str(), 0, picture.rgb.data(), 0, nullptr)) return true;
  // On failure libpng leaves its reason as text in the image.
  why = image.message;
  return false;
}

}  // namespace picture
