/*
 * Converts scripts between text and instruction bytes in both directions, guided by the opcode
 * layouts. Assembling splits each line into tokens, then makes two passes: the first checks the
 * statements and fixes their offsets and the labels, the second writes the bytes, so a jump may
 * name a label further down. Disassembling also works in two steps, first measuring the
 * instructions and collecting jump targets, then printing. The directions must change together:
 * IsCanonical and QuoteString mirror what AssembleScript writes, and bytes it would write
 * differently are printed raw.
 */
#include "tools/lib/ScriptAssembler.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <optional>
#include <set>

#include "platform/TextCodec.h"
#include "script/OpcodeTable.h"
#include "script/ScriptFile.h"

namespace tooling {
namespace {

// ---------------------------------------------------------------------------
// Lexing

enum class TokenKind { Identifier, Number, String, Comma, Colon };

struct Token {
    TokenKind kind;
    std::string text;      // identifier, or the code page 932 bytes of a string
    int64_t number = 0;
};

// The dot counts as a letter so that ".byte" comes out as one identifier. The cast matters because
// isalpha is undefined for negative values, which bytes of UTF-8 text can be where char is signed.
bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '.'; }
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.'; }

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// UTF-8 text to code page 932; false when a character has no code page 932 form.
bool ConvertUtf8Run(const std::string& utf8, std::string& out) {
    if (utf8.empty()) return true;
    std::string converted = platform::Utf8ToCp932(utf8);
    // A character that cannot be converted is expected to come back as '?', so the counts differ
    // when something was lost, while a '?' in the source counts on both sides. Trail bytes start
    // at 0x40 and '?' is 0x3F, so double-byte characters do not disturb the count.
    if (std::count(converted.begin(), converted.end(), '?') != std::count(utf8.begin(), utf8.end(), '?'))
        return false;
    out += converted;
    return true;
}

// Appends the tokens of one line. On failure the message has no line number, which the caller
// adds, and tokens may already hold the part read so far.
bool LexLine(std::string_view line, std::vector<Token>& tokens, std::string& error) {
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        // Only reached between tokens: a ';' inside a string is consumed by the string branch and
        // stays text.
        if (c == ';') break;
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == ',') {
            tokens.push_back({TokenKind::Comma, ","});
            ++i;
        } else if (c == ':') {
            tokens.push_back({TokenKind::Colon, ":"});
            ++i;
        } else if (c == '"') {
            ++i;
            // run collects UTF-8 still to be converted and bytes holds the finished code page 932
            // output. They are kept apart because a \xHH byte must not pass through the converter.
            std::string bytes, run;
            bool closed = false;
            while (i < line.size()) {
                char s = line[i];
                if (s == '"') {
                    closed = true;
                    ++i;
                    break;
                }
                if (s == '\\') {
                    // A backslash as the last character leaves closed false, so it is reported as
                    // an unterminated string.
                    if (i + 1 >= line.size()) break;
                    char e = line[i + 1];
                    if (e == '\\' || e == '"') {
                        run += e;
                        i += 2;
                    } else if (e == 'n') {
                        run += '\n';
                        i += 2;
                    } else if (e == 'x' && i + 3 < line.size() && HexDigit(line[i + 2]) >= 0 &&
                               HexDigit(line[i + 3]) >= 0) {
                        // The pending text has to be converted before the raw byte is added, or
                        // the order would change: "a\x81b" gives 'a', then 0x81, then 'b'.
                        if (!ConvertUtf8Run(run, bytes)) {
                            error = "character not in code page 932";
                            return false;
                        }
                        run.clear();
                        bytes += static_cast<char>(HexDigit(line[i + 2]) * 16 + HexDigit(line[i + 3]));
                        i += 4;
                    } else {
                        error = "unknown escape in string";
                        return false;
                    }
                } else {
                    run += s;
                    ++i;
                }
            }
            if (!closed) {
                error = "unterminated string";
                return false;
            }
            if (!ConvertUtf8Run(run, bytes)) {
                error = "character not in code page 932";
                return false;
            }
            tokens.push_back({TokenKind::String, bytes});
        } else if (c == '-' || std::isdigit(static_cast<unsigned char>(c))) {
            size_t start = i;
            bool negative = c == '-';
            if (negative) ++i;
            int base = 10;
            // A lone "0" stays decimal. "0x" with nothing after it enters base 16 and fails below
            // for want of digits.
            if (i + 1 < line.size() && line[i] == '0' && (line[i + 1] == 'x' || line[i + 1] == 'X')) {
                base = 16;
                i += 2;
            }
            int64_t value = 0;
            size_t digits = 0;
            while (i < line.size()) {
                // One digit function serves both bases; the comparison with base ends a decimal
                // number at a letter.
                int d = HexDigit(line[i]);
                if (d < 0 || d >= base) break;
                value = value * base + d;
                // Stops the accumulation long before int64_t could overflow. The limit is wider
                // than any operand, and InRange or the .byte check makes the real decision later.
                if (value > (int64_t{1} << 40)) {
                    error = "number out of range";
                    return false;
                }
                ++digits;
                ++i;
            }
            // An identifier character right after the digits makes the whole word bad, so "12ab"
            // is not split into a number and a name. The message includes that character.
            if (digits == 0 || (i < line.size() && IsIdentChar(line[i]))) {
                error = "bad number '" + std::string(line.substr(start, i - start + 1)) + "'";
                return false;
            }
            Token t{TokenKind::Number, std::string(line.substr(start, i - start))};
            t.number = negative ? -value : value;
            tokens.push_back(t);
        } else if (IsIdentStart(c)) {
            size_t start = i;
            while (i < line.size() && IsIdentChar(line[i])) ++i;
            tokens.push_back({TokenKind::Identifier, std::string(line.substr(start, i - start))});
        } else {
            error = std::string("unexpected character '") + c + "'";
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// Assembling

struct Statement {
    // Kept for the second pass, which reports unknown labels and unusable operands after the text
    // has been read.
    int line = 0;
    const OpcodeLayout* layout = nullptr;  // null for .byte
    // For an opcode with a string, the string token is moved out to the string field, leaving only
    // the operands written as numbers or labels.
    std::vector<Token> operands;
    std::string string;  // code page 932
    uint32_t offset = 0;
    uint32_t size = 0;
};

// Accepts both the signed and the unsigned spelling of a field: at width 1, -1 and 255 both pass
// and both are stored as 0xFF.
bool InRange(OperandType type, int64_t v) {
    switch (OperandWidth(type)) {
        case 1: return v >= -128 && v <= 255;
        case 2: return v >= -32768 && v <= 65535;
        default: return v >= INT32_MIN && v <= int64_t{UINT32_MAX};
    }
}

// Writes the low width bytes, lowest first. A negative value wraps to two's complement, so -5 at
// width 2 becomes FB FF. The buffer must already reach past at + width, since nothing grows here.
void Put(std::vector<uint8_t>& out, size_t at, int width, int64_t value) {
    uint32_t v = static_cast<uint32_t>(value);
    for (int k = 0; k < width; ++k) out[at + k] = static_cast<uint8_t>(v >> (8 * k));
}

std::string LineError(int line, const std::string& message) { return "line " + std::to_string(line) + ": " + message; }

}  // namespace

// On failure, error is set, ok stays false and bytes is empty: the first pass has not filled it
// yet, and the second clears it before returning.
AssembleResult AssembleScript(std::string_view text) {
    AssembleResult result;
    std::vector<Statement> statements;
    std::map<std::string, uint32_t> labels;
    uint32_t offset = 0;
    int lineNumber = 0;
    size_t pos = 0;
    // The test allows pos == size so that empty text, or the empty piece after a final newline,
    // still goes round once. When such a last line leaves through continue, pos is size + 1 and
    // the loop ends here instead of at the break below.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;

        std::vector<Token> tokens;
        std::string error;
        if (!LexLine(line, tokens, error)) {
            result.error = LineError(lineNumber, error);
            return result;
        }
        size_t t = 0;
        // Several labels may stand before one statement. A label takes the current offset, so one
        // alone on its line names the next statement, and one at the end of the text names the
        // offset just past the last byte.
        while (t + 1 < tokens.size() && tokens[t].kind == TokenKind::Identifier && tokens[t + 1].kind == TokenKind::Colon) {
            if (!labels.emplace(tokens[t].text, offset).second) {
                result.error = LineError(lineNumber, "label '" + tokens[t].text + "' defined twice");
                return result;
            }
            t += 2;
        }
        // Blank lines, comment lines and lines holding only labels produce no statement.
        if (t == tokens.size()) continue;
        if (tokens[t].kind != TokenKind::Identifier) {
            result.error = LineError(lineNumber, "expected an opcode name");
            return result;
        }
        Statement s;
        s.line = lineNumber;
        const std::string& name = tokens[t].text;
        if (name != ".byte") {
            s.layout = FindOpcodeLayoutByName(name);
            if (!s.layout) {
                result.error = LineError(lineNumber, "unknown opcode '" + name + "'");
                return result;
            }
        }
        ++t;
        // Operands: separated by commas.
        while (t < tokens.size()) {
            // The first operand has no comma before it. After each comma the check below wants
            // another operand, so "SetVar 10," ends as a missing operand.
            if (!s.operands.empty()) {
                if (tokens[t].kind != TokenKind::Comma) {
                    result.error = LineError(lineNumber, "expected ',' between operands");
                    return result;
                }
                ++t;
            }
            if (t >= tokens.size() || tokens[t].kind == TokenKind::Comma || tokens[t].kind == TokenKind::Colon) {
                result.error = LineError(lineNumber, "missing operand");
                return result;
            }
            s.operands.push_back(tokens[t]);
            ++t;
        }
        // A .byte with no operands passes and takes up no bytes.
        if (!s.layout) {
            for (const Token& op : s.operands) {
                if (op.kind != TokenKind::Number || op.number < -128 || op.number > 255) {
                    result.error = LineError(lineNumber, ".byte takes numbers from -128 to 255");
                    return result;
                }
            }
            s.size = static_cast<uint32_t>(s.operands.size());
        } else {
            // The string length is not written in the text, so its field is not counted, while the
            // string itself adds one. A layout with three fields, one of them the string length,
            // therefore takes two plain operands and the string.
            size_t expected = 0;
            for (int f = 0; f < s.layout->fieldCount; ++f)
                if (f != s.layout->stringLength) ++expected;
            if (s.layout->HasString()) ++expected;
            if (s.operands.size() != expected) {
                result.error = LineError(lineNumber, std::string(s.layout->name) + " takes " +
                                                         std::to_string(expected) + " operands, not " +
                                                         std::to_string(s.operands.size()));
                return result;
            }
            if (s.layout->HasString()) {
                if (s.operands.back().kind != TokenKind::String) {
                    result.error = LineError(lineNumber, "the last operand of " + std::string(s.layout->name) +
                                                             " is a string");
                    return result;
                }
                s.string = s.operands.back().text;
                s.operands.pop_back();
                // Counted in code page 932 bytes after conversion, so at most 127 double-byte
                // characters fit. IsCanonical relies on this limit when it requires the upper
                // bytes of a 32-bit length to be zero.
                if (s.string.size() > 255) {
                    result.error = LineError(lineNumber, "string longer than 255 bytes");
                    return result;
                }
            }
            // fixedLength covers the opcode byte, the length byte and the fields; the string comes
            // on top.
            s.size = s.layout->fixedLength + static_cast<uint32_t>(s.string.size());
        }
        s.offset = offset;
        offset += s.size;
        statements.push_back(std::move(s));
        if (end == text.size()) break;
    }

