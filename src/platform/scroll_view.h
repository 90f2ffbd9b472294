// A vertical scroll view: a clipped window onto a content group that scrolls under touch,
// with momentum damped by friction each frame.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/display.h"

namespace korva {

struct ScrollViewOptions {
  double left = 0, top = 0, width = 0, height = 0;
  double scrollWidth = 0, scrollHeight = 2000;
  double friction = 0.972;
  bool horizontalScrollDisabled = true;
  Paint background;  // Paint::none() hides it
};

// A pull at the top, for views that refresh what they show. Dragged down past its top, the
// content follows the finger one for one up to `threshold`, at a third of its speed beyond
// (never more than `threshold` + 50 down); let go, it springs back to the top in 250 ms, and a
// pull that reached the threshold calls `onRelease`. `onMove` hears every change of the
// content's offset below its top, during the drag and the spring back, with the pull's phase.
enum class PullPhase {
  Pulling,     // dragged, not yet as far as the threshold (or let go short of it)
  Ready,       // dragged past the threshold: letting go refreshes
  Refreshing,  // let go past the threshold, springing back
};
struct PullOptions {
  double threshold = 70;
  std::function<void(double offset, PullPhase phase)> onMove;
  std::function<void()> onRelease;
};

class ScrollView : public Group {
 public:
  explicit ScrollView(const ScrollViewOptions& options);

  Group& content() { return *content_; }
  const std::shared_ptr<Group>& contentGroup() const { return content_; }
  void insertContent(std::shared_ptr<DisplayObject> obj) { content_->insert(std::move(obj)); }

  double viewWidth() const { return viewWidth_; }
  double viewHeight() const { return viewHeight_; }
  double width() const override { return viewWidth_; }
  double height() const override { return viewHeight_; }
  Bounds localBox() const override { return {0, 0, viewWidth_, viewHeight_}; }

  double friction = 0.972;
  Property<Paint> background{this, {}};

  // What changed in the content, for a reader that keeps pixels of it (the renderer's tiles):
  // the area each change covered before (in content coordinates) and the object that changed,
  // whose area now the reader looks up itself. Only noted while a reader follows the view.
  struct Damage {
    Bounds before;                              // empty when the object was not drawn before
    std::weak_ptr<const DisplayObject> object;  // none when it was removed
  };
  // Hands `reader` the changes noted since its last call. False when it cannot rely on them:
  // the first call, another reader took changes in between, or too much changed to list;
  // then all of the content counts as changed.
  bool takeDamage(const void* reader, std::vector<Damage>& out);
  // Stops noting changes for `reader` (when it lets go of its pixels).
  void forgetReader(const void* reader);
  bool followed() const { return !readers_.empty(); }
  // Called by the tree: a change below the content that covered `before`.
  void noteDamage(const Bounds& before, const DisplayObject* object);
  double scrollHeight() const { return scrollHeight_; }
  void setScrollHeight(double h);
  // Content offset: 0 at the top, negative when scrolled down.
  double contentY() const { return content_->y; }
  Point contentPosition() const { return {content_->x, content_->y}; }
  // Scrolls so that the content offset becomes y (clamped) over timeMs (0 = at once).
  void scrollTo(double y, double timeMs);
  double minOffset() const;  // lowest allowed offset

  // Touch driving (from the runtime's input handling).
  void dragBegan(double screenY, Ticks now);
  void dragMoved(double screenY, Ticks now);
  void dragEnded(Ticks now);
  void scrollBy(double dy);  // wheel; positive scrolls the content down the page
  // Lets the content be pulled down at its top (see PullOptions); without it the content stops
  // at its top.
  void setPull(PullOptions options);
  // How far the content stands below its top (0 when no pull is under way).
  double pullOffset() const { return std::max(0.0, static_cast<double>(content_->y)); }
  // Momentum and animated scrolls, once a frame.
  void step(Ticks now);

 private:
  std::shared_ptr<Group> content_;
  double viewWidth_, viewHeight_, scrollHeight_;
  bool dragging_ = false;
  double lastY_ = 0, velocity_ = 0;  // points per frame
  Ticks lastTime_ = 0;
  bool animating_ = false;
  double animFrom_ = 0, animTo_ = 0;
  Ticks animStart_ = 0, animDuration_ = 0;
  bool animStarted_ = false;
  std::optional<PullOptions> pull_;
  double pulled_ = 0;      // the finger's distance past the top during a drag
  double toldOffset_ = 0;  // what onMove last heard
  PullPhase phase_ = PullPhase::Pulling, toldPhase_ = PullPhase::Pulling;
  struct Reader {
    const void* id;
    bool overflow = false;
    std::vector<Damage> damage;
  };
  std::vector<Reader> readers_;  // none: nothing is noted
  void clamp();
  // The content offset for a finger `distance` past the top.
  double pullShown(double distance) const;
  void tellPull();
};

std::shared_ptr<ScrollView> makeScrollView(const ScrollViewOptions& options);

}  // namespace korva
