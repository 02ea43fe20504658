#pragma once
// Which SDL renderer draws the window. SDL's default is its accelerated one
// (OpenGL on Linux); where no GPU is there, Mesa runs OpenGL on one of its
// software rasterisers, which costs several times what SDL's own software
// renderer does for the same picture. The runtime then takes the software
// renderer itself, unless SDL_RENDER_DRIVER (or SDL's render driver hint)
// names a renderer that SDL makes. Loading OpenGL only to learn that costs
// about a hundred milliseconds of the start, so a machine that has no GPU
// at all is told by its device nodes instead.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// True when the OpenGL renderer string (GL_RENDERER) names one of Mesa's
// software rasterisers: llvmpipe, softpipe or swrast ("Software Rasterizer").
bool IsSoftwareRasteriser(std::string_view glRenderer);

// False when `devRoot` (the machine's /dev) holds no device node that a GPU
// driver makes: the folder dri (the kernel's DRM drivers, NVIDIA's
// included), nvidiaN, dxg (a GPU lent by a Windows host), maliN, kgsl-3d0 or
// galcore. OpenGL can then run only on a software rasteriser.
bool HasGpuDevice(const std::string& devRoot = "/dev");

// The render driver that the hint asks for: the name of one of SDL's render
// drivers (`drivers`), matched without regard to case as SDL matches it, or
// empty when the hint is empty or names none of them. SDL goes on to its
// default order for a name it does not know, so such a value chooses
// nothing; `note` (when given) then gets the line that says so for standard
// error, and is left empty otherwise.
std::string ChosenRenderDriver(std::string_view hint, const std::vector<std::string>& drivers,
                               std::string* note = nullptr);

// True when the window should move from the renderer SDL made to SDL's
// software renderer: no render driver was chosen, or the chosen one is not
// the one SDL made (it could not be made, and SDL went on to its default
// order); the renderer SDL made is not its software one; and it draws
// through a software rasteriser.
bool PreferSoftwareRenderer(std::string_view chosenDriver, std::string_view madeDriver, bool madeSoftware,
                            std::string_view glRenderer);

}  // namespace platform
