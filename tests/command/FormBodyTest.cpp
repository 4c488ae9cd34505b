// The form text of the HTTP transport and the UTF-8 conversion of bodies and paths.
#include <gtest/gtest.h>

#include <ostream>

#include <cstring>

#include "command/FormBody.h"

namespace {

using command::CommandParams;

// EncodeFormBody sorts the pairs by key, so {b=2, a=1} comes out as "?a=1&b=2". Values are copied
// as they are, so '&', '=', spaces and "%20" reach the body unchanged. An empty map gives "" with
// no '?', while a single empty pair still gives "?=".
TEST(EncodeFormBody, PairsInKeyOrderCopiedAsTheyAre) {
    EXPECT_EQ(command::EncodeFormBody({}), "");
    EXPECT_EQ(command::EncodeFormBody({{"b", "2"}, {"a", "1"}}), "?a=1&b=2");
    EXPECT_EQ(command::EncodeFormBody({{"k", "a&b=c d%20"}}), "?k=a&b=c d%20");
    EXPECT_EQ(command::EncodeFormBody({{"", ""}}), "?=");
    // each value is made UTF-8 on its own: a GBK one beside a UTF-8 one garbles neither
    EXPECT_EQ(command::EncodeFormBody({{"a", "中"}, {"b", "\xD6\xD0"}}), "?a=中&b=中");
}

// complete is what ParseFormReply is expected to return for text, and params is the whole map
// expected afterwards.
struct ReplyCase {
    const char* name;
    std::string text;
    bool complete;
    CommandParams params;
};
void PrintTo(const ReplyCase& c, std::ostream* os) { *os << c.name; }

class ParseFormReply : public testing::TestWithParam<ReplyCase> {};

// reply starts empty, so comparing it with c.params shows every pair the parse assigned, including
// those kept before it stopped.
TEST_P(ParseFormReply, Reads) {
    const ReplyCase& c = GetParam();
    CommandParams reply;
    EXPECT_EQ(command::ParseFormReply(c.text, reply), c.complete);
    EXPECT_EQ(reply, c.params);
}

// Parsing starts only at a leading '?'. A pair without '=' or an empty pair after '&' makes the
// result incomplete but keeps the earlier pairs, as "?a=1&" does. A repeated key keeps its last
// value, and nothing is percent- or charset-decoded.
INSTANTIATE_TEST_SUITE_P(
    Form, ParseFormReply,
    testing::Values(ReplyCase{"two_pairs", "?result=10000&x=5", true, {{"result", "10000"}, {"x", "5"}}},
                    ReplyCase{"no_question_mark", "result=10000&x=5", true, {}},
                    ReplyCase{"question_mark_later", "x?result=1", true, {}},
                    ReplyCase{"key_without_equals", "?result", false, {}},
                    ReplyCase{"trailing_ampersand", "?a=1&", false, {{"a", "1"}}},
                    ReplyCase{"empty_key", "?=1", true, {{"", "1"}}},
                    ReplyCase{"empty_last_value", "?a=1&b=", true, {{"a", "1"}, {"b", ""}}},
                    ReplyCase{"later_key_wins", "?a=1&a=2", true, {{"a", "2"}}},
                    ReplyCase{"empty_text", "", false, {}},
                    ReplyCase{"only_question_mark", "?", false, {}},
                    ReplyCase{"no_decoding", "?a=%41+b&c=\xD6\xD0", true, {{"a", "%41+b"}, {"c", "\xD6\xD0"}}}),
    [](const testing::TestParamInfo<ReplyCase>& info) { return info.param.name; });

// The parse assigns into the map it is given: "result" is overwritten and "keep" survives.
TEST(ParseFormReply, AssignsIntoWhatTheCallerHas) {
    CommandParams reply{{"keep", "1"}, {"result", "old"}};
    EXPECT_TRUE(command::ParseFormReply("?result=10000", reply));
    EXPECT_EQ(reply, (CommandParams{{"keep", "1"}, {"result", "10000"}}));
}

// The buffer form returns the bytes written including the terminating zero. For "abc", a size of 3
// returns 0 and leaves the buffer untouched, while 4 returns 4. A null input returns 0, and ""
// with room for the zero returns 1.
TEST(ToUtf8, WritesWithTheZeroOnlyWhenItFits) {
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(command::ToUtf8("abc", buffer, 3), 0u);
    EXPECT_EQ(buffer[0], 'x') << "nothing written when it does not fit";
    EXPECT_EQ(command::ToUtf8("abc", buffer, 4), 4u);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(command::ToUtf8(nullptr, buffer, sizeof buffer), 0u);
    EXPECT_EQ(command::ToUtf8("", buffer, 1), 1u);
}

// UTF-8 input passes through unchanged, while GBK bytes are converted. The count of 4 is three
// UTF-8 bytes plus the zero.
TEST(ToUtf8, KeepsUtf8AndConvertsDeviceGbk) {
    EXPECT_EQ(command::ToUtf8("中文 ok"), "中文 ok");
    EXPECT_EQ(command::ToUtf8("\xD6\xD0\xCE\xC4"), "中文");
    char buffer[8];
    EXPECT_EQ(command::ToUtf8("\xD6\xD0", buffer, sizeof buffer), 4u) << "two GBK bytes become three UTF-8 bytes";
    EXPECT_STREQ(buffer, "中");
}

}  // namespace
