/*
 * Collects requests by screen name and turns them into lifecycle calls and view positions. moveTo
 * and remove only fill pending_, which endOfFrame drains through startMove and doRemove. startMove
 * loads a scene on first use, switches the current name and starts a transition; step slides the
 * two views and finishTransition sends the "did" phases. Requests that clash with a running slide
 * are set aside and return to pending_ when it ends.
 */
#include "platform/scene.h"

#include <algorithm>
#include <utility>

#include "platform/runtime.h"

namespace korva {

const char* phaseName(Phase p) {
  return p == Phase::Will ? "will" : "did";
}

const char* effectName(Effect e) {
  switch (e) {
    case Effect::None:
      return "none";
    case Effect::SlideLeft:
      return "slideLeft";
    case Effect::SlideRight:
      return "slideRight";
  }
  return "none";
}

SceneManager::SceneManager(Runtime& rt) : rt_(rt), layer_(std::make_shared<Group>()) {
  layer_->name = "scenes";
}

SceneManager::~SceneManager() {
  // Scenes go before the layer that holds their views.
  for (auto& [name, l] : loaded_) l.scene->destroy();
  loaded_.clear();
}

void SceneManager::registerScene(const std::string& name, SceneFactory factory) {
  factories_[name] = std::move(factory);
}

bool SceneManager::isRegistered(const std::string& name) const {
  return factories_.count(name) > 0;
}

bool SceneManager::moveTo(const std::string& name, Effect effect, double timeMs) {
  if (!isRegistered(name)) {
    rt_.log("scene", {{"refused", name}, {"reason", "no screen is registered under this name"}});
    return false;
  }
  pending_.push_back({Pending::Kind::Goto, name, effect, timeMs});
  return true;
}

// Takes any name; doRemove ignores one that is not loaded.
void SceneManager::remove(const std::string& name) {
  pending_.push_back({Pending::Kind::Remove, name});
}

Scene* SceneManager::currentScene() const {
  return get(current_);
}

Scene* SceneManager::get(const std::string& name) const {
  auto it = loaded_.find(name);
  return it == loaded_.end() ? nullptr : it->second.scene.get();
}

bool SceneManager::isChanging() const {
  // Pending removals do not count, only moves.
  return transition_.active || waitingMove_ ||
         std::any_of(pending_.begin(), pending_.end(),
                     [](const Pending& p) { return p.kind == Pending::Kind::Goto; });
}

bool SceneManager::isOnShow(std::uint64_t serial) const {
  Scene* shown = currentScene();
  // The serial tells a reloaded screen from its earlier self: loaded as 3, removed and loaded
  // again as 7, it is no longer on show for a holder of 3.
  if (!shown || serial == 0 || shown->serial_ != serial) return false;
  if (waitingMove_ && waitingMove_->name != current_) return false;
  if (std::find(waitingRemovals_.begin(), waitingRemovals_.end(), current_) !=
      waitingRemovals_.end())
    return false;
  return std::none_of(pending_.begin(), pending_.end(), [&](const Pending& p) {
    // A move to the current screen does not count as leaving, since startMove ignores it.
    return p.kind == Pending::Kind::Goto ? p.name != current_ : p.name == current_;
  });
}

std::vector<std::string> SceneManager::loadedNames() const {
  std::vector<std::string> names;
  if (isLoaded(current_)) names.push_back(current_);
  for (const auto& [name, l] : loaded_)
    if (name != current_) names.push_back(name);
  return names;
}

void SceneManager::endOfFrame() {
  // Handlers run here may ask for more changes; those are applied in this same pass.
  for (int guard = 0; !pending_.empty() && guard < 64; ++guard) {
    // Taken out first, because handlers push onto pending_ while this batch is walked.
    auto batch = std::move(pending_);
    pending_.clear();
    for (const auto& p : batch) {
      if (p.kind == Pending::Kind::Goto)
        startMove(p);
      else
        doRemove(p.name);
    }
  }
}

// A move asked while a slide runs waits for its end; a later one takes its place.
void SceneManager::waitForTheSlide(const Pending& p) {
  if (p.kind == Pending::Kind::Remove) {
    waitingRemovals_.push_back(p.name);
    return;
  }
  if (waitingMove_)
    rt_.log("scene", {{"move", waitingMove_->name},
                      {"dropped",
                       "a later move was asked before the slide to " + transition_.to + " ended"}});
  waitingMove_ = p;
}

void SceneManager::startMove(const Pending& p) {
  if (transition_.active) return waitForTheSlide(p);
  if (p.name == current_ && isLoaded(p.name)) {
    rt_.log("scene", {{"move", p.name}, {"ignored", "already current"}});
    return;
  }
  auto factory = factories_.find(p.name);
  if (factory == factories_.end()) return;
  if (!isLoaded(p.name)) {
    // Loading the module: its constructor may read the current name (still the old one).
    auto scene = factory->second();
    if (!scene) return;
    scene->view_ = std::make_shared<Group>();
    scene->view_->name = p.name;
    // Hidden until the move below shows it, so create() fills a view that is not drawn yet.
    scene->view_->visible = false;
    scene->serial_ = nextSerial_++;
    layer_->insert(scene->view_);
    Scene* raw = scene.get();
    // Stored before create() runs, so the scene can already be found by name from there.
    loaded_[p.name] = {std::move(scene)};
    raw->create();
  }
  Scene* next = get(p.name);
  if (!next) return;
  std::string from = current_;
  ++movesStarted_;
  rt_.log("scene",
          {{"move", p.name}, {"from", from}, {"effect", effectName(p.effect)}, {"time", p.timeMs}});
  // The old scene hears "will" hide while it is still the current one; the new scene hears "will"
  // show after the names have switched.
  if (Scene* old = get(from)) old->hide(Phase::Will);
  layer_->insert(next->view_);  // to the front
  next->view_->visible = true;
  next->view_->x = 0;
  previous_ = from;
  current_ = p.name;
  next->show(Phase::Will);
  // Filled in even without an effect, because finishTransition does nothing unless a transition is
  // active.
  transition_ = {true, from, p.name, p.effect, rt_.now(), msToTicks(p.timeMs)};
  if (p.effect == Effect::None || p.timeMs <= 0) {
    finishTransition();
  } else {
    // Places the new view at its start before anything is drawn; otherwise it would show at x = 0
    // for one frame.
    step(rt_.now());
  }
}

void SceneManager::step(Ticks now) {
  if (!transition_.active) return;
  double f = transition_.duration > 0
                 ? static_cast<double>(now - transition_.start) / transition_.duration
                 : 1.0;
  if (f >= 1) {
    finishTransition();
    return;
  }
  double w = rt_.device().contentWidth;
  double dir = transition_.effect == Effect::SlideLeft ? -1 : 1;
  Scene* to = get(transition_.to);
  Scene* from = get(transition_.from);
  // With a width of 320 and a left slide at f = 0.25, the new view is at 240 and the old one at
  // -80.
  if (to) to->view_->x = -dir * w * (1 - f);
  if (from) from->view_->x = dir * w * f;
}

void SceneManager::finishTransition() {
  if (!transition_.active) return;
  // Cleared before the handlers, so they see no slide running and a nested call returns at once.
  transition_.active = false;
  Scene* to = get(transition_.to);
  Scene* from = get(transition_.from);
  if (to) to->view_->x = 0;
  if (from && from != to) {
    from->view_->x = 0;
    from->view_->visible = false;
    from->hide(Phase::Did);
  }
  if (to) to->show(Phase::Did);
  afterTheSlide();
}

// What waited for the slide goes after what its show "did" asked: the move, then the removals
// (a screen that the next slide moves away from goes once that slide has ended).
void SceneManager::afterTheSlide() {
  // Reached from step(), these are applied by endOfFrame later in the same frame; reached from
  // startMove, by the next round of its loop.
  if (waitingMove_) pending_.push_back(*std::exchange(waitingMove_, std::nullopt));
  for (auto& name : std::exchange(waitingRemovals_, {}))
    pending_.push_back({Pending::Kind::Remove, std::move(name)});
}

void SceneManager::doRemove(const std::string& name) {
  auto it = loaded_.find(name);
  if (it == loaded_.end()) return;
  if (transition_.active && (transition_.from == name || transition_.to == name))
    return waitForTheSlide({Pending::Kind::Remove, name});
  rt_.log("scene", {{"remove", name}});
  // The scene leaves the map before destroy() runs, so get() no longer finds it, but this pointer
  // keeps it alive until its view is off the layer.
  auto scene = std::move(it->second.scene);
  loaded_.erase(it);
  scene->destroy();
  layer_->removeChild(scene->view_.get());
  // No other screen takes its place: currentScene() is null until the next move.
  if (current_ == name) current_.clear();
}

}  // namespace korva
