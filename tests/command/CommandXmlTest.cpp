// The envelope's exact bytes and the rules by which replies are read.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <tinyxml.h>
#include <unistd.h>

#include <cstring>
#include <ostream>
#include <stdexcept>

#include "command/CommandXml.h"

namespace {

using command::BuildCommandXml;
using command::CommandParams;
using command::DeviceCommand;
using command::MakeRequestCommand;
using command::ParseCommandXml;

// Expected documents are built from these named lines.
const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"GB2312\" ?>\n";
// Expected lines end in a bare LF after the given number of spaces, matching the builder's
// indentation steps of four.
std::string line(int indent, const std::string& text) { return std::string(indent, ' ') + text + "\n"; }
// The five opening lines: declaration, root, then id and name both holding the decimal code, then
// the fixed type.
std::string head(int code) {
    std::string c = std::to_string(code);
    return kDeclaration + line(0, "<command>") + line(4, "<id>" + c + "</id>") + line(4, "<name>" + c + "</name>") +
           line(4, "<type>View-Vantrel</type>");
}
// One parameter takes four lines: param tags at indent 8, key and value at indent 12.
std::string param(const std::string& key, const std::string& value) {
    return line(8, "<param>") + line(12, "<key>" + key + "</key>") + line(12, "<value>" + value + "</value>") +
           line(8, "</param>");
}
const std::string kTail = line(0, "</command>");

// The head gives 5 lines, the params tags 2, the three parameters 4 each (12) and the tail 1,
// which makes 20.
TEST(BuildCommandXml, UploadAnnouncementIsTwentyLinesInKeyOrder) {
    CommandParams params;
    // The expected order filesize, totalpacket, updatetype is sorted key order, not insertion
    // order.
    params["updatetype"] = "1";  // inserted out of key order on purpose
    params["totalpacket"] = "16";
    params["filesize"] = "1000000";
    std::string expected = head(5012) + line(4, "<params>") + param("filesize", "1000000") + param("totalpacket", "16") +
                           param("updatetype", "1") + line(4, "</params>") + kTail;

    std::string xml = BuildCommandXml(MakeRequestCommand(5012, params));
    EXPECT_EQ(xml, expected);
    EXPECT_EQ(std::count(xml.begin(), xml.end(), '\n'), 20);
    // Line ends must be LF only, with no CR anywhere in the document.
    EXPECT_EQ(xml.find('\r'), std::string::npos);
}

TEST(BuildCommandXml, NoParametersGiveSelfClosingParams) {
    // With no parameters, the params element collapses to a single self-closing line.
    EXPECT_EQ(BuildCommandXml(MakeRequestCommand(5027, {})), head(5027) + line(4, "<params />") + kTail);
}

// An empty value still gets an opening and a closing value tag on one line, not a self-closing
// tag.
TEST(BuildCommandXml, EmptyValueKeepsBothTags) {
    EXPECT_EQ(BuildCommandXml(MakeRequestCommand(5025, {{"setType", ""}})),
              head(5025) + line(4, "<params>") + param("setType", "") + line(4, "</params>") + kTail);
}

// Keys are compared bytewise: '1' (0x31) comes before 'B' (0x42), then '_' (0x5F), then 'a'
// (0x61). A prefix sorts first, so "a" precedes "ab".
TEST(BuildCommandXml, KeysInUnsignedByteOrder) {
    CommandParams params{{"b", "1"}, {"ab", "2"}, {"a", "3"}, {"B", "4"}, {"1x", "5"}, {"_", "6"}};
    std::string expected = head(5026) + line(4, "<params>") + param("1x", "5") + param("B", "4") + param("_", "6") +
                           param("a", "3") + param("ab", "2") + param("b", "1") + line(4, "</params>") + kTail;
    EXPECT_EQ(BuildCommandXml(MakeRequestCommand(5026, params)), expected);
}

struct EscapeCase {
    const char* name;
    std::string text;
    std::string printed;
};
void PrintTo(const EscapeCase& c, std::ostream* os) { *os << c.name; }

class Escaping : public testing::TestWithParam<EscapeCase> {};

TEST_P(Escaping, ValueIsPrintedAs) {
    const EscapeCase& c = GetParam();
    std::string xml = BuildCommandXml(MakeRequestCommand(5026, {{"k", c.text}}));
    // The search includes the closing tag and newline, so a match proves the whole value was
    // printed exactly so.
    EXPECT_NE(xml.find("<value>" + c.printed + "</value>\n"), std::string::npos) << xml;
}

// Markup characters and both quote kinds become named entities. Only a hex reference with digits
// and a closing semicolon passes untouched; decimal or malformed references get their ampersand
// escaped. Control bytes become two-digit uppercase hex references, while DEL and '~' pass
// unchanged.
INSTANTIATE_TEST_SUITE_P(
    Envelope, Escaping,
    testing::Values(EscapeCase{"markup", "a<b&c>d", "a&lt;b&amp;c&gt;d"},
                    EscapeCase{"quotes", "\"x'", "&quot;x&apos;"},
                    EscapeCase{"hex_reference_passes", "&#x41;", "&#x41;"},
                    EscapeCase{"hex_reference_without_digits", "&#x;", "&amp;#x;"},
                    EscapeCase{"hex_reference_unterminated", "&#x41", "&amp;#x41"},
                    EscapeCase{"decimal_reference", "&#65;", "&amp;#65;"},
                    EscapeCase{"control_bytes", std::string("a\nb\tc\x01", 6), "a&#x0A;b&#x09;c&#x01;"},
                    EscapeCase{"delete_and_high_ascii_pass", "\x7f~", "\x7f~"},
                    // UTF-8 inside, GBK on the wire: 中 is D6 D0
                    EscapeCase{"chinese_becomes_gbk", "中文", "\xD6\xD0\xCE\xC4"}),
    [](const testing::TestParamInfo<EscapeCase>& info) { return info.param.name; });

// Markup, quotes, Chinese text and an empty value all come back equal after building and parsing,
// and the name reads back as the decimal id.
TEST(CommandXml, ValuesReadBackAsBuilt) {
    CommandParams params{{"k", "a<b&c \"q\" 'a' 中文"}, {"empty", ""}};
    DeviceCommand parsed;
    ASSERT_TRUE(ParseCommandXml(BuildCommandXml(MakeRequestCommand(5001, params)), parsed));
    EXPECT_EQ(parsed.id, 5001);
    EXPECT_EQ(parsed.name, "5001");
    EXPECT_EQ(parsed.type, "View-Vantrel");
    EXPECT_EQ(parsed.params, params);
}

// Builds a one-line reply with a GB2312 declaration; the root element's name can be changed.
std::string reply(const std::string& body, const std::string& root = "command") {
    return "<?xml version=\"1.0\" encoding=\"GB2312\" ?>\n<" + root + ">" + body + "</" + root + ">";
}

std::string entry(const std::string& inner) { return "<param>" + inner + "</param>"; }

struct ParseCase {
    const char* name;
    std::string text;
    bool parses;
    CommandParams params;
};
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class ReadingReplies : public testing::TestWithParam<ParseCase> {};

TEST_P(ReadingReplies, Gives) {
    const ParseCase& c = GetParam();
    DeviceCommand parsed;
    // The params are compared even when parsing fails, where the cases expect them to be empty.
    EXPECT_EQ(ParseCommandXml(c.text, parsed), c.parses);
    EXPECT_EQ(parsed.params, c.params);
}

// An id element opens the part where params are read, so most cases put kId first.
const std::string kId = "<id>5000</id><name>5000</name><type>t</type>";

// Lower-case "(null)" reads as empty but "(NULL)" stays. A value counts only after its key, and a
// repeated key keeps the later value. Any element name is accepted under params and any root name,
// but params are read only after an id. Text is trimmed and references decoded. GBK or GB2312 text
// is converted, UTF-8 is kept, and undeclared values are judged by their bytes. Broken,
// element-less or empty text fails.
INSTANTIATE_TEST_SUITE_P(
    Envelope, ReadingReplies,
    testing::Values(
        ParseCase{"null_becomes_empty", reply(kId + "<params>" + entry("<key>a</key><value>(null)</value>") + "</params>"),
                  true, {{"a", ""}}},
        ParseCase{"null_in_capitals_stays", reply(kId + "<params>" + entry("<key>a</key><value>(NULL)</value>") + "</params>"),
                  true, {{"a", "(NULL)"}}},
        ParseCase{"empty_value", reply(kId + "<params>" + entry("<key>a</key><value></value>") + "</params>"), true,
                  {{"a", ""}}},
        ParseCase{"value_without_key_skipped",
                  reply(kId + "<params>" + entry("<value>1</value>") + entry("<key>b</key><value>2</value>") + "</params>"),
                  true, {{"b", "2"}}},
        ParseCase{"value_before_key_skipped", reply(kId + "<params>" + entry("<value>1</value><key>a</key>") + "</params>"),
                  true, {}},
        ParseCase{"later_entry_wins",
                  reply(kId + "<params>" + entry("<key>a</key><value>1</value>") + entry("<key>a</key><value>2</value>") +
                        "</params>"),
                  true, {{"a", "2"}}},
        ParseCase{"any_entry_and_root_name",
                  reply(kId + "<params><x><key>a</key><value>1</value></x></params>", "reply"), true, {{"a", "1"}}},
        ParseCase{"no_id_reads_nothing", reply("<params>" + entry("<key>a</key><value>1</value>") + "</params>"), true, {}},
        ParseCase{"params_before_id_not_read",
                  reply("<params>" + entry("<key>a</key><value>1</value>") + "</params>" + kId), true, {}},
        ParseCase{"references_decoded",
                  reply(kId + "<params>" + entry("<key>a</key><value>&lt;&amp;&#x41;&#66;</value>") + "</params>"),
                  true, {{"a", "<&AB"}}},
        ParseCase{"blanks_around_text_dropped",
                  reply(kId + "<params>" + entry("\n  <key> a </key>\n  <value>\n 1 \n</value>") + "</params>"), true,
                  {{"a", "1"}}},
        ParseCase{"gbk_text_arrives_as_utf8",
                  reply(kId + "<params>" + entry("<key>name</key><value>\xD6\xD0\xCE\xC4</value>") + "</params>"), true,
                  {{"name", "中文"}}},
        ParseCase{"declared_utf8_stays",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><c>" + kId + "<params>" +
                      entry("<key>name</key><value>中文</value>") + "</params></c>",
                  true, {{"name", "中文"}}},
        ParseCase{"declaration_without_encoding_is_utf8",
                  "<?xml version=\"1.0\"?><c>" + kId + "<params>" + entry("<key>name</key><value>中文</value>") +
                      "</params></c>",
                  true, {{"name", "中文"}}},
        ParseCase{"utf8_spelled_any_way",
                  "<?xml version=\"1.0\" encoding=\"utf8\" ?><c>" + kId + "<params>" +
                      entry("<key>name</key><value>中文</value>") + "</params></c>",
                  true, {{"name", "中文"}}},
        ParseCase{"declared_gbk_converted",
                  "<?xml version=\"1.0\" encoding=\"GBK\" ?><c>" + kId + "<params>" +
                      entry("<key>name</key><value>\xD6\xD0\xCE\xC4</value>") + "</params></c>",
                  true, {{"name", "中文"}}},
        ParseCase{"undeclared_bytes_tell_their_encoding",
                  "<c>" + kId + "<params>" + entry("<key>a</key><value>中文</value>") +
                      entry("<key>b</key><value>\xD6\xD0\xCE\xC4</value>") + "</params></c>",
                  true, {{"a", "中文"}, {"b", "中文"}}},
        ParseCase{"not_well_formed", reply(kId + "<params>"), false, {}},
        ParseCase{"no_element", "<?xml version=\"1.0\" ?><!-- nothing -->", false, {}},
        ParseCase{"empty_text", "", false, {}}),
    [](const testing::TestParamInfo<ParseCase>& info) { return info.param.name; });

// " 42abc" gives 42 from its leading digits after the blank. The type read is the one after name,
// "late", not the earlier "early".
TEST(ParseCommandXml, IdIsItsLeadingNumberAndTypeFollowsName) {
    DeviceCommand parsed;
    ASSERT_TRUE(ParseCommandXml(reply("<id> 42abc</id><type>early</type><name>n</name><type>late</type>"), parsed));
    EXPECT_EQ(parsed.id, 42);
    EXPECT_EQ(parsed.name, "n");
    EXPECT_EQ(parsed.type, "late");

    // Text without digits gives id 0, and with no name element the type stays empty.
    DeviceCommand noDigits;
    ASSERT_TRUE(ParseCommandXml(reply("<id>x</id><type>t</type>"), noDigits));
    EXPECT_EQ(noDigits.id, 0);
    EXPECT_EQ(noDigits.type, "") << "without a name element the type is not read";
}

// The bytes of a document placed right before a page that may not be read, as
// a reply can end right before unmapped memory.
class GuardedBytes {
public:
    // Maps two pages, makes the second unreadable, and copies the bytes to the end of the first.
    // The byte just past the data therefore lies on the protected page. It throws if the mapping
    // fails or the bytes do not fit in one page.
    explicit GuardedBytes(const std::string& bytes) : m_page(static_cast<std::size_t>(sysconf(_SC_PAGESIZE))) {
        void* at = mmap(nullptr, 2 * m_page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (at == MAP_FAILED || bytes.size() > m_page) throw std::runtime_error("no guarded page");
        m_base = static_cast<char*>(at);
        mprotect(m_base + m_page, m_page, PROT_NONE);
        // For example, with a 4096-byte page and 30 bytes, the data starts at offset 4066 and its
        // last byte sits at 4095.
        m_data = m_base + m_page - bytes.size();
        std::memcpy(m_data, bytes.data(), bytes.size());
    }
    // Both pages are unmapped together, including the protected one.
    ~GuardedBytes() { munmap(m_base, 2 * m_page); }
    const char* data() const { return m_data; }

private:
    std::size_t m_page;
    char* m_base = nullptr;
    char* m_data = nullptr;
};

// A reply cut inside a multi-byte character: TinyXML takes the character
// whole and steps past the end of the text. What it is given must hold it;
// a read beyond faults on the guarded page.
TEST(TinyXmlInput, ACharacterCutByTheEndIsReadWithinTheInput) {
    // Each lead is an incomplete multi-byte sequence, so the text ends inside the character opened
    // after "x".
    for (const char* lead : {"\xC3", "\xE4\xB8", "\xF0", "\xF0\x9F\x98"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(lead)));
        const std::string cut = std::string("<?xml version=\"1.0\"?><c><id>1</id><name>x") + lead;
        // The test passes only if the text TinyXmlInput returns holds the whole cut character.
        // Otherwise, TinyXML's step past the end lands on the guarded page and faults.
        GuardedBytes bytes(command::TinyXmlInput(cut) + '\0');  // the zero c_str() ends it with
        TiXmlDocument doc;
        doc.Parse(bytes.data(), nullptr, TIXML_DEFAULT_ENCODING);
        // The cut document must still be reported as an error.
        EXPECT_TRUE(doc.Error());
        DeviceCommand parsed;
        // ParseCommandXml must reject the same cut text.
        EXPECT_FALSE(ParseCommandXml(cut, parsed));
    }
}

}  // namespace
