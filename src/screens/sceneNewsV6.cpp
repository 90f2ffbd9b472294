#include "screens/sceneNewsV6.h"

#include <utility>

#include "app/app.h"
#include "app/fa.h"
#include "app/globals.h"
#include "app/service.h"
#include "kit/common/destroy.h"
#include "kit/common/fdialog.h"
#include "kit/common/style.h"
#include "kit/common/values.h"
#include "kit/news/news.h"
#include "platform/sliced_work.h"
#include "screens/template_screen.h"

namespace korva::screens {

namespace {

constexpr double kPanelIn = 300, kPanelOut = 250;  // ms
constexpr double kListDimmed = 0.2;
constexpr double kCategoryDelay = 100;  // ms from the emptied list to the request
constexpr double kListFadeIn = 1000;
constexpr double kBackMs = 300;

std::string openingTitle() {
  const Globals& g = globals();
  if (!g.IOCfilter.empty()) return g.IOCname;
  return g.lang == "es" ? "NOTICIAS" : "NEWS";
}

std::string emptyMessage() {
  return globals().lang == "es" ? "NO HAY NOTICIAS DISPONIBLES" : "NO NEWS AVAILABLE";
}

// The news of an answer: its `news` list, or none when it has no list there.
const Json& newsOf(const Json& doc) {
  static const Json kNone = Json::array();
  const Json& news = win::member(doc, "news");
  return news.is_array() ? news : kNone;
}

}  // namespace

sceneNewsV6::sceneNewsV6() : opener_(arrive({.stage = std::nullopt, .statusBar = true})) {}

sceneNewsV6::~sceneNewsV6() = default;

void sceneNewsV6::create() {
  chrome_ = buildChrome(*this, {.title = openingTitle(),
                                .onBack = [this](TapEvent&) { return back(); },
                                .scrollBackground = Paint(kScrollGrey)});
  chrome_.scroll->name = "newsList";
  buildPanel();
  buildCategoryButton();
  const Globals& g = globals();
  fetch_.showIn(chrome_);
  fetch_.spreadOverFrames();
  fetch_.start(service::newsUrl(g.IOCfilter, g.lang, g.url), objectWithRecords("news"),
               [this](Json doc) { onFirstAnswer(std::move(doc)); });
}

// The panel of categories: a scroll view like the list, 2 higher, waiting beyond the right
// edge; it takes every tap that falls on it.
void sceneNewsV6::buildPanel() {
  const DeviceInfo& d = rt().device();
  double top = 44 + globals().soffset;
  panel_ = makeScrollView({.left = d.contentWidth + 4,
                           .top = top,
                           .width = d.contentWidth,
                           .height = d.contentHeight - top + 2,
                           .scrollWidth = d.contentWidth,
                           .scrollHeight = d.contentHeight + 2,
                           .friction = 0.978,
                           .background = Paint::none()});
  panel_->name = "newsPanel";
  panel_->onTap = app::returnTrue();
  chrome_.root->insert(1, panel_);  // over the list, under the bar
}

void sceneNewsV6::buildCategoryButton() {
  double w = rt().device().contentWidth, mid = 22 + globals().soffset;
  auto button = chrome_.bar->addRect(w - 22, mid, 44, 44);
  button->fill = Color{win::style::kBarGrey};
  button->name = "categories";
  button->onTap = whileShown(*this, [this](TapEvent&) {
    togglePanel();
    return true;
  });
  auto glyph = chrome_.bar->addText({.text = fa::menu,
                                     .x = w - 22,
                                     .y = mid,
                                     .font = fonts::kIcons,
                                     .fontSize = win::style::kMenuGlyphSize,
                                     .align = TextAlign::Center});
  glyph->fill = Color{win::style::kWhite};
}

// --- answers ------------------------------------------------------------------------------------

void sceneNewsV6::showNews(const Json& doc) {
  // The cards are built aside (over frames in a window); those shown stay until then, and
  // pictures that show already stay shown.
  const Json& news = newsOf(doc);
  auto cards = win::newsV6(news, whileShown(*this, [this](TapEvent& e) { return cardTap(e); }));
  double height = globals().lastY;
  measureTexts(*cards);
  SlicedWork::pauseBeforeShowing();
  std::shared_ptr<Group> old = std::exchange(cards_, std::move(cards));
  if (old) old->remove();
  chrome_.scroll->insertContent(cards_);
  chrome_.scroll->scrollTo(0, 0);
  globals().lastY = height;
  chrome_.scroll->setScrollHeight(height);
  if (news.empty()) win::fdialog(*chrome_.root, emptyMessage());
  SlicedWork::pauseAfterShowing();
  releaseInSlices(std::move(old));
}

void sceneNewsV6::onFirstAnswer(Json doc) {
  showNews(doc);
  const Json& cats = win::member(doc, "cats");
  if (cats.is_array()) cats_ = cats;
  // A pull's answer to the first request brings the categories again.
  if (categories_) categories_->remove();
  categories_ = win::newsCat(cats_, Json(),
                             whileShown(*this, [this](TapEvent& e) { return categoryTap(e); }));
  panel_->insertContent(categories_);
  panel_->setScrollHeight(categories_->height());
}

// The list, emptied for a category's request, fades in with its answer (or with the notice of
// its failure); a pull's answer replaces the cards in a list that stays shown.
void sceneNewsV6::onCategoryAnswer(Json doc) {
  showNews(doc);
  fadeInList();
}

void sceneNewsV6::fadeInList() {
  if (chrome_.scroll->alpha >= 1) return;
  Tweens& tweens = rt().tweens();
  tweens.cancelTarget(chrome_.scroll.get());
  chrome_.scroll->alpha = 0;
  tweens.to(chrome_.scroll, {.alpha = 1.0, .time = kListFadeIn});
}

// --- the panel ----------------------------------------------------------------------------------

void sceneNewsV6::togglePanel() {
  if (panelOpen_) return closePanel(nullptr);
  // Nothing to choose from: the first answer brought no categories (or has not come yet).
  if (!cats_.empty()) openPanel();
}

void sceneNewsV6::openPanel() {
  Tweens& tweens = rt().tweens();
  tweens.cancelTarget(panel_.get());
  tweens.cancelTarget(chrome_.scroll.get());
  panel_->alpha = 1;
  tweens.to(panel_, {.x = 0.0, .time = kPanelIn, .easing = Easing::OutQuad});
  chrome_.scroll->alpha = kListDimmed;
  panelOpen_ = true;
}

void sceneNewsV6::closePanel(std::function<void()> then) {
  Tweens& tweens = rt().tweens();
  tweens.cancelTarget(panel_.get());
  tweens.cancelTarget(chrome_.scroll.get());
  std::weak_ptr<bool> life = life_;
  tweens.to(panel_, {.x = rt().device().contentWidth + 4,
                     .time = kPanelOut,
                     .easing = Easing::OutQuad,
                     .onComplete = [life, then = std::move(then)] {
                       if (!life.expired() && then) then();
                     }});
  chrome_.scroll->alpha = 1;
  panelOpen_ = false;
}

// --- taps -----------------------------------------------------------------------------------

bool sceneNewsV6::categoryTap(TapEvent& e) {
  int idx = tapIndex(e);
  const Json& cat = win::at(cats_, idx);
  if (!cat.is_object()) return true;
  // The first category is the whole list, in either language.
  if (Text* t = title()) t->setText(idx == 1 ? "NOTICIAS" : win::text(cat, "nick"));
  std::uint64_t choice = ++choice_;
  chosen_ = idx;
  closePanel(nullptr);
  // Carried out once the panel's slide has had its time, whatever becomes of the slide (the
  // category button may open the panel again meanwhile).
  std::weak_ptr<bool> life = life_;
  rt().timers().after(kPanelOut, whileShown(*this, [this, life, choice] {
                        if (!life.expired() && choice == choice_) ffecha(chosen_);
                      }));
  return true;
}

void sceneNewsV6::ffecha(int idx) {
  win::destroy(cards_.get());
  chosen_ = idx;
  std::uint64_t choice = choice_;
  std::weak_ptr<bool> life = life_;
  rt().timers().after(kCategoryDelay, whileShown(*this, [this, life, choice, idx] {
                        // A later choice has the last word: this one asks nothing more.
                        if (life.expired() || choice != choice_) return;
                        chosen_ = 0;
                        Globals& g = globals();
                        g.filter = win::text(win::at(cats_, idx), "id");
                        rt().tweens().cancelTarget(chrome_.scroll.get());
                        chrome_.scroll->alpha = 0;
                        // A newer request drops the answer of an earlier one still on its way.
                        fetch_.start(
                            service::newsUrl(g.filter, g.lang, g.url), objectWithRecords("news"),
                            [this](Json doc) { onCategoryAnswer(std::move(doc)); },
                            [this](DocumentFetch::Failure) { fadeInList(); });
                      }));
}

bool sceneNewsV6::cardTap(TapEvent& e) {
  // Nor while a chosen category is being carried out: its title already shows over the old cards.
  if (panelOpen_ || chosen_ != 0 || !e.target) return true;
  // The panel waits just beyond the right edge: transparent, it does not sweep across the slide.
  openStory(e.target->fieldText("nr"), e.target->fieldText("url"), panel_.get());
  return true;
}

// --- show and back --------------------------------------------------------------------------

void sceneNewsV6::show(Phase phase) {
  if (phase != Phase::Did) return;
  shown({});
  // A choice whose steps came while another screen showed is carried out now.
  if (chosen_ != 0) ffecha(chosen_);
}

bool sceneNewsV6::back() {
  // The team page, the opener then, runs without the status bar.
  bool teamFilter = !globals().IOCfilter.empty();
  if (teamFilter) rt().setStatusBar(false);
  return goBack(opener_, {.ms = kBackMs, .cancelTweens = !teamFilter});
}

}  // namespace korva::screens
