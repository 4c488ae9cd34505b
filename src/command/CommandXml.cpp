/*
 * Builds and reads the XML envelope of the TCP transport. BuildCommandXml writes the document as
 * text, line by line, escaping every element text, and then converts the whole document to GBK.
 * ParseCommandXml pads the reply with zeros and parses it with TinyXML. It then works out which
 * encoding the parser took the bytes in and converts each text it reads to UTF-8 on that basis.
 */
#include "command/CommandXml.h"

#include <tinyxml.h>

#include <cstdio>
#include <cstdlib>

#include "platform/Text.h"

namespace command {
namespace {

constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"GB2312\" ?>\n";
constexpr std::string_view kIndent = "    ";

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Length of the "&#x<hex digits>;" reference starting at text[at], or 0.
std::size_t hexReferenceLength(std::string_view text, std::size_t at) {
    // Near the end of text, substr returns fewer than three characters, which cannot equal "&#x".
    if (text.substr(at, 3) != "&#x") return 0;
    std::size_t i = at + 3;
    while (i < text.size() && isHexDigit(text[i])) ++i;
    // At least one hex digit and a closing ';' are needed: for "&#x41;" at 0, i stops at 5 on ';'
    // and the length is 6; "&#x;" gives 0 and is escaped as "&amp;".
    if (i == at + 3 || i >= text.size() || text[i] != ';') return 0;
    return i + 1 - at;
}

void appendElement(std::string& out, int depth, std::string_view tag, std::string_view text) {
    for (int i = 0; i < depth; ++i) out += kIndent;
    out += '<';
    out += tag;
    out += '>';
    AppendEscapedXmlText(out, text);
    out += "</";
    out += tag;
    out += ">\n";
}

void appendLine(std::string& out, int depth, std::string_view text) {
    for (int i = 0; i < depth; ++i) out += kIndent;
    out += text;
    out += '\n';
}

// The text of an element: its first child when that is a text node, else "".
std::string elementText(const TiXmlElement* element) {
    if (!element) return {};
    const TiXmlNode* first = element->FirstChild();
    if (!first || !first->ToText()) return {};
    return first->Value();
}

// A leading decimal number: blanks, an optional sign, digits; no digits gives 0.
std::int32_t leadingNumber(const std::string& text) {
    return static_cast<std::int32_t>(std::strtol(text.c_str(), nullptr, 10));
}

// How the parser itself reads the reply: a byte-order mark, or a declaration
// whose encoding is absent or starts with "UTF-8" / "UTF8" (any case), is UTF-8;
// any other declared encoding (GB2312, GBK) is taken as the devices' GBK.
enum class ReplyEncoding { Utf8, Gbk, Undeclared };

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && platform::toUpperAscii(text.substr(0, prefix.size())) == prefix;
}

ReplyEncoding replyEncoding(const TiXmlDocument& doc, std::string_view text) {
    // A UTF-8 byte-order mark decides the encoding before any declaration is looked at.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") return ReplyEncoding::Utf8;
    for (const TiXmlNode* node = doc.FirstChild(); node; node = node->NextSibling()) {
        if (const TiXmlDeclaration* d = node->ToDeclaration()) {
            std::string_view encoding = d->Encoding();
            // A declaration without an encoding counts as UTF-8, e.g. encoding "utf-8" or "UTF8_x"
            // matches, while "GB2312" does not.
            bool utf8 = encoding.empty() || startsWithIgnoringCase(encoding, "UTF-8") ||
                        startsWithIgnoringCase(encoding, "UTF8");
            return utf8 ? ReplyEncoding::Utf8 : ReplyEncoding::Gbk;
        }
    }
    return ReplyEncoding::Undeclared;
}

std::string replyTextToUtf8(const std::string& text, ReplyEncoding encoding) {
    switch (encoding) {
        case ReplyEncoding::Utf8: return text;
        case ReplyEncoding::Gbk: return platform::gbkToUtf8(text);
        // the parser keeps undeclared bytes as they are; they tell which they are
        case ReplyEncoding::Undeclared: break;
    }
    // Undeclared text goes through deviceTextToUtf8, which keeps valid UTF-8 and takes other bytes
    // as GBK.
    return platform::deviceTextToUtf8(text);
}

}  // namespace

