#pragma once
// The OpenGL entry points of the render device: OpenGL 3.3 core through libepoxy on the
// desktop, OpenGL ES 3.0 (WebGL2) in the browser. The device uses only what both have.
#ifdef __EMSCRIPTEN__
#include <EGL/egl.h>
#include <GLES3/gl3.h>
#else
#include <epoxy/egl.h>
#include <epoxy/gl.h>
#endif
