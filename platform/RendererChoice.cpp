/*
 * Judges whether SDL's software renderer should draw, from device nodes, the driver hint and the
 * OpenGL renderer string. The functions share no state: the name that ChosenRenderDriver returns
 * serves as chosenDriver in PreferSoftwareRenderer, where empty means no choice. Driver and
 * renderer names are compared in lower case, device nodes exactly as spelt.
 */
#include "platform/RendererChoice.h"

#include <cctype>
#include <filesystem>

namespace platform {
namespace {

std::string Lower(std::string_view text) {
    std::string lower(text);
    // The inner cast keeps negative chars out of tolower, whose behaviour is undefined for them.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

}  // namespace

bool IsSoftwareRasteriser(std::string_view glRenderer) {
    const std::string lower = Lower(glRenderer);
    for (std::string_view name : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
        if (lower.find(name) != std::string::npos) return true;
    return false;
}

bool HasGpuDevice(const std::string& devRoot) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::directory_iterator entries(devRoot, error);
    if (error) return true;  // nothing known: OpenGL is asked
    const fs::directory_iterator end;
    // Needs a digit right after the prefix: nvidia0 matches, nvidiactl and plain nvidia do not.
    auto numbered = [](std::string_view name, std::string_view prefix) {
        return name.size() > prefix.size() && name.substr(0, prefix.size()) == prefix &&
               std::isdigit(static_cast<unsigned char>(name[prefix.size()]));
    };
    for (; entries != end; entries.increment(error)) {
        if (error) return true;
        const std::string name = entries->path().filename().string();
        if (name == "dri" || name == "dxg" || name == "kgsl-3d0" || name == "galcore" || numbered(name, "nvidia") ||
            numbered(name, "mali"))
            return true;
    }
    return false;
}

std::string ChosenRenderDriver(std::string_view hint, const std::vector<std::string>& drivers, std::string* note) {
    if (note) note->clear();
    if (hint.empty()) return "";
    // Returns the list's spelling, not the hint's: OpenGL against opengl yields opengl.
    for (const std::string& driver : drivers)
        if (Lower(driver) == Lower(hint)) return driver;
    if (note) {
        *note = "SDL_RENDER_DRIVER=\"" + std::string(hint) + "\" names no render driver (";
        for (size_t i = 0; i < drivers.size(); ++i) *note += (i ? ", " : "") + drivers[i];
        *note += "); the renderer is chosen as if it were unset";
    }
    return "";
}

bool PreferSoftwareRenderer(std::string_view chosenDriver, std::string_view madeDriver, bool madeSoftware,
                            std::string_view glRenderer) {
    // If opengl was chosen but SDL made opengles2, chosen is false and the rasteriser check still
    // decides.
    const bool chosen = !chosenDriver.empty() && Lower(chosenDriver) == Lower(madeDriver);
    return !chosen && !madeSoftware && IsSoftwareRasteriser(glRenderer);
}

}  // namespace platform
