// The poll controls' taps, as the home click dispatch hands them over: choosing an option keeps
// the choice on the vote button; a vote counts at once in the home document, leaves the marker
// file, covers the form with the results and sends the vote without waiting for an answer.
#include "kit/home/home_poll_vote.h"

#include <cmath>
#include <string>

#include "app/app.h"
#include "app/globals.h"
#include "app/loadsave.h"
#include "app/service.h"
#include "kit/common/values.h"
#include "kit/home/home_poll.h"
#include "kit/home/home_poll_art.h"
#include "kit/home/home_poll_parts.h"
#include "platform/runtime.h"

namespace korva::win {

namespace {

using polls::Control;

int intField(const DisplayObject& obj, const char* key) {
  return toInt(number(obj.fields, key));
}

// A plain option: the button turns opaque, the mark chosen before shows "voteOff.png" again
// and the tapped option's mark "voteOn.png".
void selectPlain(Control& option) {
  auto button = alive(option.btn);
  if (!button) return;
  button->alpha = 1;
  if (auto last = std::dynamic_pointer_cast<Image>(button->fpollLast.lock()))
    last->file = "voteOff.png";
  auto mark = option.check.lock();
  if (auto image = std::dynamic_pointer_cast<Image>(mark)) image->file = "voteOn.png";
  button->fpollLast = mark;
  button->set("fpollIDX", intField(option, "idx"));
}

// A picture option: the "VOTAR" label turns opaque, the box chosen before returns to 90 %
// opacity and the tapped box turns opaque.
void selectPicture(Control& box) {
  auto button = alive(box.btn);
  if (!button) return;
  if (auto label = button->label.lock()) label->alpha = 1;
  if (auto last = button->fpollLast.lock()) last->alpha = 0.9;
  box.alpha = 1;
  button->fpollLast = box.weak();
  button->set("fpollIDX", intField(box, "idx"));
}

// The news item at position `idx` (from 1) of the document, when it is a record.
Json* newsItem(Json& document, int idx) {
  if (!document.is_object()) return nullptr;
  auto news = document.find("news");
  if (news == document.end() || !news->is_array() || idx < 1 ||
      static_cast<std::size_t>(idx) > news->size())
    return nullptr;
  Json& item = (*news)[static_cast<std::size_t>(idx - 1)];
  return item.is_object() ? &item : nullptr;
}

void vote(const Control& button, Json& document, Group& content) {
  int choice = intField(button, "fpollIDX");
  if (choice < 1 || choice > 4) return;
  int idx = intField(button, "idx");
  std::string nr = button.fieldText("nr");
  Json* item = newsItem(document, idx);
  if (item) {
    std::string key = "v" + std::to_string(choice);
    double votes = number(*item, key.c_str()) + 1;
    if (std::floor(votes) == votes && std::fabs(votes) < 1e15)
      (*item)[key] = static_cast<long long>(votes);
    else
      (*item)[key] = votes;
  }
  writeMarker(nr, 1);
  if (item) {
    double top = number(button.fields, "yy"), height = number(button.fields, "hh");
    bool plain = button.fieldText("tipo") == "VOTE";
    auto results = plain ? homePoll2(top, height, *item, app::returnTrue(), idx)
                         : homePollArtChart(top, *item, app::returnTrue(), idx, height, true);
    content.insert(results);
  }
  loadsave::loadJSON(service::voteUrl(nr, std::to_string(choice), globals().mod),
                     [](const HttpResponse&) {});
}

}  // namespace

bool homePollTap(TapEvent& event, Json& document, Group& content) {
  auto control = std::dynamic_pointer_cast<Control>(event.target);
  if (!control) return true;
  std::string tipo = control->fieldText("tipo");
  if (tipo == "P") {
    selectPlain(*control);
  } else if (tipo == "K") {
    selectPicture(*control);
  } else if (tipo == "VOTE" || tipo == "VOTE2") {
    vote(*control, document, content);
  }
  return true;
}

}  // namespace korva::win
