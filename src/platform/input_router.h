// Input from the backend to the display tree: taps, touches that become drags of a scroll view
// past a 10-point slop, wheel scrolling and keys. Input is queued by the backend and delivered
// at the start of the next frame; while an alert is open it reaches nothing but the alert. Web
// pages lie over the scenes: a touch that starts on a shown page, or a wheel over one, is the
// page's. While the screens change (a slide runs or a move is under way) taps, drags, wheels and
// keys reach no screen: they are dropped, and a touch under way ends nowhere (no tap on its
// release); pages keep their own touches and wheels.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/display.h"
#include "platform/logged_services.h"
#include "platform/scroll_view.h"
#include "platform/services.h"
#include "platform/types.h"

namespace korva {

enum class KeyPhase { Down, Up };
struct KeyEvent {
  std::string keyName;
  KeyPhase phase = KeyPhase::Down;
};
using KeyListener = std::function<bool(const KeyEvent&)>;

class InputRouter {
 public:
  // `stage` is the root that hit tests walk; `modal` tells whether an alert is open; `pages`
  // gives the web views (none when it gives null).
  InputRouter(std::shared_ptr<Group> stage, std::function<bool()> modal, CallLogger log,
              std::function<WebViewFactory*()> pages = {});

  void queueTap(double x, double y);
  void queueTouch(TouchPhase phase, double x, double y);
  // dy > 0 shows what is above, dx > 0 what is to the left (pages only).
  void queueWheel(double x, double y, double dy, double dx = 0);
  void queueKey(const std::string& name, KeyPhase phase);
  int addKeyListener(KeyListener listener);
  void removeKeyListener(int id);
  // What the router needs to know of the screens: whether they are changing (see above), and
  // how many moves have started so far (a touch that saw a move start ends nowhere).
  struct ScreenState {
    bool changing = false;
    std::uint64_t moves = 0;
  };
  // Unset, the screens never change.
  void watchScreens(std::function<ScreenState()> state) { screens_ = std::move(state); }

  // Front-to-back hit test at a screen point: the objects that would receive a tap, in order.
  std::vector<std::shared_ptr<DisplayObject>> hitTest(double x, double y) const;
  // Delivers a tap now (the walk stops at the first listener that returns true).
  bool dispatchTap(double x, double y);

  // Delivers the queued input (the first step of a frame).
  void deliver(Ticks now);

 private:
  struct InputEvent {
    enum class Kind { Tap, Touch, Wheel, Key } kind;
    TouchPhase phase = TouchPhase::Began;
    double x = 0, y = 0, dy = 0, dx = 0;
    std::string key;
    KeyPhase keyPhase = KeyPhase::Down;
  };
  // The object that took the touch, or the scroll view being dragged.
  struct Touch {
    bool active = false;
    double xStart = 0, yStart = 0;
    std::weak_ptr<DisplayObject> focus;
    std::weak_ptr<ScrollView> scroll;
    bool scrolling = false;
    std::uint64_t moves = 0;  // the moves started when it began
  };

  std::shared_ptr<Group> stage_;
  std::function<bool()> modal_;
  CallLogger log_;
  std::function<WebViewFactory*()> pages_;
  std::function<ScreenState()> screens_;
  bool pageTouch_ = false;             // the touch under way belongs to a web page
  std::set<std::string> keysDown_;     // keys whose press the listeners heard, until released
  std::set<std::string> keysDropped_;  // keys whose press was dropped, until released
  bool voidTouch_ = false;  // the touch under way was ended by a screen change: it goes nowhere
  std::deque<InputEvent> queue_;
  std::vector<std::pair<int, KeyListener>> keyListeners_;
  int nextKeyListener_ = 1;
  Touch touch_;
  Ticks now_ = 0;

  void deliverOne(const InputEvent& e);
  void deliverWhileChanging(const InputEvent& e);
  void deliverKey(const InputEvent& e);
  void dropKey(const InputEvent& e);
  void endTouchNowhere();
  void logDropped(const InputEvent& e);
  void routeTouch(const InputEvent& e);
  bool routeTouchToPage(const InputEvent& e);
  void handleTouch(const InputEvent& e);
  std::vector<std::shared_ptr<DisplayObject>> candidates(double x, double y, bool forTouch) const;
};

}  // namespace korva
