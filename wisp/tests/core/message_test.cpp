/*
 * Tests Message's one-line JSON form: each variant is written as a compact object keyed by its
 * variant name and reads back equal. The tests also cover the forms the reader accepts and refuses
 * with the error kind of each, the signed 32-bit range of id fields, a nesting limit that counts
 * the message's own levels, and how payloads are normalised on rewrite.
 */
#include "wisp/message.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using wisp::Message;
using wisp::json::ErrorKind;
using wisp::json::Value;
namespace json = wisp::json;

// Records a failure with the error text when reading fails and returns a default Message, so the
// calling test reports a mismatch instead of reading a missing result.
Message parsed(std::string_view line) {
  auto result = Message::from_json(line);
  EXPECT_TRUE(result.ok()) << line << ": " << (result.ok() ? "" : result.error().text());
  return result.ok() ? *result : Message{};
}

Value settings_payload() {
  return json::Object{{"action", "update_settings"}, {"enabled", true}, {"showMode", "both"}, {"theme", "auto"}};
}

TEST(MessageWrite, EachVariantAsOneCompactObject) {
  struct Case {
    Message message;
    std::string line;
  };
  // Variant fields are written in declaration order, not sorted like payload keys; the last case
  // holds both signed 32-bit extremes and a payload mixing double, signed and unsigned numbers.
  const std::vector<Case> cases = {
      {{wisp::RegisterPort{"LyricWidgetProgram"}}, R"({"RegisterPort":{"name":"LyricWidgetProgram"}})"},
      {{wisp::Request{2, "LyricWidgetProgram", 7, settings_payload()}},
       R"({"Request":{"from_client":2,"port":"LyricWidgetProgram","request_id":7,"payload":{"action":"update_settings","enabled":true,"showMode":"both","theme":"auto"}}})"},
      {{wisp::Response{2, "LyricWidgetProgram", 7, nullptr}},
       R"({"Response":{"to_client":2,"port":"LyricWidgetProgram","request_id":7,"result":null}})"},
      {{wisp::ResponseError{2, "LyricWidgetProgram", 7, ""}},
       R"({"ResponseError":{"to_client":2,"port":"LyricWidgetProgram","request_id":7,"message":""}})"},
      {{wisp::Request{-2147483648, "p", 2147483647, json::Array{1.5, std::int64_t{-3}, std::uint64_t{4}}}},
       R"({"Request":{"from_client":-2147483648,"port":"p","request_id":2147483647,"payload":[1.5,-3,4]}})"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.message.to_json(), c.line);
    EXPECT_EQ(c.message.to_line(), c.line + "\n");
    // Each written line must read back as the same message.
    EXPECT_EQ(parsed(c.line), c.message) << c.line;
  }
}

TEST(MessageWrite, LineFeedInATextIsEscapedSoTheLineHoldsOneLineFeed) {
  Message m{wisp::ResponseError{1, "a\nb", 3, "x\r\ny"}};
  std::string line = m.to_line();
  EXPECT_EQ(line, "{\"ResponseError\":{\"to_client\":1,\"port\":\"a\\nb\",\"request_id\":3,\"message\":\"x\\r\\ny\"}}\n");
  // Line feeds inside texts are escaped, so the one raw line feed is the terminator that to_line
  // adds, and splitting on line feeds yields one message.
  EXPECT_EQ(line.find('\n'), line.size() - 1);
  EXPECT_EQ(parsed(line), m);
}

