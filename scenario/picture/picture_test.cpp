// The stand-in's saved drawing becomes a PNG with the same pixels, whichever
// way its rows run; anything else is refused with a reason.

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "picture.hpp"

namespace picture {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Lowest byte first, as BMP headers store numbers.
void put32(Bytes& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void put16(Bytes& b, std::uint16_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}

// A 2 by 2 BMP: red, green on the top row; blue, white below.
Bytes bmp(bool top_down, std::uint16_t bits = 32) {
  // As little-endian words 0x00RRGGBB these land in the file as blue, green, red, zero, so
  // 0x00FF0000 is red.
  const std::uint32_t top[2] = {0x00FF0000, 0x0000FF00};
  const std::uint32_t bottom[2] = {0x000000FF, 0x00FFFFFF};
  Bytes b = {'B', 'M'};
  // File size: 54 header bytes plus four pixels of 4 bytes, 70 in all.
  put32(b, 54 + 16);
  put32(b, 0);
  // Pixels start right after the headers at 54; the 40 that follows is the info header's own size.
  put32(b, 54);
  put32(b, 40);
  put32(b, 2);
  // Unsigned -2 writes 0xFFFFFFFE, which read_bmp reads back as height -2, a top-down picture.
  put32(b, top_down ? static_cast<std::uint32_t>(-2) : 2u);
  // Planes, then bits per pixel; the six zero words bring the info header to 40 bytes and set
  // compression to 0. With bits 24 the pixels are still 4 bytes each, but read_bmp refuses before
  // reading them.
  put16(b, 1);
  put16(b, bits);
  for (int i = 0; i < 6; ++i) put32(b, 0);
  // Rows go out in stored order, top first for top-down and bottom first otherwise, so both files
  // describe the same picture.
  for (const auto* row : top_down ? std::vector{top, bottom} : std::vector{bottom, top})
    for (int x = 0; x < 2; ++x) put32(b, row[x]);
  return b;
}

std::string file_with(const Bytes& bytes, const std::string& name) {
  // Every call reuses the same name in the temp folder, so consecutive cases overwrite one file.
  auto path = (std::filesystem::temp_directory_path() / name).string();
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                             static_cast<std::streamsize>(bytes.size()));
  return path;
}

Bytes png_pixels(const std::string& path) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  // Any read failure gives an empty vector, which never equals the expected pixels, so the
  // comparison fails.
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  // Asking for RGB makes libpng convert if needed; PNG_IMAGE_SIZE then gives width times height
  // times 3, 12 bytes for 2 by 2.
  image.format = PNG_FORMAT_RGB;
  Bytes pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
  return pixels;
}

TEST(Picture, BothRowOrdersGiveTheSamePng) {
  // Red, green, blue, white, read from the top row left to right, three bytes each.
  const Bytes expected = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
  for (bool top_down : {true, false}) {
    std::string why;
    auto read = read_bmp(file_with(bmp(top_down), "picture-test.bmp"), why);
    ASSERT_TRUE(read) << why;
    EXPECT_EQ(read->width, 2u);
    EXPECT_EQ(read->height, 2u);
    std::string png = (std::filesystem::temp_directory_path() / "picture-test.png").string();
    ASSERT_TRUE(write_png(*read, png, why)) << why;
    EXPECT_EQ(png_pixels(png), expected) << (top_down ? "top-down" : "bottom-up");
  }
}

TEST(Picture, OtherFilesAreRefusedWithAReason) {
  Bytes cut = bmp(true);
  // Dropping the last 4 bytes leaves 12 pixel bytes where 16 are needed, so only the cut-short
  // check fails.
  cut.resize(cut.size() - 4);
  const struct {
    Bytes bytes;
    const char* why;
  } cases[] = {
      {Bytes(60, 'x'), "not a BMP file"},
      {bmp(true, 24), "not an uncompressed 32-bit BMP"},
      {cut, "the pixels are cut short"},
  };
  for (const auto& c : cases) {
    std::string why;
    EXPECT_FALSE(read_bmp(file_with(c.bytes, "picture-bad.bmp"), why));
    EXPECT_EQ(why, c.why);
  }
}

}  // namespace
}  // namespace picture
