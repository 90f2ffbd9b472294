// The scene manager: screens by name, their lifecycle (create, show will/did, hide will/did,
// destroy), moves with a slide effect, current and previous names, removal. Moves and removals
// asked for during a frame take effect at the end of that frame.
#pragma once

#include <functional>
#include <map>
#include <memory>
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
  // When the scene is removed: hands over the documents it keeps, so that a long one is let go
  // of over the next frames rather than with the scene (none by default).
  virtual Json takeDocuments() { return Json(); }
  // What the back key path calls.
  virtual void close() {}

 private:
  friend class SceneManager;
  std::shared_ptr<Group> view_;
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
  std::string current_, previous_;
  Transition transition_;
  std::shared_ptr<Group> layer_;

  void startMove(const Pending& p);
  void finishTransition();
  void doRemove(const std::string& name);
};

}  // namespace korva
