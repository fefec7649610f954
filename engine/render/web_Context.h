// The page's canvas as a GL context (web build only).
#pragma once
#include <cstdint>

namespace eng {

// The canvas as a GLES2 (WebGL 1) context with the surface the game asks for; 0 when the
// browser gives none. Made current.
using WebGLContext = intptr_t;
WebGLContext webCreateContext();
void webMakeCurrent(WebGLContext ctx);
void webDestroyContext(WebGLContext ctx);
// The canvas's drawing buffer in pixels.
void webSetCanvasSize(int w, int h);

}  // namespace eng
