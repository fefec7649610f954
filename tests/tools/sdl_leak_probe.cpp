// Leaks a surface and a stream made through SDL, the way a fault in our code would (a decoded
// picture or an RWops never freed), then exits normally. Run under the suppressions of
// scripts/test it must still fail: they name the libraries' own leaking functions, not SDL.
#include <SDL.h>

#include <cstdio>

int main() {
  static const char bytes[] = "not a picture";
  SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_RWops* stream = SDL_RWFromConstMem(bytes, sizeof bytes);
  std::printf("%d %lld\n", picture ? picture->w : -1, stream ? (long long)SDL_RWsize(stream) : -1LL);
  return 0;
}
