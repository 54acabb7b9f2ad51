// The baseline of the picture conversion's benchmark: the same file decoded whole by the same
// library (ImageMagick's Magick++), in a process of its own, and nothing else done with it.
#include <Magick++.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  Magick::InitializeMagick(argv[0]);
  try {
    Magick::Image image;
    image.read(argv[1]);
    return image.columns() > 0 ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "decode_seul: %s\n", e.what());
    return 1;
  }
}
