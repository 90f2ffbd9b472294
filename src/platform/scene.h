// The scene manager: screens by name, their lifecycle (create, show will/did, hide will/did,
// destroy), moves with a slide effect, current and previous names, removal. Moves and removals
// asked for during a frame take effect at the end of that frame. A slide always runs its full
// time: a move asked while one runs waits for its end (the last one asked wins, the others are
// dropped and logged), and so does the removal of a screen in the slide.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/types.h"

namespace korva {

enum class Phase { Will, Did };
const char* phaseName(Phase p);

class Scene {
 public:
  virtual ~Scene() = default;
  Group& view() { return *view_; }
  const std::shared_ptr<Group>& viewGroup() const { return view_; }
  virtual void create() {}
  virtual void show(Phase) {}
  virtual void hide(Phase) {}
  virtual void destroy() {}
  // What the back key path calls.
  virtual void close() {}
  // Tells this loading of the scene from every other (0 until the scene manager loads it).
  std::uint64_t serial() const { return serial_; }

 private:
  friend class SceneManager;
  std::shared_ptr<Group> view_;
  std::uint64_t serial_ = 0;
};

enum class Effect { None, SlideLeft, SlideRight };
const char* effectName(Effect e);

using SceneFactory = std::function<std::unique_ptr<Scene>()>;

class Runtime;

class SceneManager {
 public:
  explicit SceneManager(Runtime& rt);
  ~SceneManager();

  void registerScene(const std::string& name, SceneFactory factory);
  bool isRegistered(const std::string& name) const;

  // Asks for a move; refused (false, logged, nothing changed) when no screen has the name.
  bool moveTo(const std::string& name, Effect effect = Effect::None, double timeMs = 0);
  // Asks for the removal of a loaded scene: destroy runs, its view goes, and the next move
  // to it loads it afresh.
  void remove(const std::string& name);

  std::string current() const { return current_; }
  std::string previous() const { return previous_; }
  Scene* currentScene() const;
  Scene* get(const std::string& name) const;
  bool isLoaded(const std::string& name) const { return loaded_.count(name) > 0; }
  bool isTransitioning() const { return transition_.active; }
  // Whether the screens are changing: a slide runs, or a move was asked and has not ended yet.
  // Input reaches no screen meanwhile.
  bool isChanging() const;
  // Whether the scene loaded as `serial` is the screen on show: the current one, neither asked to
  // leave (a move to another screen waits or is pending) nor to go (a removal is pending).
  bool isOnShow(std::uint64_t serial) const;
  // How many moves have started so far.
  std::uint64_t movesStarted() const { return movesStarted_; }
  // Names of the loaded scenes, front (current) first.
  std::vector<std::string> loadedNames() const;

  // Applies the moves and removals asked for during the frame.
  void endOfFrame();
  // Advances a running slide.
  void step(Ticks now);

  // The group that holds every scene's view.
  Group& layer() { return *layer_; }
  const std::shared_ptr<Group>& layerGroup() const { return layer_; }

 private:
  struct Loaded {
    std::unique_ptr<Scene> scene;
  };
  struct Pending {
    enum class Kind { Goto, Remove } kind;
    std::string name;
    Effect effect = Effect::None;
    double timeMs = 0;
  };
  struct Transition {
    bool active = false;
    std::string from, to;
    Effect effect = Effect::None;
    Ticks start = 0, duration = 0;
  };
  Runtime& rt_;
  std::map<std::string, SceneFactory> factories_;
  std::map<std::string, Loaded> loaded_;
  std::vector<Pending> pending_;
  // Asked while a slide runs: the last move, and the removals of the slide's two screens.
  std::optional<Pending> waitingMove_;
  std::vector<std::string> waitingRemovals_;
  std::uint64_t nextSerial_ = 1;
  std::uint64_t movesStarted_ = 0;
  std::string current_, previous_;
  Transition transition_;
  std::shared_ptr<Group> layer_;

  void startMove(const Pending& p);
  void waitForTheSlide(const Pending& p);
  void finishTransition();
  void afterTheSlide();
  void doRemove(const std::string& name);
};

}  // namespace korva
