// The one shared state record of the app: every screen and builder reads and writes it, and it
// is the only channel by which one screen hands its target to the next. Its operations (alerts,
// the online probe, the activity indicator, hex colours) all go through the current runtime.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/types.h"

namespace korva {

// What hexColor and hex give for a malformed colour text: a mid grey, visible on the dark
// bars and on the white pages alike.
inline constexpr Color kFallbackColor{0.5, 0.5, 0.5, 1};

struct Globals {
  // --- device profile (written by start-up) ---
  bool isSimulator = false;
  bool isAndroid = false;
  bool isiOS = false;
  std::string platform = "X";  // "A" on Android, "I" elsewhere, "X" before start-up
  bool isColor = true;
  int bg = 8;               // index into acolor of the bar's divider line
  std::string style = "3";  // bar style
  bool isStatus = true;
  double soffset = 0;   // status bar content height
  double soffset2 = 0;  // soffset / 2

  // --- screens and navigation ---
  bool isReady = false;
  double bheight = 64;
  double wmenu = 0;
  double iBlockAlpha = 0.7;
  std::array<Color, 10> acolor{{
      {31 / 255.0, 37 / 255.0, 42 / 255.0, 1},
      {1, 1, 1, 1},
      {1, 0, 0, 1},
      {0, 1, 0, 1},
      {0.25, 0.25, 0.25, 1},
      {31 / 255.0, 37 / 255.0, 42 / 255.0, 0.99},
      {0.2, 0.2, 0.2, 0.9},
      {203 / 255.0, 20 / 255.0, 22 / 255.0, 1},
      {31 / 255.0, 37 / 255.0, 42 / 255.0, 0.1},
      {0.2, 0.2, 0.2, 0.1},
  }};
  std::string url;    // start-up: the image folder of the league's site
  std::string title;  // none until a move to the web page screen sets it
  std::string surl;
  std::string nr;
  // "Y" when the game whose number `nr` holds was in progress where its box score was opened.
  std::string lv = "N";
  std::string team;
  std::string urlFotos;  // start-up: the content service's base + "/files/fotos/"
  std::string lang = "es";

  // --- run settings from the home document ---
  double margin = 0;
  double gap = 0;
  double ntime = 2000;  // ms
  int ext = 0;
  std::string live = "N";
  std::string hoy = "0";
  std::string pcolor1 = "#cccccc";
  std::string pcolor2 = "#cccccc";
  std::string pcolor3 = "#eeeeee";
  std::string mod = "5";
  int isAlert = 0;
  int animformat = 1;
  std::string version = "V24";

  // --- layout cursors shared by the builders ---
  double yhome = 0;
  double ycal = 0;
  double ycal2 = 0;
  double ybox = 0;
  double iconWidth = 0;
  double ystar = 0;
  int mesidx = 0;
  int mesoffset = 0;
  int idxNext = 0;
  double lastY = 0;  // none until the news builder sets it

  // --- news ---
  std::string filter = "na12345678";
  std::string IOCfilter;
  std::string IOCname;

  // --- notifications and preferences ---
  std::string notif;
  std::string notifHead = "NEWS";
  std::string blognr;
  std::string ioc;
  std::string fav;
  std::string star;
  std::string starNR;
  int starIDX = 0;
  std::weak_ptr<DisplayObject> starOBJ;  // the home screen's favourite button
  std::string token;
  std::string canal = "KRV1";
  std::string action = "add";
  int remoteRegistration = 0;
  // iOS: the topic actions made before the first registration event, in the order made; that
  // event carries them out and empties the list (`action` and `canal` show the last one).
  struct TopicAction {
    std::string action, canal;
  };
  std::vector<TopicAction> pendingTopics;

  // --- gradient paints (no screen uses them) ---
  Paint paintRed = gradient("#ff5c39", "#ff2967", "right");
  Paint paintGreen = gradient("#56ab2f", "#a8e063", "left");
  Paint paintGold = gradient("#F7971E", "#FFD200", "left");
  Paint paintBlue = gradient("#373B44", "#4286F4", "left");
  Paint paintBlack = gradient("#232526", "#414345", "left");
  Paint paintGray = gradient("#bdc3c7", "#2c3e50", "right");
  Paint paintGreen2 = gradient("#414d0b", "#727a17", "left");
  Paint purple = gradient("#ad5389", "#3c1053", "right");
  Paint veryblue = gradient("#0575E6", "#021B79", "right");
  Paint orangefun = gradient("#fc4a1a", "#f7b733", "left");
  Paint pinkflavour = gradient("#800080", "#ffc0cb", "left");
  Paint coal = gradient("#EB5757", "#333333", "left");
  Paint mangopulp = gradient("#F09819", "#EDDE5D", "left");

  // acolor by its index from 1; an index outside 1..10 gives the first colour.
  Color acolorAt(int index) const;

  // --- operations ---
  // Shows (true) or hides (false) the activity indicator for `user` (a screen or a fetch; none
  // for the app at large): it is on while any of its users holds it on.
  void fload(bool on, const void* user = nullptr) const;
  // The connection-error alert, in Spanish when lang is "es", else in English.
  void alert() const;
  // Diagnostic texts that are never shown.
  void alert2(const std::string& message) const;
  void alert2020(const std::string& message) const;  // titled "KORVA"
  void alert3(const std::string& message) const;     // titled "CONNECT"
  // The online probe (a blocking TCP connect). Without a configured content service there is
  // nothing to reach and the result is false.
  bool isOnline() const;
  bool isOnline(std::string& errorText) const;
  // "#RRGGBB" as fractions of 255 (alpha 1). Anything else gives kFallbackColor and notes
  // "The hex value must be passed in the form of #XXXXXX" in the runtime log.
  Color hexColor(const std::string& hex) const;

  // Every field, for dumps.
  Json toJson() const;

 private:
  static Paint gradient(const char* from, const char* to, const char* direction);
};

Globals& globals();

}  // namespace korva
