// The FreeType glyph source: one face of a Japanese font found through
// fontconfig, one FreeType size object per font, HarfBuzz for the vertical
// alternates and iconv "CP932" for the character codes.

#include "platform/Glyph.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H
#include <hb-ft.h>
#include <hb.h>
#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {
namespace {

constexpr uint32_t kNoCodepoint = 0xFFFFFFFF;

// The file of the first pattern whose match covers Japanese.
bool FindJapaneseFont(std::string& file, int& index) {
    // A configuration of our own, destroyed after the search, so that
    // nothing of fontconfig stays allocated.
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return false;
    bool found = false;
    const char* patterns[] = {"IPAGothic:lang=ja", ":lang=ja:spacing=mono", ":lang=ja"};
    for (const char* text : patterns) {
        if (found) break;
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(text));
        if (!pattern) continue;
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(config, pattern, &result);
        FcPatternDestroy(pattern);
        if (!match) continue;
        FcLangSet* langs = nullptr;
        FcChar8* path = nullptr;
        bool japanese = FcPatternGetLangSet(match, FC_LANG, 0, &langs) == FcResultMatch &&
                        FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("ja")) == FcLangEqual;
        if (japanese && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
            file = reinterpret_cast<const char*>(path);
            if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
            found = true;
        }
        FcPatternDestroy(match);
    }
    FcConfigDestroy(config);
    return found;
}

class FreeTypeGlyphSource;

class FreeTypeGlyphFont final : public GlyphFont {
public:
    FreeTypeGlyphFont(FreeTypeGlyphSource& source, FT_Size size, int height, bool vertical, int ascent)
        : source_(source), size_(size), height_(height), vertical_(vertical), ascent_(ascent) {}
    ~FreeTypeGlyphFont() override { FT_Done_Size(size_); }

    int Height() const override { return height_; }
    int Ascent() const override { return ascent_; }
    GlyphResult Render(uint32_t code, GlyphFormat format, uint8_t* buffer, size_t bufferSize,
                       GlyphMetrics& metrics) override;

private:
    FreeTypeGlyphSource& source_;
    FT_Size size_;
    int height_;
    bool vertical_;
    int ascent_;
};

