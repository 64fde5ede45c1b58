/*
 * Parses a resource manifest line by line into a Manifest. Each line is split into tokens by a
 * LineParser, which also attaches the path and line number to every ManifestError it throws. A
 * line is a # comment, a STRING entry gathered into blocks of 16, a DIALOG line built through
 * DialogTemplate, or TYPE NAME SOURCE whose data comes from a file or from hex: text. Every type
 * and name pair is checked for duplicates without regard to case. After the last line, each string
 * block becomes one RT_STRING resource, and each file that is read is recorded in manifest.inputs.
 */
#include "Manifest.h"

#include <cctype>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <stdexcept>

#include "DialogTemplate.h"
#include "Text.h"

namespace rescomp {

namespace {

// quoted is set if any part of the token was in double quotes. A quoted STRING or DIALOG is then
// not a keyword, and a quoted number is not an id.
struct Token {
    std::string text;
    bool quoted = false;
};

// Maps type names to their numeric ids. TypeKey rejects any other name that begins with RT_.
const std::map<std::string, uint16_t>& ResourceTypeIds() {
    static const std::map<std::string, uint16_t> ids = {
        {"RT_CURSOR", 1},      {"RT_BITMAP", 2},     {"RT_ICON", 3},          {"RT_MENU", 4},
        {"RT_DIALOG", 5},      {"RT_STRING", 6},     {"RT_FONTDIR", 7},       {"RT_FONT", 8},
        {"RT_ACCELERATOR", 9}, {"RT_RCDATA", 10},    {"RT_MESSAGETABLE", 11}, {"RT_GROUP_CURSOR", 12},
        {"RT_GROUP_ICON", 14}, {"RT_VERSION", 16},   {"RT_DLGINCLUDE", 17},   {"RT_PLUGPLAY", 19},
        {"RT_VXD", 20},        {"RT_ANICURSOR", 21}, {"RT_ANIICON", 22},      {"RT_HTML", 23},
        {"RT_MANIFEST", 24},
    };
    return ids;
}

class LineParser {
  public:
    LineParser(std::string path, int line) : m_path(std::move(path)), m_line(line) {}

    // Always throws, prefixed "path:line: ", so no code after a Fail call runs with the bad input.
    [[noreturn]] void Fail(const std::string& what) const {
        throw ManifestError(m_path + ":" + std::to_string(m_line) + ": " + what);
    }

    // Splits on white space; double quotes group (the quotes go, \" \\ \n \r \t \uXXXX are read).
    std::vector<Token> Split(const std::string& line) const {
        // Quotes may start inside a token, and spaces within them are kept. The text ab"c d"e is
        // one token, "abc de", marked quoted. An unquoted token is never empty, because its first
        // character is neither a space nor a quote.
        std::vector<Token> tokens;
        size_t i = 0;
        while (i < line.size()) {
            while (i < line.size() && isspace(uint8_t(line[i]))) {
                ++i;
            }
            if (i >= line.size()) {
                break;
            }
            Token token;
            while (i < line.size() && !isspace(uint8_t(line[i]))) {
                if (line[i] != '"') {
                    token.text.push_back(line[i++]);
                    continue;
                }
                token.quoted = true;
                ++i;
                bool closed = false;
                while (i < line.size()) {
                    char c = line[i++];
                    if (c == '"') {
                        closed = true;
                        break;
                    }
                    if (c != '\\') {
                        token.text.push_back(c);
                        continue;
                    }
                    if (i >= line.size()) {
                        Fail("a backslash ends the line");
                    }
                    char e = line[i++];
                    switch (e) {
                        case '"':
                        case '\\':
                            token.text.push_back(e);
                            break;
                        case 'n':
                            token.text.push_back('\n');
                            break;
                        case 'r':
                            token.text.push_back('\r');
                            break;
                        case 't':
                            token.text.push_back('\t');
                            break;
                        case 'u': {
                            if (i + 4 > line.size()) {
                                Fail("\\u needs four hex digits");
                            }
                            unsigned value = 0;
                            for (int k = 0; k < 4; ++k) {
                                int d = HexDigit(line[i++]);
                                if (d < 0) {
                                    Fail("\\u needs four hex digits");
                                }
                                value = value * 16 + unsigned(d);
                            }
                            AppendUtf8(token.text, value);
                            break;
                        }
                        default:
                            Fail(std::string("unknown escape \\") + e);
                    }
                }
                if (!closed) {
                    Fail("unterminated quoted text");
                }
            }
            tokens.push_back(token);
        }
        return tokens;
    }

    // Both bounds are inclusive. Text outside them, or text ParseNumber refuses, fails with the
    // allowed range in the message.
    int64_t Number(const std::string& text, int64_t min, int64_t max, const std::string& what) const {
        int64_t value = 0;
        if (!ParseNumber(text, &value) || value < min || value > max) {
            Fail("bad " + what + " '" + text + "' (" + std::to_string(min) + " to " + std::to_string(max) +
                 ")");
        }
        return value;
    }

