// The tickets screen: rows 74 high; the arrow and the tap only for offers with a link.
#include "screen_fixture.h"

namespace korva::testing {
namespace {

TEST_F(ScreenTest, OnlyOffersWithALinkShowTheArrowAndTakeTaps) {
  // The two ways of having no link are both here: the second offer has an empty `url` and the
  // fourth has none at all. The third has a numeric `nr` and a text too long for one line.
  Json offers = {
      {{"ioc", "JAG"},
       {"nr", "1"},
       {"grupo", "B"},
       {"descrip", "Jaguares vs Lobos"},
       {"url", "https://tickets.test/1"}},
      {{"ioc", "ZEB"}, {"nr", "2"}, {"grupo", "A"}, {"descrip", "AGOTADO"}, {"url", ""}},
      {{"ioc", "HAL"},
       {"nr", 3},
       {"grupo", "A"},
       {"descrip",
        "Halcones vs Tiburones, sábado 13:00, Palacio de los Deportes de Montealto, puerta 4, "
        "entradas en taquilla y en línea hasta una hora antes del partido"},
       {"url", "https://tickets.test/3"}},
      {{"ioc", "PIR"}, {"nr", "4"}, {"descrip", "Sin enlace"}},
  };
  h.http().route("/app_krv4/tickets_json.asp", offers.dump());
  open("scene_Ticket");
  ASSERT_NE(rows(), nullptr);
  auto bands = targets(*rows(), "url");
  ASSERT_EQ(bands.size(), 4u);
  for (std::size_t i = 0; i < bands.size(); ++i) {
    EXPECT_EQ(bands[i]->y, 37 + 74 * static_cast<double>(i));
    // Holds for the long description too: the text does not stretch its row.
    EXPECT_EQ(bands[i]->height(), 74);
    // All four rows have a band, but those without a link carry no listener.
    EXPECT_EQ(static_cast<bool>(bands[i]->onTap), i == 0 || i == 2);
  }
  auto arrows = find(*rows(), [](const DisplayObject& o) { return o.name == "arrow"; });
  ASSERT_EQ(arrows.size(), 2u);
  // The second arrow belongs to the third row, whose centre is 37 + 148 = 185.
  EXPECT_EQ(arrows[1]->y, 37 + 74 * 2);
  EXPECT_EQ(scrollHeight(), rows()->height() + 32);

  // Taps each row's centre in turn, at y 101, 175, 249 and 323. Two addresses are expected, in row
  // order, and the app itself stays on this screen.
  for (int i = 0; i < 4; ++i) h.tap(200, 64 + 37 + 74 * i);
  EXPECT_EQ(h.native().opened,
            (std::vector<std::string>{"https://tickets.test/1", "https://tickets.test/3"}));
  EXPECT_EQ(h.runtime().scenes().current(), "scene_Ticket");
}

TEST_F(ScreenTest, TheDemoOffersBuildOneRowEach) {
  h.http().route("/app_krv4/tickets_json.asp", demoDocument("app_krv4/tickets_json.json"));
  open("scene_Ticket");
  ASSERT_NE(rows(), nullptr);
  EXPECT_EQ(targets(*rows(), "url").size(), 8u);
  // One fewer than the rows, because one demo offer has no link.
  EXPECT_EQ(find(*rows(), [](const DisplayObject& o) { return o.name == "arrow"; }).size(), 7u);
}

}  // namespace
}  // namespace korva::testing
