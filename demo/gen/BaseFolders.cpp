// The base of the demo game folder: the seven resource folders, empty until
// later steps fill them (or pack them into archives of the same names).

#include "demo/gen/DemoStep.h"

#include <system_error>

namespace {

bool MakeBaseFolders(const DemoContext& context) {
    static const char* const kFolders[] = {"script", "bmp", "chara", "voice", "bgm", "se", "system"};
    for (const char* name : kFolders) {
        std::error_code ec;
        std::filesystem::create_directories(context.out / name, ec);
        if (ec) return false;
    }
    return true;
}

const DemoStepRegistrar kBaseFolders{DemoStep{"base folders", 0, MakeBaseFolders}};

}  // namespace
