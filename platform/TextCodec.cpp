#include "platform/TextCodec.h"

#include <cerrno>
#include <iconv.h>
#include <mutex>

namespace platform {
namespace {

// One converter per direction and thread, opened at its first use: opening
// one looks the character sets up anew, which costs far more than a short
// conversion.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (Valid()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool Valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t Get() const { return cd_; }

private:
    iconv_t cd_;
};

std::string Convert(std::string_view text, iconv_t cd) {
    std::string out;
    // Back to the initial state, whatever the last conversion left.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char buffer[512];
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<size_t>(outPtr - buffer));
        if (r == static_cast<size_t>(-1)) {
            if (errno == E2BIG) continue;
            // An invalid or incomplete sequence: skip one byte, mark it.
            out.push_back('?');
            ++in;
            --inLeft;
        }
    }
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    out.append(buffer, static_cast<size_t>(outPtr - buffer));
    return out;
}

}  // namespace

std::string Cp932ToUtf8(std::string_view text) {
    thread_local Converter converter("UTF-8", "CP932");
    return converter.Valid() ? Convert(text, converter.Get()) : std::string(text);
}
std::string Utf8ToCp932(std::string_view text) {
    thread_local Converter converter("CP932", "UTF-8");
    return converter.Valid() ? Convert(text, converter.Get()) : std::string(text);
}

}  // namespace platform
