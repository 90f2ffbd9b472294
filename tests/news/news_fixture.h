// The news and web page screens on the headless backend: the screen fixture with the news
// documents and story pages answered, and what the tests read of both screens.
#pragma once

#include <string>
#include <vector>

#include "screen_fixture.h"
#include "screens/sceneNewsV6.h"
#include "screens/sceneWeb.h"

namespace korva::testing {

// A news document of `count` cards of ww x hh pictures, with the categories given.
Json newsDocument(int count, double ww = 640, double hh = 360, Json cats = Json::array());
// Three categories whose first `nick` is not "NOTICIAS".
Json fixtureCategories();

class NewsTest : public ScreenTest {
 protected:
  NewsTest();

  screens::sceneNewsV6* news();
  screens::sceneWeb* web();
  // The card tap areas of the news list, in order.
  std::vector<std::shared_ptr<DisplayObject>> cards();
  // The category rows of the panel, in order.
  std::vector<std::shared_ptr<DisplayObject>> categories();
  // Requests whose address contains `part`.
  std::vector<std::string> requestsTo(const std::string& part);
  // The query of the last news request.
  std::string lastNewsQuery();
  // The texts of the toasts on screen.
  std::vector<std::string> toasts();
  // A tap on the category button of the news bar.
  void tapCategories() { h.tap(375 - 22, 42); }
  // The web view's frame box on screen.
  Bounds webFrame();
  // A tap at the centre of the shown page's link whose text is `text`.
  void tapLink(const std::string& text);
  // Moves back from the current screen by its back arrow.
  void tapBack() { h.tap(22, 42); }
};

}  // namespace korva::testing
