// The shared builder module `win` in one include: bars, the toast and small shared pieces,
// remote pictures and the row builders of the list screens. A row builder returns a new group
// of rows whose tap targets carry the fields the screen's tap handler reads (`idx` from 1, `tipo`,
// `nr`, `url`), with the listener on every tap target; it reads its input defensively (missing or
// mistyped fields show as empty texts, elements that are no record draw empty rows).
#pragma once

#include "kit/common/bar.h"
#include "kit/common/bar_share.h"
#include "kit/common/color.h"
#include "kit/common/destroy.h"
#include "kit/common/fdialog.h"
#include "kit/common/home_bar.h"
#include "kit/common/links.h"
#include "kit/common/live.h"
#include "kit/common/values.h"
#include "kit/lists/leaders.h"
#include "kit/lists/playlist.h"
#include "kit/lists/standing.h"
#include "kit/lists/teams.h"
#include "kit/lists/tickets.h"
#include "kit/lists/torneos.h"
#include "kit/pictures/picture.h"
