// How a quad's colour is combined with what is already drawn.
#pragma once

namespace eng {

struct BlendFunc {
  // GL factor enums (GL_ONE = 1, GL_SRC_ALPHA = 0x302, GL_ONE_MINUS_SRC_ALPHA = 0x303, GL_ZERO = 0).
  unsigned src = 1, dst = 0x303;
  bool operator==(const BlendFunc&) const = default;
  static constexpr unsigned kZero = 0, kOne = 1, kSrcAlpha = 0x302, kOneMinusSrcAlpha = 0x303;
  static constexpr BlendFunc premultiplied() { return {kOne, kOneMinusSrcAlpha}; }
  static constexpr BlendFunc additive() { return {kSrcAlpha, kOne}; }
  // Blending off: what an opaque quad drawn with the usual blend comes to, pixel for pixel.
  static constexpr BlendFunc none() { return {kOne, kZero}; }
};

}  // namespace eng
