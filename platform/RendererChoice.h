#pragma once
// Which SDL renderer draws the window. SDL's default is its accelerated one
// (OpenGL on Linux); where no GPU is there, Mesa runs OpenGL on one of its
// software rasterisers, which costs several times what SDL's own software
// renderer does for the same picture. The runtime then takes the software
// renderer itself, unless SDL_RENDER_DRIVER (or SDL's render driver hint)
// names a renderer.

#include <string_view>

namespace platform {

// True when the OpenGL renderer string (GL_RENDERER) names one of Mesa's
// software rasterisers: llvmpipe, softpipe or swrast ("Software Rasterizer").
bool IsSoftwareRasteriser(std::string_view glRenderer);

// True when the window should move from the accelerated renderer SDL made
// to SDL's software renderer: no render driver was asked for (driverHint
// empty), the renderer SDL made is not its software one, and it draws
// through a software rasteriser.
bool PreferSoftwareRenderer(std::string_view driverHint, bool madeSoftware, std::string_view glRenderer);

}  // namespace platform