TEST(MessageRead, AcceptedForms) {
  const Message port_a{wisp::RegisterPort{"a"}};
  struct Case {
    std::string line;
    Message expected;
  };
  // Accepted: unknown members skipped wherever they fall, fields in any order, the array form with
  // fields in declaration order, escaped names, whitespace around tokens, one final LF or CRLF,
  // and an escaped NUL kept inside a text.
  const std::vector<Case> cases = {
      {R"({"RegisterPort":{"name":"a"}})", port_a},
      {R"({"RegisterPort":{"name":"a","payload":[1,{"b":2}]}})", port_a},
      {R"({"RegisterPort":{"x":{"y":[true,false,null,"s",-1.5e3]},"name":"a","z":0}})", port_a},
      // A skipped member is checked for its syntax only: it is never read into the message.
      {R"({"RegisterPort":{"x":["\ud800",1e400,{"\udc00":0}],"name":"a"}})", port_a},
      {R"({"RegisterPort":["a"]})", port_a},
      {R"({"Register\u0050ort":{"name":"a"}})", port_a},
      {R"({"RegisterPort":{"n\u0061me":"a"}})", port_a},
      {"{\"RegisterPort\":{\"name\":\"a\"}}\n", port_a},
      {"{\"RegisterPort\":{\"name\":\"a\"}}\r\n", port_a},
      {" \t{ \"RegisterPort\" : { \"name\" : \"a\" } } \r\n", port_a},
      {"{\"RegisterPort\":\n[\n\"a\"\n]\n}", port_a},
      {R"({"Request":{"payload":null,"request_id":0,"port":"p","from_client":1}})",
       {wisp::Request{1, "p", 0, nullptr}}},
      {R"({"Request":[1,"p",-2147483648,{"k":[]}]})", {wisp::Request{1, "p", -2147483648, json::Object{{"k", json::Array{}}}}}},
      {R"({"Request":{"from_client":0,"port":"p","request_id":2147483647,"payload":"x"}})",
       {wisp::Request{0, "p", 2147483647, "x"}}},
      {R"({"Response":{"to_client":3,"port":"","request_id":4,"result":{}}})", {wisp::Response{3, "", 4, json::Object{}}}},
      {R"({"ResponseError":[3,"p",4,"boom \ud83d\ude00 \u00e9\/"]})",
       {wisp::ResponseError{3, "p", 4, "boom \xF0\x9F\x98\x80 \xC3\xA9/"}}},
      {"{\"ResponseError\":[3,\"p\",4,\"nul \\u0000 inside\"]}", {wisp::ResponseError{3, "p", 4, std::string("nul \0 inside", 12)}}},
  };
  for (const auto& c : cases) EXPECT_EQ(parsed(c.line), c.expected) << c.line;
}

TEST(MessageRead, RefusedForms) {
  struct Case {
    std::string line;
    ErrorKind kind;
  };
  // The outer value must be an object with exactly one member, else NotAMessage; variant names
  // match case-sensitively; a short array form is InvalidLength but a long one is
  // TrailingCharacters; a repeated field is DuplicateField even when written with an escape;
  // malformed text anywhere, skipped members included, is Syntax; a second message on the same
  // line is TrailingCharacters.
  const std::vector<Case> cases = {
      {"", ErrorKind::Syntax},
      {" \r\n\t", ErrorKind::Syntax},
      {R"("RegisterPort")", ErrorKind::NotAMessage},
      {R"(["RegisterPort",{"name":"a"}])", ErrorKind::NotAMessage},
      {"null", ErrorKind::NotAMessage},
      {"{}", ErrorKind::NotAMessage},
      {R"({"RegisterPort":{"name":"a"},"Request":{}})", ErrorKind::NotAMessage},
      {R"({"registerport":{"name":"a"}})", ErrorKind::UnknownVariant},
      {R"({"Nope":{}})", ErrorKind::UnknownVariant},
      {R"({"RegisterPort":{}})", ErrorKind::MissingField},
      {R"({"Request":{"from_client":1,"port":"p","request_id":2}})", ErrorKind::MissingField},
      {R"({"RegisterPort":[]})", ErrorKind::InvalidLength},
      {R"({"Request":[1,"p",2]})", ErrorKind::InvalidLength},
      {R"({"RegisterPort":["a","b"]})", ErrorKind::TrailingCharacters},
      {R"({"RegisterPort":["a",]})", ErrorKind::Syntax},
      {R"({"RegisterPort":{"name":"a","name":"b"}})", ErrorKind::DuplicateField},
      {R"({"RegisterPort":{"name":"a","na\u006de":"b"}})", ErrorKind::DuplicateField},
      {R"({"RegisterPort":{"name":"a",}})", ErrorKind::Syntax},
      {R"({"RegisterPort":"a"})", ErrorKind::InvalidType},
      {R"({"RegisterPort":null})", ErrorKind::InvalidType},
      {R"({"RegisterPort":{"name":null}})", ErrorKind::InvalidType},
      {R"({"RegisterPort":{"name":1}})", ErrorKind::InvalidType},
      {R"({"RegisterPort":{"name":"a","x":[1,}})", ErrorKind::Syntax},
      {R"({"RegisterPort":{"name":"a","x":"\u12"}})", ErrorKind::Syntax},
      {"{\"RegisterPort\":{\"name\":\"a\",\"x\":\"\x01\"}}", ErrorKind::Syntax},
      {R"({"RegisterPort":{"name":"a\ud800"}})", ErrorKind::Syntax},
      {R"({"Response":{"to_client":1,"port":"p","request_id":2,"result":["\udfff"]}})", ErrorKind::Syntax},
      {R"({"RegisterPort":{"name":"a"}}{"RegisterPort":{"name":"a"}})", ErrorKind::TrailingCharacters},
      {"{\"RegisterPort\":{\"name\":\"a\"}}\n{\"RegisterPort\":{\"name\":\"a\"}}\n", ErrorKind::TrailingCharacters},
      {R"({"RegisterPort":{"name":"a"}} x)", ErrorKind::TrailingCharacters},
      {R"({"RegisterPort":{"name":"a"})", ErrorKind::Syntax},
      {R"({"RegisterPort":{"name":"a")", ErrorKind::Syntax},
      {R"({"RegisterPort":{"name":"a)", ErrorKind::Syntax},
      {R"({"RegisterPort" {"name":"a"}})", ErrorKind::Syntax},
      {R"({"RegisterPort":{"name" "a"}})", ErrorKind::Syntax},
      {R"({"RegisterPort":{"name":"a" "x":1}})", ErrorKind::Syntax},
      {R"({RegisterPort:{"name":"a"}})", ErrorKind::Syntax},
      {"\xEF\xBB\xBF{\"RegisterPort\":{\"name\":\"a\"}}", ErrorKind::Syntax},
      {"{\"RegisterPort\":{\"name\":\"a\tb\"}}", ErrorKind::Syntax},
      {"{\"RegisterPort\":{\"name\":\"\xC3\"}}", ErrorKind::Syntax},
      {"\f{\"RegisterPort\":{\"name\":\"a\"}}", ErrorKind::Syntax},
      {R"({"Request":{"from_client":1,"port":"p","request_id":2,"payload":nul}})", ErrorKind::Syntax},
      {R"({"Request":{"from_client":1,"port":"p","request_id":2,"payload":01}})", ErrorKind::Syntax},
      {R"({"Request":{"from_client":1,"port":"p","request_id":2,"payload":1e400}})", ErrorKind::Syntax},
      {R"({"Request":{"from_client":1,"port":"p","request_id":2,"payload":{"a":"\udc00"}}})", ErrorKind::Syntax},
  };
  for (const auto& c : cases) {
    auto result = Message::from_json(c.line);
    ASSERT_FALSE(result.ok()) << c.line;
    EXPECT_EQ(result.error().kind, c.kind) << c.line << ": " << result.error().text();
  }
}

