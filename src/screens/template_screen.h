// The template every screen but the home screen follows: a top bar with a back arrow, a vertical
// scroll view below it, one request to the content service and one row builder of `win` that turns
// the answer into a display group. What differs between screens is one row of the screen table.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/runtime.h"
#include "platform/scene.h"
#include "platform/scroll_view.h"

namespace korva::screens {

// How the scroll height follows the rows' height once they are built.
enum class ScrollRule { RowsPlus108, RowsPlus32 };

// One screen's differences from the template.
struct ScreenRow {
  std::string name;   // the scene name
  std::string title;  // shown upper-cased in the bar
  std::string (*address)();
  // The list whose emptiness decides whether anything is built; null when the document is not
  // the one the screen expects.
  const Json* (*rows)(const Json& document);
  std::shared_ptr<Group> (*build)(const Json& document, TapListener listener);
  ScrollRule scroll = ScrollRule::RowsPlus108;
  bool darkBackground = false;       // a plain dark fill instead of none behind the rows
  std::vector<std::string> removes;  // screens removed when shown after them
  bool showsStatusBar = false;       // on show "did", after the removal
  bool backCancelsTweens = true;
};

// The table of every templated screen.
const std::vector<ScreenRow>& screenTable();
// The row of a screen; throws std::out_of_range for a name the table does not hold.
const ScreenRow& screenRow(const std::string& name);

class TemplateScreen : public Scene {
 public:
  // Loading: the stage turns dark grey, the previous screen is the current one of the scene
  // manager, and `isReady` of globals goes false until this screen has shown.
  explicit TemplateScreen(const ScreenRow& row);
  ~TemplateScreen() override;

  // The bar and the scroll view, then the request with the activity indicator on.
  void create() override;
  // "did": `isReady` true, the screen shown before is removed when it is on the removal list,
  // and the status bar is shown when the row says so.
  void show(Phase phase) override;
  // What the back key path calls: the back arrow's action.
  void close() override { back(); }

  // Cancels every running tween (unless the row says otherwise) and slides right in 400 ms to
  // the previous screen; reports the tap as handled.
  bool back();

  const ScreenRow& row() const { return row_; }
  const std::string& previousScreen() const { return previous_; }
  ScrollView* scrollView() const { return scroll_.get(); }
  // The group the row builder returned; null until a document was built.
  Group* rowsGroup() const { return rows_.get(); }
  // The document the rows were built from (null before).
  const Json& document() const { return document_; }

 protected:
  // The builder's input made from the decoded document (the document itself by default).
  virtual Json input(Json decoded) const { return decoded; }
  // The screen's click handler for every tap target of its rows.
  virtual bool onRowTap(TapEvent& event) = 0;

 private:
  const ScreenRow& row_;
  std::string previous_;
  std::shared_ptr<Group> root_;
  std::shared_ptr<ScrollView> scroll_;
  std::shared_ptr<Group> rows_;
  Json document_;
  std::shared_ptr<bool> life_;  // completions hold a weak handle: gone once the screen is removed

  void fetch();
  void onData(const HttpResponse& event);
};

// The `idx` of a tap target (0 when it has none).
int tapIndex(const TapEvent& event);

}  // namespace korva::screens