    std::vector<uint8_t>& out = result.bytes;
    // The zero fill is part of the format: bytes of an instruction that no field covers keep this
    // value, and IsCanonical checks for it.
    out.assign(offset, 0);
    for (const Statement& s : statements) {
        if (!s.layout) {
            for (size_t k = 0; k < s.operands.size(); ++k) out[s.offset + k] = static_cast<uint8_t>(s.operands[k].number);
            continue;
        }
        out[s.offset] = s.layout->code;
        // The length byte leaves the string out. With a fixed length of 8 and a 5-byte string it
        // is 8, though the statement occupies 13 bytes.
        out[s.offset + 1] = s.layout->fixedLength;
        // Runs separately from f because the string length field uses up no operand.
        size_t next = 0;
        for (int f = 0; f < s.layout->fieldCount; ++f) {
            const OperandField& field = s.layout->fields[f];
            int64_t value;
            if (f == s.layout->stringLength) {
                value = static_cast<int64_t>(s.string.size());
            } else {
                const Token& op = s.operands[next++];
                // Only a Target field may name a label; elsewhere an identifier ends in the "must
                // be a number" error. A plain number is accepted for a Target as a byte offset.
                if (op.kind == TokenKind::Identifier && field.type == OperandType::Target) {
                    auto it = labels.find(op.text);
                    if (it == labels.end()) {
                        result.error = LineError(s.line, "unknown label '" + op.text + "'");
                        result.bytes.clear();
                        return result;
                    }
                    // Label values are offsets from the start of the script, not distances from
                    // the jump.
                    value = it->second;
                } else if (op.kind == TokenKind::Number) {
                    value = op.number;
                } else {
                    result.error = LineError(s.line, std::string("operand '") + field.name + "' of " + s.layout->name +
                                                         " must be a number");
                    result.bytes.clear();
                    return result;
                }
                if (!InRange(field.type, value)) {
                    result.error = LineError(s.line, std::string("operand '") + field.name + "' out of range");
                    result.bytes.clear();
                    return result;
                }
            }
            Put(out, s.offset + field.position, OperandWidth(field.type), value);
        }
        std::copy(s.string.begin(), s.string.end(), out.begin() + s.offset + s.layout->fixedLength);
    }
    result.ok = true;
    return result;
}

