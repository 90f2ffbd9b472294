// The list screens: a top bar with a back arrow, a vertical scroll view below it, one request to
// the content service and one row builder of `win` that turns the answer into a display group.
// What differs between them is one row of the screen table.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime.h"
#include "platform/scene.h"
#include "platform/scroll_view.h"
#include "screens/screen_parts.h"

namespace korva::screens {

class TemplateScreen;

// One screen's differences from the template.
struct ScreenRow {
  SceneName name;
  std::string title;  // shown upper-cased in the bar
  std::string (*address)();
  // The list whose emptiness decides whether anything is built; null when the document is not
  // the one the screen expects.
  const Json* (*rows)(const Json& document);
  std::shared_ptr<Group> (*build)(const Json& document, TapListener listener);
  double scrollExtra = 44 + 64;    // scroll height = the rows' height + this
  bool darkBackground = false;     // a plain dark fill instead of none behind the rows
  std::vector<SceneName> removes;  // screens removed when shown after them
  bool showsStatusBar = false;     // on show "did", after the removal
  // What a tap on a row does, for a screen that needs no class of its own; none = the row leads
  // nowhere (the tap is taken). A screen class with its own onRowTap ignores it.
  bool (*onTap)(TemplateScreen& screen, TapEvent& event) = nullptr;
};

// The table of every templated screen.
const std::vector<ScreenRow>& screenTable();
// The row of a screen; throws std::out_of_range for a name the table does not hold.
const ScreenRow& screenRow(SceneName name);

// The template as a composition of the screen parts: arrival, chrome, the guarded fetch, the
// show rules and back, configured by the screen's row. A row whose taps are its `onTap` is a
// whole screen: the template is registered for it as it is (`listScreen` of routes.cpp).
class TemplateScreen : public Scene {
 public:
  explicit TemplateScreen(const ScreenRow& row);
  ~TemplateScreen() override;

  // The bar and the scroll view, then the request with the activity indicator on.
  void create() override;
  // "did": the show rules of the row; a request dropped when the screen was left goes out again.
  void show(Phase phase) override;
  // Leaving the screen drops a pending answer and turns the indicator off.
  void hide(Phase phase) override;
  // What the back key path calls: the back arrow's action.
  void close() override { back(); }
  Json takeDocuments() override { return std::move(document_); }

  // Cancels every running tween and slides right in 400 ms to the previous screen; reports the
  // tap as handled.
  bool back();

  const ScreenRow& row() const { return row_; }
  const std::string& previousScreen() const { return previous_; }
  ScrollView* scrollView() const { return chrome_.scroll.get(); }
  // The group the row builder returned; null until a document was built.
  Group* rowsGroup() const { return rows_.get(); }
  // The document the rows were built from (null before).
  const Json& document() const { return document_; }

 protected:
  // The builder's input made from the decoded document (the document itself by default).
  virtual Json input(Json decoded) const { return decoded; }
  // Whether the decoded document is the one the screen expects: it holds the list of rows.
  virtual bool hasRows(const Json& decoded) const;
  // The screen's click handler for every tap target of its rows: the row's `onTap`, if any.
  virtual bool onRowTap(TapEvent& event);

 private:
  const ScreenRow& row_;
  std::string previous_;
  Chrome chrome_;
  DocumentFetch fetch_;
  std::shared_ptr<Group> rows_;
  Json document_;

  void onDocument(Json decoded);
};

// The `idx` of a tap target (0 when it has none).
int tapIndex(const TapEvent& event);

}  // namespace korva::screens
