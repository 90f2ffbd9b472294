// The differences between the list screens, in one place: title, endpoint, expected document,
// builder, scroll height, background, removal list and status bar.
#include <stdexcept>

#include "app/service.h"
#include "kit/lists/leaders.h"
#include "kit/lists/playlist.h"
#include "kit/lists/standing.h"
#include "kit/lists/teams.h"
#include "kit/lists/tickets.h"
#include "kit/lists/torneos.h"
#include "screens/template_screen.h"

namespace korva::screens {

namespace {

// A document that is itself the list.
const Json* wholeList(const Json& doc) {
  return doc.is_array() ? &doc : nullptr;
}

// The standings document: an object whose `standing` is the list.
const Json* standingList(const Json& doc) {
  if (!doc.is_object()) return nullptr;
  auto it = doc.find("standing");
  return it != doc.end() && it->is_array() ? &*it : nullptr;
}

}  // namespace

const std::vector<ScreenRow>& screenTable() {
  static const std::vector<ScreenRow> table{
      {.name = scene::Standing,
       .title = "POSICIONES",
       .address = service::standingUrl,
       .rows = standingList,
       .build = win::standing,
       .removes = {scene::Team},
       .showsStatusBar = true},
      {.name = scene::Leaders,
       .title = "LIDERES",
       .address = service::leadersUrl,
       .rows = wholeList,
       .build = win::leaders},
      {.name = scene::TeamsV2,
       .title = "EQUIPOS",
       .address = service::teamsUrl,
       .rows = wholeList,
       .build = win::teamsV2,
       .scrollExtra = 32,
       .darkBackground = true,
       .removes = {scene::Team},
       .showsStatusBar = true},
      {.name = scene::Ticket,
       .title = "TICKETS",
       .address = service::ticketsUrl,
       .rows = wholeList,
       .build = win::tickets,
       .scrollExtra = 32,
       .darkBackground = true,
       .removes = {scene::Team},
       .showsStatusBar = true},
      // The playlist screen turns the service's listing into row records before the check.
      {.name = scene::Playlist,
       .title = "VIDEOS",
       .address = service::playlistUrl,
       .rows = wholeList,
       .build = win::playlist,
       .scrollExtra = 32,
       .darkBackground = true,
       .removes = {scene::Team},
       .showsStatusBar = true},
      {.name = scene::Live,
       .title = "LIVE",
       .address = service::liveUrl,
       .rows = wholeList,
       .build = win::torneos,
       .scrollExtra = 32,
       .darkBackground = true,
       .removes = {scene::Team},
       .showsStatusBar = true},
  };
  return table;
}

const ScreenRow& screenRow(SceneName name) {
  for (const auto& row : screenTable())
    if (row.name == name.value) return row;
  throw std::out_of_range(std::string("no screen row named ") + name.value);
}

}  // namespace korva::screens
