// Without a display: which window a display gets (a phone's opens maximized as its closest
// profile, scaled to fill it; an asked profile or scale wins) and how the contacts of the mouse
// and the fingers make one touch of the platform.
#include <gtest/gtest.h>

#include <vector>

#include "backend/desktop/phone_display.h"
#include "backend/desktop/touch_input.h"
#include "backend/desktop/window_geometry.h"

using namespace korva;
using namespace korva::desktop;

namespace {

TEST(PhoneDisplay, APhoneIsADisplayOfAtMost480LogicalPixelsAcrossHeldEitherWay) {
  EXPECT_TRUE(isPhoneDisplay({360, 720}));
  EXPECT_TRUE(isPhoneDisplay({720, 360}));  // held in landscape
  EXPECT_TRUE(isPhoneDisplay({480, 960}));
  EXPECT_FALSE(isPhoneDisplay({481, 960}));
  EXPECT_FALSE(isPhoneDisplay({720, 1440}));  // 720x1440 at scale 1
  EXPECT_FALSE(isPhoneDisplay({1280, 1024}));
  EXPECT_FALSE(isPhoneDisplay({0, 0}));  // no monitor
}

TEST(PhoneDisplay, TheProfileIsTheClosestInAspectAndWidth) {
  struct Case {
    Size logical;
    const char* profile;
  } cases[] = {
      {{360, 720}, "linux-phone"}, {{720, 360}, "linux-phone"}, {{360, 640}, "android"},
      {{375, 667}, "ios"},         {{375, 812}, "ios-tall"},    {{414, 896}, "ios-tall"},
      {{320, 568}, "android"},     {{432, 864}, "linux-phone"}, {{360, 740}, "linux-phone"},
      {{360, 780}, "ios-tall"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(closestProfile(c.logical), c.profile) << c.logical.width << "x" << c.logical.height;
}

TEST(PhoneDisplay, APhonesWindowIsMaximizedAndFilledUnlessAScaleIsAsked) {
  struct Case {
    const char* device;
    double scale;
    DisplayInfo display;
    WindowPlan plan;
  } cases[] = {
      // A 720x1440 phone at scale 2: its own profile, one point a logical pixel.
      {"", 0, {{360, 720}, {360, 720}, 2}, {"linux-phone", 2, true}},
      // Held in landscape: the portrait phone fills the height, in the middle.
      {"", 0, {{720, 360}, {720, 360}, 2}, {"linux-phone", 1, true}},
      // An asked profile, fitted into the phone's display.
      {"ios", 0, {{360, 720}, {360, 720}, 2}, {"ios", 2 * 360.0 / 375, true}},
      // An asked scale: a window of that size.
      {"", 3, {{360, 720}, {360, 720}, 2}, {"linux-phone", 3, false}},
      // A desktop monitor: the iPhone fitted into the work area.
      {"",
       0,
       {{1280, 1024}, {1280, 1024}, 1},
       {"ios", fitScale({375, 667}, {1280, 1024}, 1), false}},
      {"android", 2, {{2560, 1600}, {2560, 1560}, 1}, {"android", 2, false}},
  };
  for (const auto& c : cases) {
    WindowPlan p = planWindow(c.device, c.scale, c.display);
    SCOPED_TRACE(std::string(c.device) + " on " + std::to_string(c.display.logical.width) + "x" +
                 std::to_string(c.display.logical.height));
    EXPECT_EQ(p.device, c.plan.device);
    EXPECT_DOUBLE_EQ(p.scale, c.plan.scale);
    EXPECT_EQ(p.maximized, c.plan.maximized);
  }
}

TEST(PhoneDisplay, RotatedToLandscapeThePortraitPhoneStandsInTheMiddle) {
  // The phone fills the height of the rotated window; the aspect frame centres it.
  PhoneGeometry g = geometryForArea({360, 720}, {720, 360}, 2, 2);
  EXPECT_DOUBLE_EQ(g.logicalPerPoint(), 0.5);
  EXPECT_DOUBLE_EQ(g.logicalSize().width, 180);
  EXPECT_DOUBLE_EQ(g.logicalSize().height, 360);
  // Back in portrait: the frame at the preferred scale again, pixel for pixel.
  g = geometryForArea({360, 720}, {360, 720}, 2, 2);
  EXPECT_EQ(g.scale, 2);
  EXPECT_EQ(g.pixelWidth(), 720);
}

// A run of contact events and the platform phases it gives ("-" for none).
struct Step {
  ContactId contact;
  ContactEvent event;
  const char* phase;
};

const char* name(std::optional<TouchPhase> p) {
  if (!p) return "-";
  switch (*p) {
    case TouchPhase::Began:
      return "began";
    case TouchPhase::Moved:
      return "moved";
    case TouchPhase::Ended:
      return "ended";
    default:
      return "cancelled";
  }
}

TEST(TouchTracker, TheFirstContactDrivesTheTouchUntilItEnds) {
  constexpr ContactId A = 11, B = 12, P = kPointerContact;
  using E = ContactEvent;
  struct Case {
    const char* what;
    std::vector<Step> steps;
  } cases[] = {
      {"one finger", {{A, E::Down, "began"}, {A, E::Move, "moved"}, {A, E::Up, "ended"}}},
      {"a second finger while the first drags",
       {{A, E::Down, "began"},
        {B, E::Down, "-"},
        {B, E::Move, "-"},
        {A, E::Move, "moved"},
        {B, E::Up, "-"},
        {A, E::Move, "moved"},
        {A, E::Up, "ended"}}},
      {"the first lifts before the second, which never takes over",
       {{A, E::Down, "began"},
        {B, E::Down, "-"},
        {A, E::Up, "ended"},
        {B, E::Move, "-"},
        {B, E::Up, "-"},
        {B, E::Down, "began"}}},
      {"the mouse while a finger is down",
       {{A, E::Down, "began"}, {P, E::Down, "-"}, {P, E::Up, "-"}, {A, E::Up, "ended"}}},
      {"a finger while the mouse drags",
       {{P, E::Down, "began"}, {A, E::Down, "-"}, {P, E::Move, "moved"}, {P, E::Up, "ended"}}},
      {"a touch the shell takes is cancelled",
       {{A, E::Down, "began"}, {A, E::Cancel, "cancelled"}, {A, E::Up, "-"}}},
      {"a driver down again goes on", {{A, E::Down, "began"}, {A, E::Down, "moved"}}},
      {"events of no touch", {{A, E::Move, "-"}, {A, E::Up, "-"}, {A, E::Cancel, "-"}}},
  };
  for (const auto& c : cases) {
    TouchTracker t;
    int i = 0;
    for (const Step& s : c.steps)
      EXPECT_STREQ(name(t.handle(s.contact, s.event)), s.phase) << c.what << ", step " << i++;
    EXPECT_EQ(t.loseAll().has_value(), t.active()) << c.what;
  }
}

TEST(TouchTracker, ATouchLostWithTheFocusIsCancelledOnce) {
  TouchTracker t;
  ASSERT_EQ(t.handle(5, ContactEvent::Down), TouchPhase::Began);
  EXPECT_EQ(t.loseAll(), TouchPhase::Cancelled);
  EXPECT_FALSE(t.loseAll());
  EXPECT_FALSE(t.handle(5, ContactEvent::Move));  // its last moves and its end are no touch
  EXPECT_FALSE(t.handle(5, ContactEvent::Up));
  EXPECT_EQ(t.handle(6, ContactEvent::Down), TouchPhase::Began);
}

}  // namespace
