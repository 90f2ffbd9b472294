#include "screens/template_screen.h"

#include <algorithm>

#include "app/fa.h"
#include "app/globals.h"
#include "app/loadsave.h"
#include "kit/bars.h"
#include "kit/values.h"
#include "platform/json_read.h"

namespace korva::screens {

namespace {
constexpr Color kStageGrey{15 / 255.0, 15 / 255.0, 15 / 255.0, 1};
constexpr Color kScrollGrey{30 / 255.0, 30 / 255.0, 30 / 255.0, 1};
}  // namespace

TemplateScreen::TemplateScreen(const ScreenRow& row)
    : row_(row), life_(std::make_shared<bool>(true)) {
  rt().setStageBackground(kStageGrey);
  previous_ = rt().scenes().current();
  globals().isReady = false;
}

TemplateScreen::~TemplateScreen() = default;

void TemplateScreen::create() {
  const Globals& g = globals();
  const DeviceInfo& d = rt().device();
  double top = 44 + g.soffset;
  ScrollViewOptions o;
  o.left = 0;
  o.top = top;
  o.width = d.contentWidth;
  o.height = d.contentHeight - top;
  o.scrollWidth = d.contentWidth;
  o.friction = 0.978;
  o.scrollHeight = 2000;
  o.horizontalScrollDisabled = true;
  o.background = row_.darkBackground ? Paint::solid(kScrollGrey) : Paint::none();
  scroll_ = makeScrollView(o);
  scroll_->name = "scrollView";

  root_ = makeGroup();
  root_->name = "root";
  root_->insert(scroll_);
  root_->insert(win::bar(row_.title, fa::back, [this](TapEvent&) { return back(); }));
  view().insert(root_);
  fetch();
}

void TemplateScreen::fetch() {
  globals().fload(true);
  std::weak_ptr<bool> life = life_;
  loadsave::loadJSON(row_.address(), [this, life](const HttpResponse& event) {
    globals().fload(false);
    if (life.expired()) return;  // the screen was removed before its answer came
    onData(event);
  });
}

void TemplateScreen::onData(const HttpResponse& event) {
  if (event.isError) return;
  Json decoded = responseJson(event);
  if (decoded.is_discarded()) return;
  Json doc = input(std::move(decoded));
  const Json* list = row_.rows(doc);
  if (!list || list->empty()) return;
  document_ = std::move(doc);
  rows_ = row_.build(document_, [this](TapEvent& e) { return onRowTap(e); });
  scroll_->insertContent(rows_);
  double extra = row_.scroll == ScrollRule::RowsPlus108 ? 44 + 64 : 32;
  scroll_->setScrollHeight(rows_->height() + extra);
}

void TemplateScreen::show(Phase phase) {
  if (phase != Phase::Did) return;
  globals().isReady = true;
  SceneManager& scenes = rt().scenes();
  std::string before = scenes.previous();
  if (std::find(row_.removes.begin(), row_.removes.end(), before) != row_.removes.end())
    scenes.remove(before);
  if (row_.showsStatusBar) rt().setStatusBar(true, "light");
}

bool TemplateScreen::back() {
  if (row_.backCancelsTweens) rt().tweens().cancelAll();
  rt().scenes().moveTo(previous_, Effect::SlideRight, 400);
  return true;
}

int tapIndex(const TapEvent& event) {
  if (!event.target) return 0;
  return static_cast<int>(win::number(event.target->fields, "idx"));
}

}  // namespace korva::screens