void AppendEscapedXmlText(std::string& out, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        switch (c) {
        case '&':
            if (std::size_t n = hexReferenceLength(text, i)) {
                out.append(text.substr(i, n));
                // The loop's own ++i adds the last step, so i lands just past the ';'.
                i += n - 1;
            } else {
                out += "&amp;";
            }
            break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default:
            // Control bytes, tab and newline included, become hex references, e.g. '\n' gives
            // "&#x0A;".
            if (c < 32) {
                char ref[8];
                std::snprintf(ref, sizeof ref, "&#x%02X;", c);
                out += ref;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
}

std::string BuildCommandXml(const DeviceCommand& command) {
    std::string out;
    // A size guess only, to avoid regrowing for typical parameter counts.
    out.reserve(256 + command.params.size() * 96);
    out += kDeclaration;
    appendLine(out, 0, "<command>");
    appendElement(out, 1, "id", std::to_string(command.id));
    appendElement(out, 1, "name", command.name);
    appendElement(out, 1, "type", command.type);
    // With no parameters a self-closing <params /> is written, as the header's layout shows.
    if (command.params.empty()) {
        appendLine(out, 1, "<params />");
    } else {
        appendLine(out, 1, "<params>");
        for (const auto& [key, value] : command.params) {
            appendLine(out, 2, "<param>");
            appendElement(out, 3, "key", key);
            appendElement(out, 3, "value", value);
            appendLine(out, 2, "</param>");
        }
        appendLine(out, 1, "</params>");
    }
    appendLine(out, 0, "</command>");
    // Escaping touches ASCII only and GBK trail bytes are never ASCII
    // punctuation, so converting the finished document equals converting each text.
    return platform::utf8ToGbk(out);
}

std::string TinyXmlInput(std::string_view text) {
    constexpr std::size_t kLongestCharacter = 4;  // UTF-8
    std::string input(text);
    input.append(kLongestCharacter, '\0');
    return input;
}

bool ParseCommandXml(std::string_view text, DeviceCommand& command) {
    // The padded copy, not text itself, is handed to TinyXML, so a reply cut inside a multi-byte
    // character stops on zeros.
    const std::string input = TinyXmlInput(text);
    TiXmlDocument doc;
    doc.Parse(input.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
    if (doc.Error()) return false;
    const TiXmlElement* root = doc.FirstChildElement();
    if (!root) return false;

    // The encoding is judged on the unpadded text; both share the same leading bytes.
    const ReplyEncoding encoding = replyEncoding(doc, text);
    auto textOf = [encoding](const TiXmlElement* e) { return replyTextToUtf8(elementText(e), encoding); };

    const TiXmlElement* id = root->FirstChildElement("id");
    // Without an id the document still counts as read: true, with command left unchanged.
    if (!id) return true;
    // The id is read without conversion; only its leading decimal digits matter.
    command.id = leadingNumber(elementText(id));
    // name is searched only after id, and type only after name, so elements out of that order are
    // not read.
    if (const TiXmlElement* name = id->NextSiblingElement("name")) {
        command.name = textOf(name);
        if (const TiXmlElement* type = name->NextSiblingElement("type")) command.type = textOf(type);
    }
    // params is searched after id whether or not name or type were found.
    const TiXmlElement* params = id->NextSiblingElement("params");
    if (!params) return true;
    // Every child of params counts as an entry, whatever its tag; an entry without a key, or
    // without a value after the key, is skipped.
    for (const TiXmlElement* entry = params->FirstChildElement(); entry; entry = entry->NextSiblingElement()) {
        const TiXmlElement* key = entry->FirstChildElement("key");
        if (!key) continue;
        const TiXmlElement* value = key->NextSiblingElement("value");
        if (!value) continue;
        std::string v = textOf(value);
        // A value that reads "(null)" is stored as empty.
        if (v == "(null)") v.clear();
        // When a key repeats, the later value replaces the earlier one.
        command.params[textOf(key)] = std::move(v);
    }
    return true;
}

}  // namespace command