    // RT_ICON becomes id 3 with empty text, and an unknown RT_ name fails. Anything else is read
    // as a name key, so 300 is the type id 300 and PNG is a named type.
    Key TypeKey(const Token& token) const {
        auto it = ResourceTypeIds().find(token.text);
        if (it != ResourceTypeIds().end()) {
            return Key{it->second, ""};
        }
        if (token.text.rfind("RT_", 0) == 0) {
            Fail("unknown resource type " + token.text);
        }
        return NameKey(token, "type");
    }

    Key NameKey(const Token& token, const std::string& what) const {
        int64_t value = 0;
        // Only unquoted text is tried as a number, so 42 is an id. A quoted "42" goes on to the
        // name rules and fails there, because it starts with a digit.
        if (!token.quoted && ParseNumber(token.text, &value)) {
            if (value < 1 || value > 0xFFFF) {
                Fail("bad " + what + " id " + token.text + " (1 to 65535)");
            }
            return Key{uint16_t(value), ""};
        }
        // A name may not be empty or start with a digit, so it can never look like an id.
        if (token.text.empty() || isdigit(uint8_t(token.text[0]))) {
            Fail("bad " + what + " '" + token.text + "'");
        }
        for (char c : token.text) {
            if (!isalnum(uint8_t(c)) && c != '_' && c != '.' && c != '-') {
                Fail("bad " + what + " '" + token.text + "': letters, digits, _ . - only");
            }
        }
        return Key{0, token.text};
    }

