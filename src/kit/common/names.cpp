#include "kit/common/names.h"

#include <sstream>

#include "platform/services.h"

namespace korva::win::names {

namespace {

// The first character of a word (a whole UTF-8 sequence) and a full stop.
std::string initial(const std::string& word) {
  std::size_t n = 1;
  while (n < word.size() && (static_cast<unsigned char>(word[n]) & 0xC0) == 0x80) ++n;
  return word.substr(0, n) + ".";
}

std::string joined(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& w : words) {
    if (!out.empty()) out += ' ';
    out += w;
  }
  return out;
}

// One line as a name is laid out (left-aligned, one line), so that the text drawn reuses it.
double widthOf(const std::string& s, double size, const std::string& font) {
  TextMeasurer* m = textMeasurer();
  return m ? m->metrics(s, font, size, 0, TextAlign::Left, 1).size.width : 0;
}

}  // namespace

std::vector<std::string> personForms(const std::string& name) {
  std::vector<std::string> words;
  std::istringstream in(name);
  for (std::string w; in >> w;) words.push_back(w);
  std::vector<std::string> forms;
  auto add = [&forms](std::string s) {
    if (!s.empty() && (forms.empty() || forms.back() != s)) forms.push_back(std::move(s));
  };
  add(joined(words));
  // The first names, one after the other, to initials; the last word is the last name. A text
  // of many words is no person's name: it keeps its first and last forms only.
  constexpr std::size_t kMostWords = 6;
  if (words.size() <= kMostWords) {
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
      words[i] = initial(words[i]);
      add(joined(words));
    }
  }
  if (words.size() > 1) add(words.back());
  return forms;
}

std::string firstThatFits(const std::vector<std::string>& forms, double width,
                          const std::function<double(const std::string&)>& measure) {
  for (const std::string& f : forms)
    if (measure(f) <= width) return f;
  return forms.empty() ? std::string() : forms.back();
}

std::shared_ptr<Text> person(Group& g, const std::string& name, double x, double y, double width,
                             double size, const std::string& font) {
  // One line, not wrapped: most names fit as they are, shaped once; only those that do not are
  // taken apart into their forms.
  auto t = g.addText({.text = name, .x = x, .y = y, .font = font, .fontSize = size, .maxLines = 1});
  t->anchorX = 0;
  t->fill = Color{style::kWhite};
  if (t->width() <= width) return t;
  bool fits = false;
  std::string shown = firstThatFits(personForms(name), width, [&](const std::string& s) {
    double w = widthOf(s, size, font);
    fits = w <= width;
    return w;
  });
  t->setText(shown);
  if (!fits) t->setWrapWidth(width);  // the last form, still too wide, is cut to the width
  return t;
}

std::string team(const std::string& name, const std::string& code, double width, double size,
                 const std::string& font) {
  if (code.empty() || widthOf(name, size, font) <= width) return name;
  return code;
}

}  // namespace korva::win::names