// ---------------------------------------------------------------------------
// Disassembling

namespace {

// Lead and trail ranges of double-byte code page 932 characters. The trail range overlaps ASCII,
// including the backslash at 0x5C, so bytes have to be read in pairs from the start of the string.
bool IsLead(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool IsTrail(uint8_t b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

void AppendHexEscape(std::string& out, uint8_t b) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\x%02X", b);
    out += buf;
}

// A code page 932 string as a quoted UTF-8 literal that assembles back to
// the same bytes.
std::string QuoteString(std::string_view bytes) {
    std::string out = "\"";
    size_t i = 0;
    while (i < bytes.size()) {
        uint8_t b = static_cast<uint8_t>(bytes[i]);
        size_t n = 0;
        // n is 2 for a complete pair and 1 for a half-width katakana byte. It stays 0 for ASCII,
        // control bytes and a lead byte without a valid trail, which are handled singly below.
        if (IsLead(b) && i + 1 < bytes.size() && IsTrail(static_cast<uint8_t>(bytes[i + 1])))
            n = 2;
        else if (b >= 0xA1 && b <= 0xDF)
            n = 1;
        if (n) {
            std::string_view ch = bytes.substr(i, n);
            std::string utf8 = platform::Cp932ToUtf8(ch);
            // Several code page 932 codes can stand for the same Unicode character, and converting
            // back yields just one of them. A character that does not return to its own bytes is
            // therefore written as \xHH escapes.
            if (utf8 != "?" && platform::Utf8ToCp932(utf8) == ch) {
                out += utf8;
            } else {
                for (size_t k = 0; k < n; ++k) AppendHexEscape(out, static_cast<uint8_t>(ch[k]));
            }
            i += n;
            continue;
        }
        // A 0x5C that is the trail byte of a pair was consumed above, so this sees only real
        // backslashes and quotes.
        if (b == '\\' || b == '"') {
            out += '\\';
            out += static_cast<char>(b);
        } else if (b == '\n') {
            out += "\\n";
        } else if (b >= 0x20 && b < 0x7F) {
            out += static_cast<char>(b);
        } else {
            AppendHexEscape(out, b);
        }
        ++i;
    }
    out += '"';
    return out;
}

// True when the assembler writes this instruction byte for byte the same.
bool IsCanonical(const uint8_t* p, const OpcodeLayout& layout, uint32_t stringLength) {
    if (p[1] != layout.fixedLength) return false;
    // Marks the bytes that the header or a field accounts for. The assembler writes zero in the
    // others, so a nonzero value there would be lost in an instruction line.
    std::vector<bool> covered(layout.fixedLength, false);
    covered[0] = covered[1] = true;
    for (int f = 0; f < layout.fieldCount; ++f) {
        const OperandField& field = layout.fields[f];
        for (int k = 0; k < OperandWidth(field.type); ++k) covered[field.position + k] = true;
        // The assembler never writes a length above 255, so only the lowest of the four bytes may
        // be set.
        if (field.type == OperandType::StringLength32 && (p[field.position + 1] || p[field.position + 2] || p[field.position + 3]))
            return false;
    }
    for (uint32_t k = 0; k < layout.fixedLength; ++k)
        if (!covered[k] && p[k] != 0) return false;
    (void)stringLength;
    return true;
}

// Writes 16 bytes a line, with the comment on the first line only.
void AppendByteLines(std::string& out, const uint8_t* p, size_t n, const std::string& comment) {
    for (size_t k = 0; k < n; k += 16) {
        out += "    .byte ";
        for (size_t j = k; j < std::min(n, k + 16); ++j) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "%s0x%02X", j == k ? "" : ", ", p[j]);
            out += buf;
        }
        if (k == 0 && !comment.empty()) out += "  ; " + comment;
        out += '\n';
    }
}

