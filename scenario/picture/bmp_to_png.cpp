// bmp_to_png IN.bmp OUT.png: turns the picture that the wrapper stand-in
// saves into a PNG, for people and tools that look at PNG files.

#include <cstdio>

#include "picture.hpp"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bmp_to_png IN.bmp OUT.png\n");
    return 2;
  }
  std::string why;
  auto image = picture::read_bmp(argv[1], why);
  if (!image || !picture::write_png(*image, argv[2], why)) {
    std::fprintf(stderr, "bmp_to_png: %s: %s\n", image ? argv[2] : argv[1], why.c_str());
    return 1;
  }
  return 0;
}