  private:
    std::string m_path;
    int m_line;
};

// Names are looked up without regard to case, so two that differ only in case are the same.
Key Folded(Key key) {
    // Logo and LOGO both fold to LOGO, so the duplicate check treats them as the same.
    for (char& c : key.text) {
        c = char(toupper(uint8_t(c)));
    }
    return key;
}

std::string Folder(const std::string& path) {
    // "res/app.manifest" gives "res" and "app.manifest" gives ".". "/app.manifest" gives an empty
    // folder, so relative sources resolve to "/" plus the source.
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::vector<uint8_t> ReadSource(const LineParser& parser, const std::string& source, const std::string& base,
                                std::vector<std::string>& inputs) {
    // "hex:0102" gives the bytes 01 02, and "hex:" gives empty data. Hex data adds nothing to
    // inputs.
    if (source.rfind("hex:", 0) == 0) {
        std::string digits = source.substr(4);
        if (digits.size() % 2 != 0) {
            parser.Fail("hex: needs an even number of digits");
        }
        std::vector<uint8_t> bytes;
        for (size_t i = 0; i < digits.size(); i += 2) {
            int hi = HexDigit(digits[i]);
            int lo = HexDigit(digits[i + 1]);
            if (hi < 0 || lo < 0) {
                parser.Fail("hex: holds a character that is no hex digit");
            }
            bytes.push_back(uint8_t(hi * 16 + lo));
        }
        return bytes;
    }
    // An absolute source is used as it stands. A relative one is resolved against the manifest's
    // folder, not the working directory.
    std::string file = !source.empty() && source[0] == '/' ? source : base + "/" + source;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        parser.Fail("cannot read " + file);
    }
    // The file is recorded only after it has been opened.
    inputs.push_back(file);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The tokens are DIALOG, NAME and key=value fields. A value is everything after the first '=', so
// the token title="Hello there" gives the title "Hello there", and title=a=b gives "a=b".
Resource ParseDialog(const LineParser& parser, const std::vector<Token>& tokens) {
    if (tokens.size() < 2) {
        parser.Fail("DIALOG needs a name");
    }
    DialogTemplate dialog;
    std::set<std::string> seen;
    for (size_t i = 2; i < tokens.size(); ++i) {
        const std::string& field = tokens[i].text;
        size_t eq = field.find('=');
        if (eq == std::string::npos) {
            parser.Fail("DIALOG field '" + field + "' is not key=value");
        }
        std::string key = field.substr(0, eq);
        std::string value = field.substr(eq + 1);
        // Each field may appear once. A repeated key fails here, before its value is read.
        if (!seen.insert(key).second) {
            parser.Fail("DIALOG field " + key + " given twice");
        }
        if (key == "style") {
            dialog.style = uint32_t(parser.Number(value, 0, 0xFFFFFFFF, "style"));
        } else if (key == "exstyle") {
            dialog.exStyle = uint32_t(parser.Number(value, 0, 0xFFFFFFFF, "exstyle"));
        } else if (key == "x") {
            dialog.x = int16_t(parser.Number(value, -32768, 32767, "x"));
        } else if (key == "y") {
            dialog.y = int16_t(parser.Number(value, -32768, 32767, "y"));
        } else if (key == "cx") {
            dialog.cx = int16_t(parser.Number(value, -32768, 32767, "cx"));
        } else if (key == "cy") {
            dialog.cy = int16_t(parser.Number(value, -32768, 32767, "cy"));
        } else if (key == "size") {
            dialog.pointSize = uint16_t(parser.Number(value, 0, 0xFFFF, "size"));
        } else if (key == "font") {
            dialog.font = value;
        } else if (key == "title") {
            dialog.title = value;
        } else if (key == "class") {
            dialog.className = value;
        } else if (key == "menu") {
            dialog.menu = value;
        } else {
            parser.Fail("unknown DIALOG field " + key);
        }
    }
    // Build writes the point size and font only when kDsSetFont is set, so setting either without
    // that bit would be silently lost.
    if ((seen.count("font") || seen.count("size")) && !(dialog.style & kDsSetFont)) {
        parser.Fail("font= and size= need DS_SETFONT (0x40) in style");
    }
    Resource resource;
    // 5 is RT_DIALOG in ResourceTypeIds.
    resource.type = Key{5, ""};
    resource.name = parser.NameKey(tokens[1], "name");
    std::string error;
    if (!dialog.Build(&resource.data, &error)) {
        parser.Fail(error);
    }
    return resource;
}

}  // namespace

Manifest ParseManifest(const std::string& text, const std::string& path) {
    Manifest manifest;
    std::string base = Folder(path);
    std::map<uint16_t, std::map<uint16_t, std::u16string>> strings;  // block -> index -> text
    std::map<uint16_t, int> stringLines;
    std::set<std::pair<Key, Key>> names;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // Strips the carriage return of CRLF lines, so Windows-edited manifests parse the same
        // way.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        LineParser parser(path, number);
        std::vector<Token> tokens = parser.Split(line);
        // Reading text[0] is sound here: the first token is known to be present, and an unquoted
        // token is never empty. A quoted # starts a resource line, not a comment.
        if (tokens.empty() || (!tokens[0].quoted && tokens[0].text[0] == '#')) {
            continue;
        }
        const std::string& head = tokens[0].text;
        if (head == "STRING" && !tokens[0].quoted) {
            if (tokens.size() != 3) {
                parser.Fail("STRING needs an id and one text");
            }
            // The id picks a block and a slot: block id/16+1 and index id%16. So 35 falls in block
            // 3, index 3, and 65535 in block 4096, index 15.
            int64_t id = parser.Number(tokens[1].text, 0, 0xFFFF, "string id");
            std::u16string value;
            if (!DecodeUtf8(tokens[2].text, &value)) {
                parser.Fail("the text is not UTF-8");
            }
            // Empty text is refused because a length of zero in the table marks an absent slot.
            if (value.empty() || value.size() > 0xFFFF) {
                parser.Fail("a string must hold 1 to 65535 characters");
            }
            auto& block = strings[uint16_t(id / 16 + 1)];
            if (!block.emplace(uint16_t(id % 16), value).second) {
                parser.Fail("string " + tokens[1].text + " given twice");
            }
            // emplace keeps the first line seen for each block, and that line locates any later
            // error about the block.
            stringLines.emplace(uint16_t(id / 16 + 1), number);
            continue;
        }
        Resource resource;
        if (head == "DIALOG" && !tokens[0].quoted) {
            resource = ParseDialog(parser, tokens);
        } else {
            if (tokens.size() != 3) {
                parser.Fail("expected TYPE NAME SOURCE");
            }
            resource.type = parser.TypeKey(tokens[0]);
            resource.name = parser.NameKey(tokens[1], "name");
            resource.data = ReadSource(parser, tokens[2].text, base, manifest.inputs);
        }
        resource.line = number;
        // Numeric keys have empty text, so they compare by id alone, while names compare
        // case-blind.
        if (!names.emplace(Folded(resource.type), Folded(resource.name)).second) {
            parser.Fail("resource given twice");
        }
        manifest.resources.push_back(std::move(resource));
    }
    // Runs after every line, so an explicit RT_STRING with the same block number collides wherever
    // it appeared.
    for (const auto& [block, entries] : strings) {
        Resource table;
        table.type = Key{6, ""};
        table.name = Key{block, ""};
        table.line = stringLines[block];
        if (!names.emplace(Folded(table.type), Folded(table.name)).second) {
            LineParser(path, table.line)
                .Fail("string block " + std::to_string(block) + " also given as RT_STRING");
        }
        // Every block holds 16 entries, each a length word followed by that many UTF-16 units, all
        // little-endian. A block holding only id 35 "Hi" gives three zero words, then 02 00 48 00
        // 69 00, then twelve zero words.
        for (uint16_t index = 0; index < 16; ++index) {
            auto it = entries.find(index);
            std::u16string value = it == entries.end() ? std::u16string() : it->second;
            table.data.push_back(uint8_t(value.size()));
            table.data.push_back(uint8_t(value.size() >> 8));
            for (char16_t c : value) {
                table.data.push_back(uint8_t(c));
                table.data.push_back(uint8_t(c >> 8));
            }
        }
        manifest.resources.push_back(std::move(table));
    }
    return manifest;
}

}  // namespace rescomp