class FreeTypeGlyphSource final : public GlyphSource {
public:
    std::unique_ptr<GlyphFont> CreateFont(int height, bool vertical, int* error) override {
        int dummy = 0;
        if (!error) error = &dummy;
        *error = 0;
        if (height <= 0 || height > 4096) {
            *error = EINVAL;
            return nullptr;
        }
        if (!Load(error)) return nullptr;
        FT_Size size = nullptr;
        if (FT_Error e = FT_New_Size(face_, &size)) {
            *error = e;
            return nullptr;
        }
        FT_Activate_Size(size);
        // The character width is half the height, as for a font created with
        // that width: at odd heights full-width characters are one pixel
        // narrower than the cell is high.
        int emWidth = (height / 2) * 2;
        if (emWidth < 1) emWidth = 1;
        if (FT_Error e = FT_Set_Pixel_Sizes(face_, emWidth, height)) {
            FT_Done_Size(size);
            *error = e;
            return nullptr;
        }
        // The cell is height pixels: the ascent takes the font's share of it.
        long up = face_->ascender, down = -face_->descender;
        if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2))) {
            if (os2->usWinAscent + os2->usWinDescent > 0) {
                up = os2->usWinAscent;
                down = os2->usWinDescent;
            }
        }
        int ascent = height;
        if (up + down > 0) ascent = static_cast<int>((height * up * 2 + (up + down)) / (2 * (up + down)));
        return std::make_unique<FreeTypeGlyphFont>(*this, size, height, vertical, ascent);
    }

    FT_Face Face() const { return face_; }

    // Rendered glyphs by font height, direction, format and character code,
    // as Render gives them (result, metrics and the padded bitmap).
    struct CachedGlyph {
        GlyphResult result = GlyphResult::Failed;
        GlyphMetrics metrics;
        std::vector<uint8_t> bitmap;  // GlyphPitch(width) x height bytes; empty without ink
    };
    static uint64_t CacheKey(int height, bool vertical, GlyphFormat format, uint32_t code) {
        return uint64_t(uint32_t(height)) << 34 | uint64_t(vertical) << 33 |
               uint64_t(format == GlyphFormat::Gray4) << 32 | code;
    }
    const CachedGlyph* FindCached(uint64_t key) const {
        if (!cacheEnabled_) return nullptr;
        auto it = cache_.find(key);
        return it == cache_.end() ? nullptr : &it->second;
    }
    // Whether a glyph may be kept: one larger than the whole bound never is,
    // so that emptying the cache for it cannot leave the cache above its
    // bound.
    static bool Cacheable(const CachedGlyph& glyph) { return glyph.bitmap.size() <= kCacheLimitBytes; }
    const CachedGlyph& Remember(uint64_t key, CachedGlyph glyph) {
        // Bounded: past the limit the cache starts again empty.
        if (cacheBytes_ + glyph.bitmap.size() > kCacheLimitBytes || cache_.size() >= kCacheLimitGlyphs) {
            cache_.clear();
            cacheBytes_ = 0;
        }
        cacheBytes_ += glyph.bitmap.size();
        return cache_.insert_or_assign(key, std::move(glyph)).first->second;
    }
    bool CacheEnabled() const { return cacheEnabled_; }
    size_t CacheBytes() const { return cacheBytes_; }
    void EnableCache(bool enabled) {
        cacheEnabled_ = enabled;
        cache_.clear();
        cacheBytes_ = 0;
    }

    // The Unicode code point of a code page 932 code, or kNoCodepoint.
    uint32_t Codepoint(uint32_t code) {
        auto it = codepoints_.find(code);
        if (it != codepoints_.end()) return it->second;
        uint32_t result = kNoCodepoint;
        char in[2];
        size_t inLeft = 0;
        if (code > 0xFF) {
            in[0] = static_cast<char>(code >> 8);
            in[1] = static_cast<char>(code & 0xFF);
            inLeft = 2;
        } else {
            in[0] = static_cast<char>(code);
            inLeft = 1;
        }
        uint8_t out[8] = {};
        char* inPtr = in;
        char* outPtr = reinterpret_cast<char*>(out);
        size_t outLeft = sizeof out;
        iconv(toUtf32_, nullptr, nullptr, nullptr, nullptr);
        if (iconv(toUtf32_, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1) && inLeft == 0 &&
            sizeof out - outLeft == 4) {
            result = out[0] | (out[1] << 8) | (out[2] << 16) | (static_cast<uint32_t>(out[3]) << 24);
        }
        codepoints_.emplace(code, result);
        return result;
    }

    // The glyph of a code point; in vertical text its vertical alternate.
    uint32_t GlyphIndex(uint32_t codepoint, bool vertical) {
        if (!vertical) return FT_Get_Char_Index(face_, codepoint);
        auto it = verticalGlyphs_.find(codepoint);
        if (it != verticalGlyphs_.end()) return it->second;
        hb_buffer_t* buffer = hb_buffer_create();
        hb_buffer_add_codepoints(buffer, &codepoint, 1, 0, 1);
        hb_buffer_guess_segment_properties(buffer);
        hb_script_t script = hb_buffer_get_script(buffer);
        // Punctuation and symbols are of the common script; shape them as
        // Japanese so that the font's kana rules apply to them.
        if (script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN)
            hb_buffer_set_script(buffer, HB_SCRIPT_HIRAGANA);
        hb_buffer_set_direction(buffer, HB_DIRECTION_TTB);
        hb_buffer_set_language(buffer, hb_language_from_string("ja", -1));
        hb_shape(hbFont_, buffer, nullptr, 0);
        unsigned count = 0;
        hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
        uint32_t glyph = count > 0 ? infos[0].codepoint : FT_Get_Char_Index(face_, codepoint);
        hb_buffer_destroy(buffer);
        verticalGlyphs_.emplace(codepoint, glyph);
        return glyph;
    }

private:
    bool Load(int* error) {
        if (face_) return true;
        if (loadError_) {
            *error = loadError_;
            return false;
        }
        std::string file;
        int index = 0;
        if (!FindJapaneseFont(file, index)) {
            loadError_ = ENOENT;
        } else if (FT_Error e = FT_Init_FreeType(&library_)) {
            loadError_ = e;
        } else if (FT_Error e = FT_New_Face(library_, file.c_str(), index, &face_)) {
            loadError_ = e;
            face_ = nullptr;
        } else {
            toUtf32_ = iconv_open("UTF-32LE", "CP932");
            if (toUtf32_ == reinterpret_cast<iconv_t>(-1)) {
                loadError_ = errno ? errno : EINVAL;
                FT_Done_Face(face_);
                face_ = nullptr;
            } else {
                hbFont_ = hb_ft_font_create_referenced(face_);
            }
        }
        *error = loadError_;
        return face_ != nullptr;
    }

    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    hb_font_t* hbFont_ = nullptr;
    iconv_t toUtf32_ = reinterpret_cast<iconv_t>(-1);
    int loadError_ = 0;
    static constexpr size_t kCacheLimitBytes = kGlyphCacheLimitBytes;
    static constexpr size_t kCacheLimitGlyphs = 16384;
    bool cacheEnabled_ = true;
    size_t cacheBytes_ = 0;
    std::unordered_map<uint64_t, CachedGlyph> cache_;
    std::unordered_map<uint32_t, uint32_t> codepoints_;
    std::unordered_map<uint32_t, uint32_t> verticalGlyphs_;
};

