/*
 * Builds the news documents the tests serve and reads back what the app made of them. The screen
 * getters look the scenes up by name each time, so they follow a screen that is removed and built
 * again. The readers for cards, rows and the web frame go through them and give an empty result
 * while the screen is absent.
 */
#include "news_fixture.h"

namespace korva::testing {

Json newsDocument(int count, double ww, double hh, Json cats) {
  Json news = Json::array();
  for (int i = 1; i <= count; ++i)
    news.push_back({{"nr", std::to_string(200 + i)},
                    {"url", "https://liga.example/noticias/" + std::to_string(200 + i)},
                    {"img", "f_" + std::to_string(i) + ".jpg"},
                    {"ww", ww},
                    {"hh", hh},
                    {"head", "CRÓNICA"},
                    {"title", "Noticia " + std::to_string(i)}});
  Json doc = {{"news", news}};
  // A null `cats` leaves the key out of the document, while an empty array is sent as an empty
  // list.
  if (!cats.is_null()) doc["cats"] = std::move(cats);
  return doc;
}

Json fixtureCategories() {
  return Json::array({{{"id", "TODO"}, {"name", "Todo"}, {"nick", "Todo"}},
                      {{"id", "VACIA"}, {"name", "Sin noticias"}, {"nick", "Vacía"}},
                      {{"id", "DOS"}, {"name", "Dos"}, {"nick", "dos en minúsculas"}}});
}

NewsTest::NewsTest() {
  // Googletest builds a new fixture for each test, so tests that change these two globals do not
  // pass their values on.
  globals().margin = 20;
  globals().lang = "es";
}

screens::sceneNewsV6* NewsTest::news() {
  return dynamic_cast<screens::sceneNewsV6*>(h.runtime().scenes().get("sceneNewsV6"));
}

screens::sceneWeb* NewsTest::web() {
  return dynamic_cast<screens::sceneWeb*>(h.runtime().scenes().get("sceneWeb"));
}

std::vector<std::shared_ptr<DisplayObject>> NewsTest::cards() {
  if (!news()) return {};
  return find(news()->list()->content(), [](const DisplayObject& o) { return o.name == "card"; });
}

std::vector<std::shared_ptr<DisplayObject>> NewsTest::categories() {
  if (!news()) return {};
  return find(news()->panel()->content(),
              [](const DisplayObject& o) { return o.name == "category"; });
}

std::vector<std::string> NewsTest::requestsTo(const std::string& part) {
  std::vector<std::string> out;
  for (const auto& r : requests())
    if (r.find(part) != std::string::npos) out.push_back(r);
  return out;
}

std::string NewsTest::lastNewsQuery() {
  auto asked = requestsTo("/app_krv4/newsV6_json.asp");
  if (asked.empty()) return "<none>";
  // Without a '?' find gives npos, and npos + 1 wraps to 0, so the whole address is returned.
  return asked.back().substr(asked.back().find('?') + 1);
}

std::vector<std::string> NewsTest::toasts() {
  std::vector<std::string> out;
  for (const auto& t :
       find(h.runtime().stage(), [](const DisplayObject& o) { return o.name == "toast"; }))
    for (const auto& s : texts(static_cast<const Group&>(*t))) out.push_back(s);
  return out;
}

Bounds NewsTest::webFrame() {
  return web() && web()->webView() ? web()->webView()->frame()->worldBounds() : Bounds{};
}

void NewsTest::tapLink(const std::string& text) {
  // A failed assertion here returns from this helper only; the calling test runs on.
  ASSERT_TRUE(web() && web()->webView());
  for (const auto& l : web()->webView()->links())
    if (l.text == text) {
      h.tap((l.bounds.xMin + l.bounds.xMax) / 2, (l.bounds.yMin + l.bounds.yMax) / 2);
      return;
    }
  FAIL() << "no link \"" << text << "\" shows";
}

}  // namespace korva::testing
