#include "tools/document_check.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "kit/values.h"
#include "platform/display.h"
#include "platform/json_read.h"
#include "routing.h"
#include "tools/document_records.h"
#include "tools/editor_folder.h"

namespace korva::tools {

namespace {

const char* jsonType(const Json& v) {
  if (v.is_null()) return "null";
  if (v.is_boolean()) return "true/false";
  if (v.is_number()) return "number";
  if (v.is_string()) return "text";
  if (v.is_array()) return "list";
  return "record";
}

std::string inQuotes(const std::string& s) {
  std::string q = s.size() > 60 ? s.substr(0, 57) + "..." : s;
  return "\"" + q + "\"";
}

std::string numberText(double d) {
  return jsonText(Json(d));
}

bool isHexColour(const std::string& s) {
  if (s.size() != 7 || s[0] != '#') return false;
  return std::all_of(s.begin() + 1, s.end(), [](unsigned char c) { return std::isxdigit(c); });
}

std::optional<double> numericText(const std::string& s) {
  if (s.empty()) return std::nullopt;
  char* end = nullptr;
  double d = std::strtod(s.c_str(), &end);
  if (end != s.c_str() + s.size() || !std::isfinite(d)) return std::nullopt;
  return d;
}

// {"$number": "TEXT"}: the demo server's number directive.
const Json* numberDirective(const Json& v) {
  if (!v.is_object() || v.size() != 1) return nullptr;
  auto it = v.find("$number");
  return it == v.end() ? nullptr : &*it;
}

const Json* calendarDirective(const Json& v) {
  if (!v.is_object() || v.size() != 1) return nullptr;
  auto it = v.find("$calendar");
  return it == v.end() ? nullptr : &*it;
}

class Checker {
 public:
  Checker(const CheckContext& c, std::vector<Finding>& out) : ctx_(c), out_(out) {}

  void document(const DocumentKind& kind, const Json& doc) {
    if (kind.list) {
      if (!doc.is_array()) return shape(doc, "list");
      for (std::size_t i = 0; i < doc.size(); ++i)
        element(*kind.record, doc[i], "/" + std::to_string(i));
    } else {
      if (!doc.is_object()) return shape(doc, "record");
      record(*kind.record, doc, "");
    }
    placeholders(doc, "");
  }

 private:
  const CheckContext& ctx_;
  std::vector<Finding>& out_;

  void add(Severity s, const std::string& path, const std::string& message) {
    out_.push_back({"", path, s, message});
  }

  void shape(const Json& doc, const char* expected) {
    add(Severity::Error, "",
        std::string("the document is a ") + jsonType(doc) + " where a " + expected +
            " is expected: the screen stays empty");
  }

  std::string fill(const std::string& s) const { return demo::fillPlaceholders(s, ctx_.fill); }

  void element(const Record& r, const Json& v, const std::string& path) {
    if (!v.is_object()) {
      add(Severity::Error, path,
          std::string(r.name) + " is a " + jsonType(v) +
              " where a record is expected: it shows "
              "nothing");
      return;
    }
    record(r, v, path);
  }

  static bool holds(const Json& r, const When& w) {
    return !w.key || win::text(r, w.key) == w.equals;
  }

  void record(const Record& r, const Json& v, const std::string& path) {
    if (r.leftOutWithout && !win::member(v, r.leftOutWithout).is_object()) return;
    std::vector<Field> fields = r.fields;
    std::vector<Picture> pictures = r.pictures;
    std::vector<Check> checks = r.checks;
    if (r.kindKey && !r.variants.empty()) {
      const std::string kind = win::text(v, r.kindKey);
      const Variant* chosen = nullptr;
      for (const Variant& var : r.variants)
        if (std::find(var.values.begin(), var.values.end(), kind) != var.values.end())
          chosen = &var;
      if (!chosen)
        for (const Variant& var : r.variants)
          if (var.values.empty()) chosen = &var;
      if (chosen) {
        for (const Field& f : chosen->fields) {
          auto same = std::find_if(fields.begin(), fields.end(),
                                   [&](const Field& g) { return std::string(g.key) == f.key; });
          if (same != fields.end())
            *same = f;
          else
            fields.push_back(f);
        }
        pictures.insert(pictures.end(), chosen->pictures.begin(), chosen->pictures.end());
        checks.insert(checks.end(), chosen->checks.begin(), chosen->checks.end());
      }
    }
    for (const Field& f : fields) {
      if (!holds(v, f.when)) continue;
      const std::string at = path + "/" + pointerToken(f.key);
      auto it = v.find(f.key);
      if (it == v.end()) {
        if (f.required)
          add(Severity::Error, at,
              "missing " + std::string(f.key) + " (" + f.what + "): " + f.wrong);
        continue;
      }
      value(f, *it, at);
    }
    for (const Picture& p : pictures)
      if (holds(v, p.when)) picture(p, fields, v, path);
    for (const Check& c : checks)
      c(v, [&](Severity s, const std::string& key, const std::string& message) {
        add(s, key.empty() ? path : path + "/" + key, message);
      });
  }

