#include "platform/HostPath.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/BackgroundWrite.h"
#include "platform/HostFile.h"
#include "platform/TextCodec.h"

namespace platform {
namespace fs = std::filesystem;

namespace {

std::mutex gFolderMutex;
fs::path gGameFolder;
bool gGameFolderSet = false;
// Counts the choices of SetGameFolder.
uint64_t gGameFolderChoice = 0;

bool IsLead(unsigned char b) { return (b >= 0x80 && b <= 0xA0) || b >= 0xE0; }

bool IsAscii(std::string_view s) {
    for (unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}

std::string LowerSjis(std::string_view s) {
    std::string out(s);
    for (size_t i = 0; i < out.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(out[i]);
        if (IsLead(c)) {
            ++i;
        } else if (c >= 'A' && c <= 'Z') {
            out[i] = static_cast<char>(c + ('a' - 'A'));
        }
    }
    return out;
}

std::string HostNameToVirtual(const std::string& utf8) {
    return IsAscii(utf8) ? utf8 : Utf8ToCp932(utf8);
}

std::string VirtualNameToHost(const std::string& cp932) {
    return IsAscii(cp932) ? cp932 : Cp932ToUtf8(cp932);
}

// Splits "c:\a\b" into {"a", "b"} (Shift-JIS aware, both separators); false
// when the path is not in the drive form of the game's drive. The components
// are views into path.
bool SplitVirtual(std::string_view path, std::vector<std::string_view>* components) {
    if (path.size() < 2 || path[1] != ':' || (path[0] != 'c' && path[0] != 'C')) return false;
    if (path.size() > 2 && path[2] != '\\' && path[2] != '/') return false;
    components->clear();
    size_t start = 2;
    for (size_t i = 2; i < path.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(path[i]);
        if (IsLead(c) && i + 1 < path.size()) {
            ++i;  // a trail byte is never a separator
        } else if (c == '\\' || c == '/') {
            if (i > start) components->push_back(path.substr(start, i - start));
            start = i + 1;
        }
    }
    if (path.size() > start) components->push_back(path.substr(start));
    return true;
}

// LowerSjis(part) == low, without making the lowered copy.
bool EqualsLowered(std::string_view part, std::string_view low) {
    if (part.size() != low.size()) return false;
    for (size_t i = 0; i < part.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(part[i]);
        if (IsLead(c)) {
            if (part[i] != low[i]) return false;
            if (++i < part.size() && part[i] != low[i]) return false;
            continue;
        }
        const char lowered = c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : static_cast<char>(c);
        if (lowered != low[i]) return false;
    }
    return true;
}

bool IsDotOrDotDot(std::string_view part) { return part == "." || part == ".."; }

// The components of the path being looked at on this thread: reused, so that
// a lookup asks for no block of its own.
std::vector<std::string_view>& PartsBuffer() {
    thread_local std::vector<std::string_view> parts;
    return parts;
}

struct FolderView {
    std::vector<std::string> host;     // host components of the game folder, as they are
    std::vector<std::string> virtLow;  // the same in the virtual domain, lower case
    std::vector<fs::path> prefix;      // prefix[k]: "/" and the first k host components
};

std::shared_ptr<const FolderView> MakeFolderView(const fs::path& folder) {
    auto view = std::make_shared<FolderView>();
    view->prefix.emplace_back("/");
    for (const fs::path& part : folder.relative_path()) {
        std::string s = part.string();
        if (s.empty()) continue;
        view->prefix.push_back(view->prefix.back() / s);
        view->host.push_back(s);
        view->virtLow.push_back(LowerSjis(HostNameToVirtual(s)));
    }
    return view;
}

// The view of the game folder set last (made when it is set), or null
// while the current directory serves as the game folder.
std::shared_ptr<const FolderView> gGameFolderView;

std::shared_ptr<const FolderView> GameFolderView() {
    {
        std::lock_guard<std::mutex> lock(gFolderMutex);
        if (gGameFolderSet && gGameFolderView) return gGameFolderView;
    }
    return MakeFolderView(GameFolder());
}

// A folder's entries by their lower-cased virtual names, the first one in
// listing order for names that differ only in case.
struct FolderListing {
    FileStamp stamp;
    std::unordered_map<std::string, fs::path> byName;
    std::unordered_set<std::string> hostNames;  // every entry's name as it is
};

// Listings kept at once.
constexpr size_t kMaxListings = 64;
std::mutex gListingMutex;
// The listings by host folder, the most recently used last. A folder's
// listing is kept only while its stamp is settled (see FileStamp): a file
// made, removed or renamed in it (a save) changes the folder's stamp, and
// the folder is listed again.
std::vector<std::pair<std::string, std::shared_ptr<const FolderListing>>> gListings;

// The trail of the lookup running on this thread, if it is remembered.
LookupTrail*& CurrentTrail() {
    thread_local LookupTrail* trail = nullptr;
    return trail;
}

// The listing of dir, whose stamp (taken before it is listed) is given.
std::shared_ptr<const FolderListing> ListingOf(const fs::path& dir, const FileStamp& stamp) {
    const std::string& key = dir.native();
    {
        std::lock_guard<std::mutex> lock(gListingMutex);
        for (size_t i = 0; i < gListings.size(); ++i) {
            if (gListings[i].first != key) continue;
            if (gListings[i].second->stamp == stamp) {
                std::rotate(gListings.begin() + static_cast<ptrdiff_t>(i),
                            gListings.begin() + static_cast<ptrdiff_t>(i) + 1, gListings.end());
                return gListings.back().second;
            }
            gListings.erase(gListings.begin() + static_cast<ptrdiff_t>(i));
            break;
        }
    }
    auto listing = std::make_shared<FolderListing>();
    listing->stamp = stamp;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        listing->byName.emplace(LowerSjis(HostNameToVirtual(name)), it->path());
        listing->hostNames.insert(std::move(name));
    }
    // A folder that could not be read whole may answer otherwise later
    // without a new stamp.
    if (ec) {
        if (LookupTrail* trail = CurrentTrail()) trail->usable = false;
    }
    if (!ec && Settled(stamp)) {
        std::lock_guard<std::mutex> lock(gListingMutex);
        if (gListings.size() >= kMaxListings) gListings.erase(gListings.begin());
        gListings.emplace_back(key, listing);
    }
    return listing;
}

// The kept listing of dir while dir still has the given stamp, the one it
// was listed with; else null.
std::shared_ptr<const FolderListing> KeptListingOf(const fs::path& dir, const FileStamp& stamp) {
    const std::string& key = dir.native();
    std::lock_guard<std::mutex> lock(gListingMutex);
    size_t i = 0;
    while (i < gListings.size() && gListings[i].first != key) ++i;
    if (i == gListings.size() || !(gListings[i].second->stamp == stamp)) return nullptr;
    std::rotate(gListings.begin() + static_cast<ptrdiff_t>(i), gListings.begin() + static_cast<ptrdiff_t>(i) + 1,
                gListings.end());
    return gListings.back().second;
}

std::optional<fs::path> MatchComponent(const fs::path& dir, const std::string& virtualLow) {
    // The folder's stamp, taken once before it is looked at: for the
    // lookup's trail and for its kept listing. A folder that is not there
    // holds nothing.
    FileStamp stamp;
    const bool stamped = StampOf(dir, &stamp);
    if (LookupTrail* trail = CurrentTrail()) {
        if (stamped)
            trail->Note(dir, stamp);
        else
            trail->usable = false;
    }
    if (!stamped) return std::nullopt;
    std::string name = VirtualNameToHost(virtualLow);
    // A folder listed before and unchanged since answers from its listing,
    // as the folder itself would: the name as it is when an entry has it,
    // else the first entry equal without regard to case. (A name holding a
    // zero byte is left to the system, which reads it only up to that byte.)
    if (name.find('\0') == std::string::npos) {
        if (std::shared_ptr<const FolderListing> kept = KeptListingOf(dir, stamp)) {
            if (kept->hostNames.count(name)) return dir / name;
            auto it = kept->byName.find(virtualLow);
            if (it == kept->byName.end()) return std::nullopt;
            return it->second;
        }
    }
    std::error_code ec;
    fs::path direct = dir / name;
    if (fs::exists(fs::symlink_status(direct, ec))) return direct;
    std::shared_ptr<const FolderListing> listing = ListingOf(dir, stamp);
    auto it = listing->byName.find(virtualLow);
    if (it == listing->byName.end()) return std::nullopt;
    return it->second;
}

// The host path of an absolute virtual path, matching the components below
// the shared part with the game folder without regard to case. With
// allowMissingLast the last component may not exist yet.
std::optional<fs::path> Translate(std::string_view virtualPath, bool allowMissingLast) {
    std::vector<std::string_view>& parts = PartsBuffer();
    if (!SplitVirtual(virtualPath, &parts)) return std::nullopt;
    const std::shared_ptr<const FolderView> viewOf = GameFolderView();
    const FolderView& view = *viewOf;
    size_t shared = 0;
    while (shared < parts.size() && shared < view.host.size() && EqualsLowered(parts[shared], view.virtLow[shared]))
        ++shared;
    fs::path host = view.prefix[shared];
    for (size_t i = shared; i < parts.size(); ++i) {
        const std::string_view part = parts[i];
        if (IsDotOrDotDot(part)) return std::nullopt;
        std::optional<fs::path> next = MatchComponent(host, LowerSjis(part));
        if (!next) {
            if (allowMissingLast && i + 1 == parts.size()) return host / VirtualNameToHost(std::string(part));
            return std::nullopt;
        }
        host = std::move(*next);
    }
    return host;
}

}  // namespace

void LookupTrail::Note(const fs::path& hostPath, const FileStamp& stamp) { Note(hostPath.native(), stamp); }

void LookupTrail::Note(const std::string& hostPath, const FileStamp& stamp) {
    if (!usable) return;
    if (!Settled(stamp)) {
        usable = false;
        return;
    }
    for (const auto& [path, kept] : stamps)
        if (path == hostPath) return;
    stamps.emplace_back(hostPath, stamp);
}

void LookupTrail::Add(const LookupTrail& other) {
    if (!other.usable) usable = false;
    for (const auto& [path, stamp] : other.stamps) Note(path, stamp);
}

bool LookupTrail::StillHolds() const {
    if (!usable) return false;
    for (const auto& [path, stamp] : stamps) {
        FileStamp now;
        if (!StampOf(path.c_str(), &now) || !(now == stamp)) return false;
    }
    return true;
}

LookupTrailScope::LookupTrailScope(LookupTrail* trail) : outer_(CurrentTrail()) { CurrentTrail() = trail; }

LookupTrailScope::~LookupTrailScope() { CurrentTrail() = outer_; }

LookupTrail* LookupTrailScope::Current() { return CurrentTrail(); }

fs::path GameFolder() {
    {
        std::lock_guard<std::mutex> lock(gFolderMutex);
        if (gGameFolderSet) return gGameFolder;
    }
    std::error_code ec;
    return fs::current_path(ec).lexically_normal();
}

void SetGameFolder(const fs::path& hostFolder) {
    if (hostFolder.empty()) {
        std::lock_guard<std::mutex> lock(gFolderMutex);
        gGameFolderSet = false;
        gGameFolder.clear();
        gGameFolderView.reset();
        ++gGameFolderChoice;
        return;
    }
    std::error_code ec;
    fs::path absolute = fs::absolute(hostFolder, ec);
    std::string s = (ec ? hostFolder : absolute).lexically_normal().string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    std::shared_ptr<const FolderView> view = MakeFolderView(s);
    std::lock_guard<std::mutex> lock(gFolderMutex);
    gGameFolder = s;
    gGameFolderView = std::move(view);
    gGameFolderSet = true;
    ++gGameFolderChoice;
}

GameFolderMark CurrentGameFolderMark() {
    GameFolderMark mark;
    {
        std::lock_guard<std::mutex> lock(gFolderMutex);
        mark.choice = gGameFolderChoice;
        if (gGameFolderSet) return mark;
    }
    std::error_code ec;
    mark.workingDirectory = fs::current_path(ec).lexically_normal().native();
    return mark;
}

std::string VirtualCurrentDirectory() {
    FolderView view;
    std::string out = "C:";
    for (const fs::path& part : GameFolder().relative_path()) {
        std::string s = part.string();
        if (s.empty()) continue;
        out += '\\';
        out += HostNameToVirtual(s);
    }
    if (out.size() == 2) out += '\\';
    return out;
}

bool IsInsideGameFolder(std::string_view virtualPath) {
    std::vector<std::string_view>& parts = PartsBuffer();
    if (!SplitVirtual(virtualPath, &parts)) return false;
    const std::shared_ptr<const FolderView> viewOf = GameFolderView();
    const FolderView& view = *viewOf;
    if (parts.size() < view.virtLow.size()) return false;
    for (size_t i = 0; i < view.virtLow.size(); ++i)
        if (!EqualsLowered(parts[i], view.virtLow[i])) return false;
    for (size_t i = view.virtLow.size(); i < parts.size(); ++i)
        if (IsDotOrDotDot(parts[i])) return false;
    return true;
}

namespace {

// Answers of FindHostFile remembered by virtual path, each with the game
// folder it was found from and the folders that decided it. An answer is
// given again while every one of those folders has the stamp it had: a file
// made, removed or renamed in a folder changes the folder's stamp, so the
// name is looked up anew. A game asks for the same few names over and over
// (the window's pictures on every load, the archive of each folder above a
// name that is not loose), and each lookup otherwise splits, lowers and
// matches the whole path.
RememberedAnswers<std::optional<fs::path>> gLookups;

// The host path of an existing file or folder, looked up anew, noting in
// trail what the answer rests on.
std::optional<fs::path> LookUpHostFile(std::string_view virtualPath, LookupTrail* trail) {
    std::optional<fs::path> host;
    {
        LookupTrailScope scope(trail);
        host = Translate(virtualPath, false);
    }
    if (host) {
        // Found when the path leads to a file or folder. The answer rests on
        // the path itself too: a link whose target goes, or the game
        // folder's own path, which no folder's entries decide.
        FileStamp stamp;
        if (StampOf(*host, &stamp)) {
            trail->Note(*host, stamp);
        } else {
            host.reset();
            trail->usable = false;
        }
    } else if (trail->stamps.empty()) {
        // Refused by its form alone; cheap to refuse again.
        trail->usable = false;
    }
    return host;
}

}  // namespace

std::optional<fs::path> FindHostFile(std::string_view virtualPath) {
    // A file being written in the background may not be there yet (its
    // first write) or be about to change: the answer waits for the writes
    // into the folder it is looked for in.
    if (AnyBackgroundWritePending())
        if (std::optional<fs::path> target = Translate(virtualPath, true))
            WaitForBackgroundWritesIn(target->parent_path());
    LookupTrail* const outer = CurrentTrail();
    thread_local std::string key;
    key.assign(virtualPath);
    const GameFolderMark folder = CurrentGameFolderMark();
    if (auto kept = gLookups.Find(key, folder)) {
        if (outer) outer->Add(kept->trail);
        return kept->answer;
    }
    LookupTrail trail;
    std::optional<fs::path> host = LookUpHostFile(virtualPath, &trail);
    if (outer) outer->Add(trail);
    gLookups.Remember(key, folder, std::move(trail), host);
    return host;
}

bool IsHostDirectory(std::string_view virtualPath) {
    std::optional<fs::path> host = Translate(virtualPath, false);
    std::error_code ec;
    return host && fs::is_directory(*host, ec);
}

std::optional<fs::path> HostPathForWrite(std::string_view virtualPath) {
    return Translate(virtualPath, true);
}

}  // namespace platform