// Renders one glyph with FreeType into a cache entry: its result, metrics and
// padded bitmap (of any size; the caller's buffer is checked on the way out).
FreeTypeGlyphSource::CachedGlyph RenderUncached(FreeTypeGlyphSource& source_, FT_Size size_, int height_,
                                                bool vertical_, int ascent_, uint32_t code, GlyphFormat format) {
    FreeTypeGlyphSource::CachedGlyph out;
    GlyphMetrics& metrics = out.metrics;
    metrics = GlyphMetrics{};
    bool fullWidth = code > 0xFF;
    metrics.cellIncX = fullWidth ? (height_ / 2) * 2 : height_ / 2;

    uint32_t codepoint = source_.Codepoint(code);
    if (codepoint == kNoCodepoint) return out;
    FT_Face face = source_.Face();
    uint32_t glyph = source_.GlyphIndex(codepoint, vertical_);
    FT_Activate_Size(size_);

    // Half-width characters of vertical text lie on their side: turned a
    // quarter clockwise, with the baseline running down the cell.
    bool turned = vertical_ && !fullWidth;
    FT_Matrix quarter{0, 0x10000, -0x10000, 0};
    FT_Set_Transform(face, turned ? &quarter : nullptr, nullptr);
    FT_Error e = FT_Load_Glyph(face, glyph, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_NORMAL);
    if (!e) e = FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
    FT_Set_Transform(face, nullptr, nullptr);
    if (e) return out;

    FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (turned) {
        // The unturned advance is the pen step of the character; the cell's
        // left edge lies one descent left of the turned baseline.
        metrics.cellIncX = static_cast<int>((slot->linearHoriAdvance + 0x8000) >> 16);
        int descent = height_ - ascent_;
        metrics.originX = descent + slot->bitmap_left;
        metrics.originY = ascent_ + slot->bitmap_top;
    } else {
        metrics.cellIncX = static_cast<int>((slot->advance.x + 32) >> 6);
        metrics.originX = slot->bitmap_left;
        metrics.originY = slot->bitmap_top;
    }
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.width == 0 || bitmap.rows == 0) {
        // No ink (a space): an empty black box.
        metrics.originX = 0;
        metrics.originY = 0;
        out.result = GlyphResult::Ok;
        return out;
    }
    int width = static_cast<int>(bitmap.width);
    int rows = static_cast<int>(bitmap.rows);
    metrics.blackBoxWidth = width;
    metrics.blackBoxHeight = rows;
    int pitch = GlyphPitch(width);
    out.bitmap.assign(static_cast<size_t>(pitch) * static_cast<size_t>(rows), 0);
    for (int r = 0; r < rows; ++r) {
        const uint8_t* in = bitmap.buffer + static_cast<ptrdiff_t>(r) * bitmap.pitch;
        uint8_t* row = out.bitmap.data() + static_cast<size_t>(r) * pitch;
        for (int c = 0; c < width; ++c) row[c] = CoverageToLevel(in[c], format);
    }
    out.result = GlyphResult::Ok;
    return out;
}

GlyphResult FreeTypeGlyphFont::Render(uint32_t code, GlyphFormat format, uint8_t* buffer, size_t bufferSize,
                                      GlyphMetrics& metrics) {
    const uint64_t key = FreeTypeGlyphSource::CacheKey(height_, vertical_, format, code);
    const FreeTypeGlyphSource::CachedGlyph* glyph = source_.FindCached(key);
    FreeTypeGlyphSource::CachedGlyph fresh;
    if (!glyph) {
        fresh = RenderUncached(source_, size_, height_, vertical_, ascent_, code, format);
        glyph = source_.CacheEnabled() && FreeTypeGlyphSource::Cacheable(fresh) ? &source_.Remember(key, std::move(fresh))
                                                                               : &fresh;
    }
    metrics = glyph->metrics;
    if (glyph->result != GlyphResult::Ok || glyph->bitmap.empty()) return glyph->result;
    if (glyph->bitmap.size() > bufferSize || !buffer) return GlyphResult::TooLarge;
    std::memcpy(buffer, glyph->bitmap.data(), glyph->bitmap.size());
    return GlyphResult::Ok;
}

GlyphSource* gInstalledSource = nullptr;

FreeTypeGlyphSource& DefaultSource() {
    // Never destroyed: fonts may outlive static destruction order.
    static FreeTypeGlyphSource* source = new FreeTypeGlyphSource;
    return *source;
}

}  // namespace

GlyphSource& GetGlyphSource() { return gInstalledSource ? *gInstalledSource : DefaultSource(); }
void SetGlyphCacheEnabled(bool enabled) { DefaultSource().EnableCache(enabled); }
size_t GlyphCacheBytes() { return DefaultSource().CacheBytes(); }
void SetGlyphSource(GlyphSource* source) { gInstalledSource = source; }

}  // namespace platform
