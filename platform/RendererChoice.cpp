#include "platform/RendererChoice.h"

#include <cctype>
#include <string>

namespace platform {

bool IsSoftwareRasteriser(std::string_view glRenderer) {
    std::string lower(glRenderer);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (std::string_view name : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
        if (lower.find(name) != std::string::npos) return true;
    return false;
}

bool PreferSoftwareRenderer(std::string_view driverHint, bool madeSoftware, std::string_view glRenderer) {
    return driverHint.empty() && !madeSoftware && IsSoftwareRasteriser(glRenderer);
}

}  // namespace platform
