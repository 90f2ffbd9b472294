// Row builders of the table and list screens. Each returns a new group of rows whose tap targets
// carry the fields the screen's click handler reads (`idx` from 1, `tipo`, `nr`, `url`); the
// listener is attached to every tap target. Inputs are read defensively: missing or mistyped
// fields show as empty texts, and elements that are no record draw empty rows.
#pragma once

#include <memory>

#include "platform/display.h"
#include "platform/types.h"

namespace korva::win {

// The standings table from the standings document: group headings, column headers, team rows
// (tipo "S") 64 high, and one advertisement row (tipo "AD", with the `idx` and `nr` of the first
// row of the second group) before the second group's heading when `ads` is 1.
std::shared_ptr<Group> standing(const Json& doc, TapListener listener);
// The leaders list: a block per run of one category `grupo` ("P", "R", "A"), with its heading and
// column labels; rows 64 high carrying `idx`.
std::shared_ptr<Group> leaders(const Json& list, TapListener listener);
// The teams list: rows 74 high with logo, name and arrow, carrying `idx` and `nr`.
std::shared_ptr<Group> teamsV2(const Json& list, TapListener listener);
// The live list: a heading at every change of `ma`, then each item's picture (kind "TOR") over a
// tap area reaching 32 above it, carrying `idx`, `url` and `nr`.
std::shared_ptr<Group> torneos(const Json& items, TapListener listener);
// The video rows from playlist records (`descrip`, `img`, `imgURL`, `ww`, `hh`, `url`): each
// thumbnail (kind "TOR", downloaded from `imgURL`) over a tap area reaching 64 below it, carrying
// `idx` and `url`, the title 5 below the thumbnail; the next row 74 below the thumbnail.
std::shared_ptr<Group> playlist(const Json& records, TapListener listener);
// The ticket offers: rows 74 high with logo and text, carrying `idx`, `nr` and `url`; the arrow
// and the listener only when `url` is not "".
std::shared_ptr<Group> tickets(const Json& offers, TapListener listener);

}  // namespace korva::win