  void wrongType(const Field& f, const Json& v, const std::string& at, const char* expected) {
    add(Severity::Error, at,
        std::string(f.what) + " is a " + jsonType(v) + " where " + expected +
            " is needed: " + f.wrong);
  }

  void value(const Field& f, const Json& v, const std::string& at) {
    switch (f.type) {
      case ValueType::Any:
        return;
      case ValueType::Number:
        return number(f, v, at);
      case ValueType::TextOrNumber:
        if (!v.is_string() && !v.is_number()) wrongType(f, v, at, "a text or a number");
        return;
      case ValueType::Record:
        if (!v.is_object()) return wrongType(f, v, at, "a record");
        if (f.record) record(*f.record, v, at);
        return;
      case ValueType::List:
        return list(f, v, at);
      default:
        break;
    }
    // Text and the kinds of text.
    if (!v.is_string() && !(v.is_number() && f.type == ValueType::Text))
      return wrongType(f, v, at, "a text");
    const std::string s = v.is_string() ? fill(v.get<std::string>()) : jsonText(v);
    if (f.nonEmpty && s.empty())
      return add(Severity::Error, at, std::string(f.what) + " is empty: " + f.wrong);
    if (!f.oneOf.empty() && std::find(f.oneOf.begin(), f.oneOf.end(), s) == f.oneOf.end()) {
      if (std::find(f.leadNowhere.begin(), f.leadNowhere.end(), s) != f.leadNowhere.end())
        return add(Severity::Warning, at,
                   std::string(f.what) + " " + inQuotes(s) +
                       " leads to content this app does not have: it does nothing");
      std::string known;
      for (const auto& k : f.oneOf) known += (known.empty() ? "" : ", ") + k;
      return add(f.unknownValue, at,
                 "unknown " + std::string(f.what) + " " + inQuotes(s) + " (known: " + known +
                     "): " + f.wrong);
    }
    switch (f.type) {
      case ValueType::Colour:
        if (!isHexColour(s))
          add(Severity::Error, at,
              std::string(f.what) + " " + inQuotes(s) + " is not a colour (#rrggbb): " + f.wrong);
        break;
      case ValueType::Address:
        address(f, s, at);
        break;
      case ValueType::TeamCode:
        if (!ctx_.teams.empty() && !ctx_.teams.count(s))
          add(Severity::Error, at,
              "team code " + inQuotes(s) + " is not in the league's team list: " + f.wrong);
        break;
      default:
        break;
    }
    if (f.room && ctx_.lines) {
      int n = ctx_.lines(s, *f.room);
      if (n > f.room->lines)
        add(Severity::Warning, at,
            std::string(f.what) + " is longer than its row shows (" + std::to_string(n) +
                " lines where " + std::to_string(f.room->lines) + " fit): it " + f.room->shows);
    }
  }

  void number(const Field& f, const Json& v, const std::string& at) {
    std::optional<double> n;
    if (v.is_number()) {
      n = v.get<double>();
    } else if (const Json* d = numberDirective(v)) {
      n = d->is_number()   ? std::optional<double>(d->get<double>())
          : d->is_string() ? numericText(fill(d->get<std::string>()))
                           : std::nullopt;
      if (!n)
        return add(
            Severity::Error, at,
            "the $number directive of " + std::string(f.what) + " holds no number: " + f.wrong);
    } else if (v.is_string()) {
      if (numericText(fill(v.get<std::string>())))
        return add(Severity::Error, at,
                   std::string(f.what) + " is a number given as text (" +
                       inQuotes(v.get<std::string>()) + "): the app needs a number here");
      return wrongType(f, v, at, "a number");
    } else {
      return wrongType(f, v, at, "a number");
    }
    if ((f.min && *n < *f.min) || (f.max && *n > *f.max)) {
      std::string range = f.min && f.max ? numberText(*f.min) + " to " + numberText(*f.max)
                          : f.min        ? "at least " + numberText(*f.min)
                                         : "at most " + numberText(*f.max);
      add(Severity::Error, at,
          std::string(f.what) + " is " + numberText(*n) + ", not " + range + ": " + f.wrong);
    }
  }

