// Names shortened as sports apps shorten them when a column is too narrow: a person's first
// names to initials, then the last name alone, and only then an ellipsis; a team's name to its
// code.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/common/style.h"
#include "platform/display.h"

namespace korva::win::names {

// The forms of a person's name, longest first: "Jonathan Andrés Montoya", "J. Andrés Montoya",
// "J. A. Montoya", "Montoya" (repeated forms left out; one word gives one form; more than six
// words give the whole text and its last word only). Spaces around and between the words are
// tidied.
std::vector<std::string> personForms(const std::string& name);

// The first of `forms` whose width is at most `width`, as `measure` gives widths; the last form
// when none fits (it is then cut with an ellipsis where it is drawn). "" for no forms.
std::string firstThatFits(const std::vector<std::string>& forms, double width,
                          const std::function<double(const std::string&)>& measure);

// A person's name in one line of at most `width` at its left edge x, vertically centred on y,
// in the first form that fits (the text keeps one line and its ellipsis for a name that fits in
// no form).
std::shared_ptr<Text> person(Group& g, const std::string& name, double x, double y, double width,
                             double size = style::kCellSize,
                             const std::string& font = fonts::kRegular);

// A team's name, or its code when the name is wider than `width`: the name itself when it fits.
std::string team(const std::string& name, const std::string& code, double width, double size,
                 const std::string& font);

}  // namespace korva::win::names
