#include "images.h"

namespace korva::assets {

// Base sizes follow the size each image is shown at (one pixel per point), except where the
// name carries a size of its own (krv128, live128, mask256, ...), which is the pixel size.
const std::vector<NamedImage>& namedImages() {
  static const std::vector<NamedImage> table{
      {"krv128", 256, 165, paintLeagueLogo},  // shown 93 x 58 in the home bar
      {"mark128", 128, 128, paintMark},       // the stand-in of a picture still loading
      {"fade1_512", 512, 256, paintFadeLong},
      {"fade2", 256, 128, paintFadeShort},
      {"mask128", 128, 128, paintMask},
      {"mask256", 256, 256, paintMask},
      {"live128", 128, 128, paintLive},
      {"play", 64, 64, paintPlay},
      {"share", 22, 24, paintShare},
      {"on", 42, 26, paintSwitchOn},
      {"off", 42, 26, paintSwitchOff},
      {"starOn2", 32, 32, paintStarOn},
      {"starOff2", 32, 32, paintStarOff},
      {"voteOn", 20, 20, paintVoteOn},
      {"voteOff", 20, 20, paintVoteOff},
      {"hfav2", 151, 22, paintHintFavourite},
      {"hnot2", 151, 22, paintHintNotify},
      {"gear128c", 128, 128, paintGear},
      {"ball", 128, 128, paintBall},
      {"silhouette128", 128, 128, paintSilhouette},  // a player without a photo
      {"tvone256", 256, 128, paintBroadcaster},
      {"tvone256b", 256, 128, paintBroadcasterPlus},
      {"comprar2", 73, 40, paintBuy},
      {"cancel", 10, 10, paintCancel},
      {"Arrow", 54, 54, paintArrow},
      {"twitter", 34, 34, paintTwitter},
      {"facebook", 34, 34, paintFacebook},
      {"instagram", 34, 34, paintInstagram},
      {"youtube", 34, 34, paintYoutube},
  };
  return table;
}

}  // namespace korva::assets