  void list(const Field& f, const Json& v, const std::string& at) {
    if (f.calendarDirective)
      if (const Json* d = calendarDirective(v)) return calendar(*d, at + "/$calendar");
    if (!v.is_array()) return wrongType(f, v, at, "a list");
    for (std::size_t i = 0; i < v.size(); ++i) {
      const std::string item = at + "/" + std::to_string(i);
      if (f.record) {
        element(*f.record, v[i], item);
      } else if (f.elements != ValueType::Any) {
        Field e{
            .key = f.key, .type = f.elements, .required = true, .what = f.what, .wrong = f.wrong};
        value(e, v[i], item);
      }
    }
  }

  // {"$calendar": {"mes", "label", "date", "games"}}: the formats and the games as the demo
  // server takes them.
  void calendar(const Json& d, const std::string& at) {
    if (!d.is_object())
      return add(Severity::Error, at,
                 "the $calendar directive is no record: the calendar is empty");
    for (const char* key : {"mes", "label", "date"}) {
      const Json& f = win::member(d, key);
      if (f.is_null()) continue;
      if (!f.is_string()) {
        add(Severity::Error, at + "/" + key, std::string("the date format ") + key + " is no text");
        continue;
      }
      if (auto bad = demo::unknownDateDirective(f.get<std::string>()))
        add(Severity::Error, at + "/" + key,
            "the demo server does not know the date directive " + inQuotes(*bad) + " of " +
                inQuotes(f.get<std::string>()) + ": it shows as it stands");
    }
    Field games{.key = "games",
                .type = ValueType::List,
                .required = true,
                .what = "the calendar's games",
                .wrong = "the calendar shows no games",
                .record = &records::calendarDirectiveGame()};
    const Json& g = win::member(d, "games");
    if (g.is_null())
      return add(Severity::Error, at + "/games", "missing games: the calendar shows no games");
    list(games, g, at + "/games");
  }

  void address(const Field& f, const std::string& s, const std::string& at) {
    if (s.empty()) {
      if (f.nonEmpty || f.required)
        add(Severity::Error, at, std::string(f.what) + " is empty: " + f.wrong);
      return;
    }
    if (!win::isWebAddress(s))
      return add(
          Severity::Error, at,
          std::string(f.what) + " " + inQuotes(s) + " is not an http(s) address: " + f.wrong);
    const std::string& base = ctx_.fill.base;
    if (ctx_.root.empty() || base.empty() || s.rfind(base + "/", 0) != 0) return;
    demo::Resolution r = demo::resolveTarget(ctx_.root, s.substr(base.size()));
    if (r.status == 200 && ctx_.linked) ctx_.linked(r.file);
    if (r.status != 200)
      add(Severity::Error, at,
          std::string(f.what) + " " + inQuotes(s.substr(base.size())) +
              " names no file of the folder: the demo server answers " + std::to_string(r.status));
  }

  bool requiredField(const std::vector<Field>& fields, const char* key) const {
    return std::any_of(fields.begin(), fields.end(),
                       [&](const Field& f) { return f.required && std::string(f.key) == key; });
  }

