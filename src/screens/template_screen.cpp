#include "screens/template_screen.h"

#include <utility>

#include "kit/common/values.h"
#include "platform/json_read.h"
#include "platform/sliced_work.h"

namespace korva::screens {

TemplateScreen::TemplateScreen(const ScreenRow& row) : row_(row), previous_(arrive()) {}

TemplateScreen::~TemplateScreen() = default;

void TemplateScreen::create() {
  chrome_ = buildChrome(
      *this, {.title = row_.title,
              .onBack = [this](TapEvent&) { return back(); },
              .scrollBackground = row_.darkBackground ? Paint(kScrollGrey) : Paint::none()});
  fetch_.showIn(chrome_);
  fetch_.spreadOverFrames();
  // An answer without the screen's list of rows (null, a text, a list of numbers, the list of
  // another type) fails as an unparsable one does: the notice and its button over no rows.
  fetch_.start(
      row_.address(), [this](const Json& doc) { return hasRows(doc); },
      [this](Json doc) { onDocument(std::move(doc)); });
}

void TemplateScreen::onDocument(Json decoded) {
  Json doc = input(std::move(decoded));
  const Json* list = row_.rows(doc);
  // A pull's answer replaces the rows it finds. The old rows, and the document their taps read,
  // stay until the new rows are built: a long list may take several frames to build.
  std::shared_ptr<Group> built;
  if (list && !list->empty()) {
    built = row_.build(doc, whileShown(*this, [this](TapEvent& e) { return onRowTap(e); }));
    measureTexts(*built);
  }
  SlicedWork::pauseBeforeShowing();
  if (rows_) chrome_.scroll->content().removeChild(rows_.get());
  std::shared_ptr<Group> old = std::exchange(rows_, std::move(built));
  Json oldDocument;
  if (rows_) {
    oldDocument = std::exchange(document_, std::move(doc));
    chrome_.scroll->insertContent(rows_);
    chrome_.scroll->setScrollHeight(rows_->height() + row_.scrollExtra);
  }
  // The old rows and their document go over the next frames, once the new rows show.
  SlicedWork::pauseAfterShowing();
  releaseInSlices(std::move(old));
  releaseInSlices(std::move(oldDocument));
}

bool TemplateScreen::onRowTap(TapEvent& event) {
  return row_.onTap ? row_.onTap(*this, event) : true;
}

bool TemplateScreen::hasRows(const Json& decoded) const {
  const Json* list = row_.rows(decoded);
  return list && isRecordList(*list);
}

void TemplateScreen::show(Phase phase) {
  if (phase != Phase::Did) return;
  shown({.removes = row_.removes,
         .statusBar = row_.showsStatusBar ? std::optional<bool>(true) : std::nullopt});
  if (fetch_.interrupted()) fetch_.retry();
}

void TemplateScreen::hide(Phase phase) {
  if (phase == Phase::Will) fetch_.drop();
}

bool TemplateScreen::back() {
  return goBack(previous_);
}

int tapIndex(const TapEvent& event) {
  if (!event.target) return 0;
  return win::integer(event.target->fields, "idx");
}

}  // namespace korva::screens
