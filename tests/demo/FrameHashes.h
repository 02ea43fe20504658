#pragma once
// The frame hashes of a recorded run (the recorder's --hash-frames file)
// and how they differ from a reference: the reference-frame tests of the
// playthrough and of the sequence runs read and report them alike.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// The recorder's "FRAME HASH" lines, in frame order, up to the first line
// out of order.
inline std::vector<std::string> ReadFrameHashes(const std::filesystem::path& file) {
    std::vector<std::string> out;
    std::ifstream in(file);
    long frame = 0;
    std::string hash;
    while (in >> frame >> hash) {
        if (frame != long(out.size())) break;
        out.push_back(hash);
    }
    return out;
}

// The frames the two have in common that differ: their number, and the runs
// of them as first and last frame.
struct DifferingFrames {
    size_t count = 0;
    std::vector<std::pair<size_t, size_t>> runs;
};

inline DifferingFrames CompareFrames(const std::vector<std::string>& played, const std::vector<std::string>& reference) {
    DifferingFrames out;
    for (size_t f = 0; f < std::min(played.size(), reference.size()); ++f) {
        if (played[f] == reference[f]) continue;
        ++out.count;
        if (!out.runs.empty() && out.runs.back().second + 1 == f) out.runs.back().second = f;
        else out.runs.emplace_back(f, f);
    }
    return out;
}

// The first LIMIT runs of differing frames as " 12, 40-52, ..." (with the
// number of runs when there are more).
inline std::string DifferingRunsText(const DifferingFrames& d, size_t limit) {
    std::ostringstream s;
    for (size_t i = 0; i < d.runs.size() && i < limit; ++i) {
        s << (i ? ", " : " ") << d.runs[i].first;
        if (d.runs[i].second != d.runs[i].first) s << "-" << d.runs[i].second;
    }
    if (d.runs.size() > limit) s << ", ... (" << d.runs.size() << " runs)";
    return s.str();
}
