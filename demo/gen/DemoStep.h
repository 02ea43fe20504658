#pragma once
// The demo game generator runs every registered step in order of its rank.
// A step writes its files below the output folder (the game folder) and may
// read its sources (story texts and the like) below demo/.

#include <filesystem>
#include <string>

struct DemoContext {
    std::filesystem::path out;     // the game folder being generated
    std::filesystem::path source;  // the demo/ folder of the source tree
};

struct DemoStep {
    const char* name;
    int rank;  // lower ranks run first (pictures before the archives that pack them)
    // Returns false on failure; the generator then exits non-zero.
    bool (*run)(const DemoContext& context);
};

struct DemoStepRegistrar {
    explicit DemoStepRegistrar(const DemoStep& step);
};
