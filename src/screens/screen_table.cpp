// The differences between the templated screens, in one place: title, endpoint, expected
// document, builder, scroll height, background, removal list, status bar and back.
#include <stdexcept>

#include "app/service.h"
#include "kit/builders.h"
#include "screens/template_screen.h"

namespace korva::screens {

namespace {

// A document that is itself the list.
const Json* wholeList(const Json& doc) { return doc.is_array() ? &doc : nullptr; }

// The standings document: an object whose `standing` is the list.
const Json* standingList(const Json& doc) {
  if (!doc.is_object()) return nullptr;
  auto it = doc.find("standing");
  return it != doc.end() && it->is_array() ? &*it : nullptr;
}

const std::vector<std::string> kRemovesTeam{"scene_Team"};

}  // namespace

const std::vector<ScreenRow>& screenTable() {
  static const std::vector<ScreenRow> table{
      {"scene_Standing", "POSICIONES", service::standingUrl, standingList, win::standing,
       ScrollRule::RowsPlus108, false, kRemovesTeam, true, true},
      {"scene_Leaders", "LIDERES", service::leadersUrl, wholeList, win::leaders,
       ScrollRule::RowsPlus108, false, {}, false, true},
      {"scene_TeamsV2", "EQUIPOS", service::teamsUrl, wholeList, win::teamsV2,
       ScrollRule::RowsPlus32, true, kRemovesTeam, true, true},
      {"scene_Ticket", "TICKETS", service::ticketsUrl, wholeList, win::tickets,
       ScrollRule::RowsPlus32, true, kRemovesTeam, true, true},
      // The playlist screen turns the service's listing into row records before the check.
      {"scene_Playlist", "VIDEOS", service::playlistUrl, wholeList, win::playlist,
       ScrollRule::RowsPlus32, true, kRemovesTeam, true, true},
      {"scene_Live", "LIVE", service::liveUrl, wholeList, win::torneos,
       ScrollRule::RowsPlus32, true, kRemovesTeam, true, true},
  };
  return table;
}

const ScreenRow& screenRow(const std::string& name) {
  for (const auto& row : screenTable())
    if (row.name == name) return row;
  throw std::out_of_range("no screen row named " + name);
}

}  // namespace korva::screens