TEST(MessageRead, SignedThirtyTwoBitFields) {
  struct Case {
    std::string number;
    bool accepted;
    ErrorKind kind;
  };
  // Ids must be integers in the signed 32-bit range: integers outside it are InvalidValue, while
  // -0, fractions and exponents read as doubles and are InvalidType, like strings, booleans, null
  // and containers. Example: 2147483648 is one above the int32 maximum and is refused.
  const std::vector<Case> cases = {
      {"-2147483648", true, {}},
      {"0", true, {}},
      {"2147483647", true, {}},
      {"2147483648", false, ErrorKind::InvalidValue},
      {"-2147483649", false, ErrorKind::InvalidValue},
      {"18446744073709551616", false, ErrorKind::InvalidValue},
      {"1.0", false, ErrorKind::InvalidType},
      {"1e3", false, ErrorKind::InvalidType},
      {"-0", false, ErrorKind::InvalidType},
      {"\"1\"", false, ErrorKind::InvalidType},
      {"true", false, ErrorKind::InvalidType},
      {"null", false, ErrorKind::InvalidType},
      {"[1]", false, ErrorKind::InvalidType},
      {"{}", false, ErrorKind::InvalidType},
      {"+1", false, ErrorKind::Syntax},
      {"-", false, ErrorKind::Syntax},
      {"1.", false, ErrorKind::Syntax},
  };
  for (const auto& c : cases) {
    std::string line = R"({"ResponseError":{"to_client":1,"port":"p","request_id":)" + c.number + R"(,"message":""}})";
    auto result = Message::from_json(line);
    ASSERT_EQ(result.ok(), c.accepted) << line;
    if (c.accepted) {
      // Every accepted number fits in 32 bits, so stoll gives the expected id directly.
      EXPECT_EQ(std::get<wisp::ResponseError>(result->variant).request_id, std::stoll(c.number));
    } else {
      EXPECT_EQ(result.error().kind, c.kind) << line << ": " << result.error().text();
    }
  }
}

