// The bridge to the UI framework's native modules, against the wrapper stand-in.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tamsel/native_module/native_module.hpp"
#include "tamsel/view/view.hpp"
#include "tamsel_stand_in.hpp"

namespace dockling {
namespace {

// Ill-formed UTF-8 becomes U+FFFD (EF BF BD), while valid sequences pass through unchanged.
TEST(BridgeValueToString, ReplacesIllFormedSequences) {
  struct Case {
    const char* bytes;
    const char* text;
  };
  // 0xFF and 0xC0 never appear in well-formed UTF-8, so 0xC0 0xAF gives two replacements, one per
  // byte.
  for (Case c : {Case{"\x41\xFF\x42", "A\xEF\xBF\xBD" "B"},
                 Case{"plain", "plain"},
                 Case{"\xE2\x82\xAC", "\xE2\x82\xAC"},
                 // A truncated three-byte sequence is one maximal subsequence.
                 Case{"\xE2\x82!", "\xEF\xBF\xBD!"},
                 Case{"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
                 Case{"", ""}}) {
    BridgeValue value(tamsel_stand_in_string_value(c.bytes));
    EXPECT_EQ(bridge_value_to_string(value), c.text) << c.bytes;
  }
}

TEST(BridgeValue, DestroysItsHandleOnceAndNoneForZero) {
  std::uint32_t before = tamsel_stand_in_live_values();
  {
    BridgeValue value(tamsel_stand_in_string_value("x"));
    // After the move only moved owns the handle, so the scope adds one live value, not two.
    BridgeValue moved = std::move(value);
    // A null handle is held without counting or destroying anything.
    BridgeValue none(nullptr);
    EXPECT_EQ(tamsel_stand_in_live_values(), before + 1);
  }
  {
    const char* strings[] = {"a", "b"};
    BridgeValueList list(tamsel_stand_in_value_list(strings, 2));
    EXPECT_EQ(bridge_value_to_string(list.get(1)), "b");
    // An index past the end gives an empty value.
    EXPECT_TRUE(list.get(2).empty());
  }
  // Leaving both scopes destroys the string, and the list along with its values.
  EXPECT_EQ(tamsel_stand_in_live_values(), before);
}

TEST(NativeModule, DispatchesOnlyExactNamesAndHandsTheListOver) {
  auto module = NativeModule::create("Probe");
  std::vector<std::string> calls;
  module->add_method("request", [&](BridgeValueList arguments) {
    calls.push_back("first " + bridge_value_to_string(arguments.get(0)));
    return rs_bridge_value_create_double(1);
  });
  // A second method of the same name replaces the first.
  module->add_method("request", [&](BridgeValueList arguments) {
    calls.push_back("second " + bridge_value_to_string(arguments.get(0)));
    return rs_bridge_value_create_double(2);
  });
  // Counted after both methods are added, so only values from the dispatch below change it.
  std::uint32_t before = tamsel_stand_in_live_values();

  const char* strings[] = {"hello"};
  TamselValueListHandle list = tamsel_stand_in_value_list(strings, 1);
  // The call consumes list, and only the replacing method runs.
  TamselValueHandle result = dispatch_method(module.get(), "request", list);
  double number = 0;
  ASSERT_TRUE(tamsel_stand_in_value_double(result, &number));
  EXPECT_EQ(number, 2);
  rs_bridge_value_destroy(result);
  EXPECT_EQ(calls, (std::vector<std::string>{"second hello"}));
  EXPECT_EQ(tamsel_stand_in_live_values(), before) << "the method destroyed the list";

  // Another case, or no method at all: 0, and the list stays untouched.
  TamselValueListHandle kept = tamsel_stand_in_value_list(strings, 1);
  // Names match case-sensitively; a miss returns null and leaves kept alive.
  EXPECT_EQ(dispatch_method(module.get(), "Request", kept), nullptr);
  EXPECT_EQ(dispatch_method(module.get(), "other", kept), nullptr);
  EXPECT_EQ(dispatch_method(nullptr, "request", kept), nullptr);
  // kept is still the one extra live value, and it is freed by hand next.
  EXPECT_EQ(tamsel_stand_in_live_values(), before + 1);
  rs_bridge_value_list_destroy(kept);
  EXPECT_EQ(calls.size(), 1u);
}

TEST(NativeModule, TheUiReachesARegisteredModulesDeclaredMethods) {
  auto module = NativeModule::create("Registered");
  std::string seen;
  module->add_method("request", [&](BridgeValueList arguments) {
    seen = bridge_value_to_string(arguments.get(0));
    return rs_bridge_value_create_double(0);
  });
  // Before registration, the UI cannot reach the module.
  EXPECT_FALSE(tamsel_stand_in_call("Registered", "request", "early")) << "not registered yet";
  rs_bridge_module_register_to_env(module->handle());
  EXPECT_TRUE(tamsel_stand_in_call("Registered", "request", "{\"action\":\"x\"}"));
  EXPECT_EQ(seen, "{\"action\":\"x\"}");
  // A registered module still refuses names that were never added to it.
  EXPECT_FALSE(tamsel_stand_in_call("Registered", "undeclared", "x"));
}

TEST(ViewClient, ItsContextIsItsOwnAddress) {
  ViewClient client;
  EXPECT_EQ(client.record.context, &client);
  // The callbacks are called once with the record's context and once with null; the test only
  // needs both calls to return.
  client.record.callback_1(client.record.context);
  client.record.callback_4(nullptr);
}

}  // namespace
}  // namespace dockling
