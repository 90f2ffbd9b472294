// The app's mutable state in one place, created fresh at start-up (and by test fixtures): the
// shared state record, the service addresses, the picture polls' builders and the side menu's
// "EN VIVO" handles. `globals()` stays the accessor of the shared state record.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "app/globals.h"
#include "platform/display.h"

namespace korva {

namespace kept {
class Store;
}

// The poll drawn over a poll card's picture: the voting form or the results, given the
// picture's top edge, the item, the click listener, the item's position and the picture's height.
struct PollBuilders {
  using Builder = std::function<std::shared_ptr<Group>(
      double top, const Json& item, TapListener listener, int idx, double height)>;
  Builder form;   // homePollArt
  Builder chart;  // homePollArtChart, drawn without animation
};

struct AppContext {
  Globals globals;
  // The content service's base and the sister service's ("" = the content service's).
  std::string contentBase, sisterBase;
  // Installed by the home screen; while unset, a poll card shows its picture only.
  PollBuilders polls;
  // The label and the icon of the side menu's "EN VIVO" entry.
  std::weak_ptr<DisplayObject> liveLabel, liveIcon;
  // The last good answers of the documents (kept_answers.h), made at first use.
  std::shared_ptr<kept::Store> kept;
  // Which team logo files the resources hold, by path: looked up once for every builder.
  std::unordered_map<std::string, bool> logos;
};

AppContext& appContext();
// Replaces the context by a fresh one: start-up does it first, test fixtures between tests.
void resetAppContext();

}  // namespace korva
