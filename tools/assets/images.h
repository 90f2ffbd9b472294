// The app's named images (icons, fades, masks, badges, buttons) with their base sizes.
#pragma once

#include <cairo.h>

#include <vector>

namespace korva::assets {

struct NamedImage {
  const char* name;   // file name without ".png"
  int width, height;  // base size in pixels; the @2x variant doubles both
  void (*paint)(cairo_t* cr, double w, double h);
};

const std::vector<NamedImage>& namedImages();

// Painters, in two groups: plain chrome (masks, fades, controls) and marks with lettering.
void paintMask(cairo_t* cr, double w, double h);
void paintFadeLong(cairo_t* cr, double w, double h);
void paintFadeShort(cairo_t* cr, double w, double h);
void paintBall(cairo_t* cr, double w, double h);
void paintSilhouette(cairo_t* cr, double w, double h);
void paintPlay(cairo_t* cr, double w, double h);
void paintShare(cairo_t* cr, double w, double h);
void paintSwitchOn(cairo_t* cr, double w, double h);
void paintSwitchOff(cairo_t* cr, double w, double h);
void paintStarOn(cairo_t* cr, double w, double h);
void paintStarOff(cairo_t* cr, double w, double h);
void paintVoteOn(cairo_t* cr, double w, double h);
void paintVoteOff(cairo_t* cr, double w, double h);
void paintCancel(cairo_t* cr, double w, double h);
void paintArrow(cairo_t* cr, double w, double h);

void paintLeagueLogo(cairo_t* cr, double w, double h);
void paintAppIcon(cairo_t* cr, double w, double h);
void paintMark(cairo_t* cr, double w, double h);
void paintLive(cairo_t* cr, double w, double h);
void paintGear(cairo_t* cr, double w, double h);
void paintBroadcaster(cairo_t* cr, double w, double h);
void paintBroadcasterPlus(cairo_t* cr, double w, double h);
void paintBuy(cairo_t* cr, double w, double h);
void paintHintFavourite(cairo_t* cr, double w, double h);
void paintHintNotify(cairo_t* cr, double w, double h);
void paintTwitter(cairo_t* cr, double w, double h);
void paintFacebook(cairo_t* cr, double w, double h);
void paintInstagram(cairo_t* cr, double w, double h);
void paintYoutube(cairo_t* cr, double w, double h);

}  // namespace korva::assets