// Four hex digits at least, more when needed: offset 0x12 gives L0012 and 0x12345 gives L12345.
std::string LabelName(uint32_t offset) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "L%04X", offset);
    return buf;
}

}  // namespace

std::string DisassembleScript(const std::vector<uint8_t>& bytes) {
    struct Item {
        uint32_t offset;
        uint32_t size;
        const OpcodeLayout* layout;  // null: raw bytes
        uint32_t stringLength;
        std::string comment;
    };
    // Everything is gathered before printing because a backward jump needs a label on a line that
    // comes before the jump itself.
    std::vector<Item> items;
    std::set<uint32_t> targets;
    const uint8_t* data = bytes.data();
    const size_t size = bytes.size();
    size_t offset = 0;
    while (offset < size) {
        InstructionExtent e = MeasureInstruction(data, size, offset);
        // With no valid length there is no next instruction to go to, so the rest of the script
        // becomes one raw item.
        if (e.fault != InstructionFault::None) {
            items.push_back({static_cast<uint32_t>(offset), static_cast<uint32_t>(size - offset), nullptr, 0,
                             InstructionFaultText(e.fault)});
            break;
        }
        const uint8_t* p = data + offset;
        uint32_t length = e.next - static_cast<uint32_t>(offset);
        if (!IsCanonical(p, *e.layout, e.stringLength)) {
            // Not written the way the assembler writes it: keep its bytes. A
            // jump's length byte means nothing; it is as long as its operands.
            uint32_t n = e.layout->usesLengthByte ? length : e.layout->operandEnd;
            items.push_back({static_cast<uint32_t>(offset), n, nullptr, 0,
                             std::string(e.layout->name) + ", length byte " + std::to_string(p[1])});
            offset += n;
            continue;
        }
        ScriptInstruction in{p};
        // Only instructions printed by name add targets; raw .byte lines mention no label.
        for (int f = 0; f < e.layout->fieldCount; ++f)
            if (e.layout->fields[f].type == OperandType::Target) targets.insert(static_cast<uint32_t>(in.Field(e.layout->fields[f])));
        items.push_back({static_cast<uint32_t>(offset), length, e.layout, e.stringLength, ""});
        offset = e.next;
    }

    // A label can only stand where an item begins. A target inside an instruction or past the last
    // one is printed as a number, which assembles to the same bytes.
    std::set<uint32_t> starts;
    for (const Item& item : items) starts.insert(item.offset);
    std::string out;
    for (const Item& item : items) {
        if (targets.count(item.offset)) out += LabelName(item.offset) + ":\n";
        const uint8_t* p = data + item.offset;
        if (!item.layout) {
            AppendByteLines(out, p, item.size, item.comment);
            continue;
        }
        ScriptInstruction in{p};
        out += "    ";
        out += item.layout->name;
        bool first = true;
        for (int f = 0; f < item.layout->fieldCount; ++f) {
            if (f == item.layout->stringLength) continue;
            const OperandField& field = item.layout->fields[f];
            out += first ? " " : ", ";
            first = false;
            int64_t v = in.Field(field);
            // The sign is tested as well because the cast would turn a negative value into a large
            // offset.
            if (field.type == OperandType::Target && starts.count(static_cast<uint32_t>(v)) && v >= 0)
                out += LabelName(static_cast<uint32_t>(v));
            else
                out += std::to_string(v);
        }
        if (item.layout->HasString()) {
            out += first ? " " : ", ";
            out += QuoteString(std::string_view(reinterpret_cast<const char*>(p + item.layout->fixedLength),
                                                item.stringLength));
        }
        out += '\n';
    }
    return out;
}

}  // namespace tooling
