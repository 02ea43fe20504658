#pragma once
// The operands of one line of the script assembler's text form, after its
// opcode: separated by spaces or commas, a string between double quotes
// taken whole without its quotes (one without its closing quote runs to the
// end of the line).

#include <string>
#include <vector>

namespace testsupport {

inline std::vector<std::string> ScriptOperands(const std::string& rest) {
    std::vector<std::string> args;
    for (size_t i = 0; i < rest.size();) {
        while (i < rest.size() && (rest[i] == ' ' || rest[i] == ',')) ++i;
        if (i >= rest.size()) break;
        if (rest[i] == '"') {
            const size_t end = rest.find('"', i + 1);
            args.push_back(rest.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1));
            i = end == std::string::npos ? rest.size() : end + 1;
        } else {
            const size_t end = rest.find_first_of(" ,", i);
            args.push_back(rest.substr(i, end - i));
            i = end == std::string::npos ? rest.size() : end;
        }
    }
    return args;
}

}  // namespace testsupport