std::string nested_arrays(int levels) { return std::string(levels, '[') + std::string(levels, ']'); }

std::string request_with_payload(const std::string& payload) {
  return R"({"Request":{"from_client":1,"port":"p","request_id":2,"payload":)" + payload + "}}";
}

TEST(MessageRead, NestingLimitCountsTheMessageLevels) {
  // The payload sits under two message levels, the outer object and the variant object, so 125
  // arrays there make 127 levels in all, the same limit as plain JSON; 126 arrays exceed it.
  EXPECT_TRUE(Message::from_json(request_with_payload(nested_arrays(125))).ok());
  auto too_deep = Message::from_json(request_with_payload(nested_arrays(126)));
  ASSERT_FALSE(too_deep.ok());
  EXPECT_EQ(too_deep.error().kind, ErrorKind::DepthLimit);
  // Objects count the same way, and the array form of the fields too.
  std::string objects;
  // 124 nested objects plus the innermost {} give 125 levels as the fourth array element, 127 with
  // the outer object and the array form; one more array around them makes 128 and reaches the
  // limit.
  for (int i = 0; i < 124; ++i) objects += R"({"a":)";
  objects += "{}" + std::string(124, '}');
  EXPECT_TRUE(Message::from_json(R"({"Response":[1,"p",2,)" + objects + "]}").ok());
  EXPECT_EQ(Message::from_json(R"({"Response":[1,"p",2,[)" + objects + "]]}").error().kind, ErrorKind::DepthLimit);
}

TEST(MessageRead, SkippedMembersAreNotLimitedAtAnyDepth) {
  for (int levels : {200, 100000}) {
    std::string deep;
    // Even steps open an object under key k and odd steps an array; the closing loop runs
    // backwards, so every closer matches its opener.
    for (int i = 0; i < levels; ++i) deep += i % 2 ? "[" : R"({"k":)";
    for (int i = levels - 1; i >= 0; --i) deep += i % 2 ? "]" : "}";
    // Both depths read fine, so the nesting limit applies only to members that are read into the
    // message.
    EXPECT_EQ(parsed(R"({"RegisterPort":{"extra":)" + deep + R"(,"name":"a"}})"), Message{wisp::RegisterPort{"a"}});
    // Still well-formed JSON: one bracket short is refused.
    EXPECT_FALSE(Message::from_json(R"({"RegisterPort":{"extra":)" + deep.substr(1) + R"(,"name":"a"}})").ok());
  }
}

TEST(MessageRead, RewritingNormalisesThePayload) {
  struct Case {
    std::string payload;
    std::string written;
  };
  // The payload is held as a Value, so rewriting sorts keys by bytes, keeps the last repeated key,
  // drops whitespace and writes numbers and escapes in the writer's forms. Example: 1e2 comes back
  // as 100.0 and 0.5E-7 as 5e-8.
  const std::vector<Case> cases = {
      {R"({"b":1,"a":2,"a":3})", R"({"a":3,"b":1})"},
      {R"( { "z" : [ 1e2 , -0 , 0.5E-7 , 1E16 , "\u00e9\/\u001F" ] , "B" : { } } )",
       "{\"B\":{},\"z\":[100.0,-0.0,5e-8,1e16,\"\xC3\xA9/\\u001f\"]}"},
      {R"({"\u00e9":1,"z":2,"a":3})", "{\"a\":3,\"z\":2,\"\xC3\xA9\":1}"},
  };
  for (const auto& c : cases) {
    Message m = parsed(request_with_payload(c.payload));
    EXPECT_EQ(m.to_json(), request_with_payload(c.written));
  }
}

TEST(MessageRead, ErrorsCarryLineAndColumn) {
  auto result = Message::from_json("{\n  \"Nope\": {}}");
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().kind, ErrorKind::UnknownVariant);
  EXPECT_EQ(result.error().line, 2u);
  EXPECT_EQ(result.error().column, 3u);
  EXPECT_NE(result.error().text().find("line 2 column 3"), std::string::npos);

  // Column 29 is the opening quote of the second name key: the text before it takes 28 bytes.
  auto duplicate = Message::from_json(R"({"RegisterPort":{"name":"a","name":"b"}})");
  ASSERT_FALSE(duplicate.ok());
  EXPECT_EQ(duplicate.error().line, 1u);
  EXPECT_EQ(duplicate.error().column, 29u);
}

}  // namespace