  void picture(const Picture& p, const std::vector<Field>& fields, const Json& r,
               const std::string& path) {
    const Json& file = win::member(r, p.file);
    if (!file.is_string()) {
      if (file.is_null() && !requiredField(fields, p.file) && !p.noneWhenEmpty)
        add(Severity::Error, path + "/" + pointerToken(p.file),
            "missing " + std::string(p.file) + " (" + p.what + "): the slot stays empty");
      return;
    }
    const std::string name = fill(file.get<std::string>());
    if (name.empty() && p.noneWhenEmpty) return;
    if (p.sized) {
      for (const char* key : {p.width, p.height}) {
        const bool isWidth = key == p.width;
        const Json& size = win::member(r, key);
        const std::string at = path + "/" + pointerToken(key);
        if (size.is_null()) {
          if (!requiredField(fields, key))
            add(Severity::Error, at,
                std::string("missing picture ") + (isWidth ? "width" : "height") + " (" + key +
                    "): the slot is 0 high and no picture is asked");
          continue;
        }
        if (!size.is_number()) continue;  // worded by the field's own rule
        if (size.get<double>() <= 0 && !(isWidth && p.noneWhenZeroWidth))
          add(Severity::Error, at,
              std::string("picture ") + (isWidth ? "width" : "height") + " is " +
                  numberText(size.get<double>()) + ": the slot is 0 high and no picture is asked");
      }
    }
    if (p.noneWhenZeroWidth && win::member(r, p.width).is_number() && win::number(r, p.width) <= 0)
      return;
    if (ctx_.root.empty() || name.empty()) return;
    std::string photo = std::string(p.prefix) + name;
    if (!p.inPhotos) {
      const std::string prefix = ctx_.fill.base + "/files/fotos/";
      if (ctx_.fill.base.empty() || name.rfind(prefix, 0) != 0) return;
      photo = name.substr(prefix.size());
    }
    demo::Resolution res = demo::resolveTarget(ctx_.root, "/files/fotos/" + photo);
    if (res.status != 200)
      return add(
          Severity::Error, path + "/" + pointerToken(p.file),
          "picture " + inQuotes(photo) + " is not in files/fotos/: the " + p.what + " stays empty");
    // The slot keeps the document's proportions, whatever the file's are.
    const double w = win::number(r, p.width), h = win::number(r, p.height);
    auto real = p.sized && w > 0 && h > 0 ? pictureSize(res.file) : std::nullopt;
    if (real && real->first > 0 && real->second > 0 &&
        std::abs((w / h) / (1.0 * real->first / real->second) - 1) > 0.02)
      add(Severity::Warning, path + "/" + pointerToken(p.width),
          "picture " + inQuotes(photo) + " is " + std::to_string(real->first) + "x" +
              std::to_string(real->second) + " pixels but the document says " + numberText(w) +
              "x" + numberText(h) + ": it is drawn out of proportion");
  }

  // Every text of the document: placeholders the demo server would leave as they stand.
  void placeholders(const Json& v, const std::string& path) {
    if (v.is_object()) {
      for (const auto& [key, item] : v.items()) placeholders(item, path + "/" + pointerToken(key));
    } else if (v.is_array()) {
      for (std::size_t i = 0; i < v.size(); ++i) placeholders(v[i], path + "/" + std::to_string(i));
    } else if (v.is_string()) {
      placeholdersIn(v.get<std::string>(),
                     [&](const std::string& message) { add(Severity::Error, path, message); });
    }
  }

 public:
  template <class Report>
  static void placeholdersIn(const std::string& s, const Report& report) {
    std::size_t pos = 0;
    while ((pos = s.find("{{", pos)) != std::string::npos) {
      std::size_t close = s.find("}}", pos + 2);
      if (close == std::string::npos) break;
      if (auto problem =
              demo::placeholderProblem(std::string_view(s).substr(pos + 2, close - pos - 2)))
        report("the demo server does not fill {{" + s.substr(pos + 2, close - pos - 2) +
               "}}: " + *problem + "; the text shows it as it stands");
      pos = close + 2;
    }
  }
};

// The depth of a JSON text's brackets outside strings (what parseJson refuses past its limit).
std::size_t bracketDepth(const std::string& text) {
  std::size_t depth = 0, deepest = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return deepest;
}

}  // namespace

std::string pointerToken(const std::string& key) {
  std::string out;
  for (char c : key) {
    if (c == '~')
      out += "~0";
    else if (c == '/')
      out += "~1";
    else
      out += c;
  }
  return out;
}

std::vector<Finding> checkDocument(const DocumentKind& kind, const Json& document,
                                   const CheckContext& context) {
  std::vector<Finding> out;
  if (!kind.record) return out;
  Checker(context, out).document(kind, document);
  return out;
}

std::vector<Finding> checkDocumentText(const DocumentKind& kind, const std::string& text,
                                       const CheckContext& context) {
  Json doc = parseJson(text);
  if (!doc.is_discarded()) return checkDocument(kind, doc, context);
  std::string why;
  if (bracketDepth(text) > kMaxJsonDepth) {
    why = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
  } else {
    try {
      nlohmann::json parsed = nlohmann::json::parse(text);
      (void)parsed;
      why = "malformed";
    } catch (const nlohmann::json::parse_error& e) {
      why = e.what();
      if (auto at = why.find("parse error"); at != std::string::npos) why = why.substr(at);
    }
  }
  return {{"", "", Severity::Error, "not JSON (" + why + "): the screen stays empty"}};
}

std::vector<Finding> checkPageText(const std::string& text) {
  std::vector<Finding> out;
  int line = 1;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    std::string l = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    Checker::placeholdersIn(l, [&](const std::string& message) {
      out.push_back({"", "line " + std::to_string(line), Severity::Error, message});
    });
    if (end == std::string::npos) break;
    start = end + 1;
    ++line;
  }
  return out;
}

}  // namespace korva::tools
