// Where the widget docks among the taskbar's children.

#include <gtest/gtest.h>

#include "attach/taskbar_children.hpp"

namespace dockling {
namespace {

// Turns a small integer into a distinct fake handle, so cases can tell children apart without real
// windows; handle 1 is the band every case with a place expects.
HWND fake(int n) { return reinterpret_cast<HWND>(static_cast<UINT_PTR>(n)); }

TaskbarChild child(int n, const char* class_name, LONG left, LONG right) {
  // Every child spans the same height, 0 to 40, so only its left and right edges differ from case
  // to case.
  return {fake(n), class_name, RECT{left, 0, right, 40}};
}

struct PlaceCase {
  const char* what;
  std::vector<TaskbarChild> children;
  // The left edge the found place should report, or nullopt when no place should be found at all.
  std::optional<std::int32_t> limit;
};

class DockPlace : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(DockPlace, LimitIsTheNearestChildRightOfTheFirstBand) {
  auto place = find_dock_place(GetParam().children);
  // Presence is checked first and fatally, so the dereference of the expected limit below only
  // runs when both sides have a value.
  ASSERT_EQ(place.has_value(), GetParam().limit.has_value()) << GetParam().what;
  if (!place) return;
  EXPECT_EQ(place->limit, *GetParam().limit) << GetParam().what;
  // Each case that has a place makes its first "ReBarWindow32" child as number 1, so the band is
  // always that child.
  EXPECT_EQ(place->band, fake(1)) << GetParam().what;
}

// A child counts when its left edge is at or past the band's right edge: the notification area at
// 1080 touches the band's right edge of 1080 and limits it, while "X" at 10 lies left of the band.
// Among counted children the smallest left edge wins, whatever the list order, so 1100 beats 1200.
// Only the exact class "d" is skipped. In the signed case the band ends at -100, so "X" at -100
// gives -100.
INSTANTIATE_TEST_SUITE_P(
    Children, DockPlace,
    ::testing::Values(
        PlaceCase{"no band container", {child(2, "TrayNotifyWnd", 1080, 1280)}, std::nullopt},
        PlaceCase{"nothing right of the band", {child(1, "ReBarWindow32", 48, 1080), child(2, "X", 10, 40)},
                  std::nullopt},
        PlaceCase{"the notification area", {child(1, "ReBarWindow32", 48, 1080), child(2, "TrayNotifyWnd", 1080, 1280)},
                  1080},
        PlaceCase{"smallest left edge wins, in any order",
                  {child(3, "B", 1200, 1280), child(1, "ReBarWindow32", 48, 1080), child(2, "A", 1100, 1200)},
                  1100},
        PlaceCase{"\"d\" never limits",
                  {child(1, "ReBarWindow32", 48, 1080), child(2, "d", 1100, 1140), child(3, "X", 1200, 1280)},
                  1200},
        PlaceCase{"only \"d\" right of the band", {child(1, "ReBarWindow32", 48, 1080), child(2, "d", 1100, 1140)},
                  std::nullopt},
        PlaceCase{"\"dd\" limits",
                  {child(1, "ReBarWindow32", 48, 1080), child(2, "dd", 1100, 1140), child(3, "X", 1200, 1280)},
                  1100},
        PlaceCase{"\"D\" limits",
                  {child(1, "ReBarWindow32", 48, 1080), child(2, "D", 1100, 1140), child(3, "X", 1200, 1280)},
                  1100},
        PlaceCase{"a second band is a candidate like any child",
                  {child(1, "ReBarWindow32", 48, 1080), child(2, "ReBarWindow32", 1150, 1200)},
                  1150},
        PlaceCase{"class names compare exactly",
                  {child(1, "ReBarWindow32", 48, 1080), child(2, "rebarwindow32", 1150, 1200)},
                  1150},
        PlaceCase{"left edges compare signed",
                  {child(1, "ReBarWindow32", -500, -100), child(2, "X", -100, 0), child(3, "Y", 50, 90)},
                  -100}));

}  // namespace
}  // namespace dockling
