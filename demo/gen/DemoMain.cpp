/*
 * Turns the two command-line folders into a context and runs the registered steps on it by rising
 * rank, stopping at the first that fails.
 */
#include "demo/gen/DemoStep.h"

#include "tools/lib/WriteOnceFolder.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <system_error>
#include <vector>

namespace {
// A function-local static is built on first use, so registrars that run during static
// initialization in other source files find the list ready whatever their order.
std::vector<DemoStep>& Steps() {
    static std::vector<DemoStep> steps;
    return steps;
}
}  // namespace

DemoStepRegistrar::DemoStepRegistrar(const DemoStep& step) { Steps().push_back(step); }

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: sorvane-demo-gen OUTDIR DEMOSRC\n");
        return 2;
    }
    DemoContext context{argv[1], argv[2]};
    std::error_code ec;
    std::filesystem::create_directories(context.out, ec);
    if (ec) {
        std::fprintf(stderr, "sorvane-demo-gen: cannot create %s\n", argv[1]);
        return 1;
    }
    // Every file of the game folder has one writer: a step that writes a
    // name another step wrote already fails instead of replacing it.
    tooling::WriteOnceFolder folder(context.out);
    std::vector<DemoStep> steps = Steps();
    // Equal ranks keep their registration order; ranks 46, 30, 48 run as 30, 46, 48.
    std::stable_sort(steps.begin(), steps.end(),
                     [](const DemoStep& a, const DemoStep& b) { return a.rank < b.rank; });
    for (const DemoStep& step : steps) {
        folder.SetWriter(std::string("step ") + step.name);
        if (!step.run(context)) {
            std::fprintf(stderr, "sorvane-demo-gen: step %s failed\n", step.name);
            return 1;
        }
    }
    return 0;
}
