/*
 * Compares the JSON documents and HTML pages of a content folder with descriptions of what the app
 * reads, and turns each mismatch into a finding that says where it is and what the user would see.
 * Control goes from a text through the parser to a Checker, which walks a value and its Record
 * description side by side: records hold fields, fields hold lists or further records, and the
 * path grows with the descent. Pages take a separate route that scans tags in the raw text. Both
 * routes append to a result vector and, through the context, share one store of picture faults, so
 * a picture used in many places is not opened again for each use.
 */
#include "tools/document_check.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <tuple>

#include "kit/common/values.h"
#include "platform/display.h"
#include "platform/json_read.h"
#include "routing.h"
#include "tools/document_records.h"
#include "tools/editor_folder.h"
#include "tools/json_scan.h"

namespace korva::tools {

namespace fs = std::filesystem;

namespace {

// These words go straight into messages. The last return is reached by an object, once the other
// kinds are ruled out; a discarded value has to be caught before, as checkDocumentText does.
const char* jsonType(const Json& v) {
  if (v.is_null()) return "null";
  if (v.is_boolean()) return "true/false";
  if (v.is_number()) return "number";
  if (v.is_string()) return "text";
  if (v.is_array()) return "list";
  return "record";
}

// Texts over 60 bytes are cut to 57 plus three dots, which makes 60 again. The quotes matter
// beyond looks: Finding::effect skips a colon that stands between them.
std::string inQuotes(const std::string& s) {
  std::string q = s.size() > 60 ? s.substr(0, 57) + "..." : s;
  return "\"" + q + "\"";
}

std::string numberText(double d) {
  return jsonText(Json(d));
}

// Takes the long form alone: "#1a2B3c" passes, "#fff" fails on its length. The parameter is an
// unsigned char because isxdigit is undefined for negative values.
bool isHexColour(const std::string& s) {
  if (s.size() != 7 || s[0] != '#') return false;
  return std::all_of(s.begin() + 1, s.end(), [](unsigned char c) { return std::isxdigit(c); });
}

// The whole text must be the number: for "12px" strtod stops after two characters, so `end` is not
// at the end and nothing is returned. The isfinite test refuses "inf", "nan" and an overflow such
// as "1e999".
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

// The directive has to be the object's sole key. With a second key beside it the object counts as
// an ordinary record, which list() then reports as a wrong type.
const Json* calendarDirective(const Json& v) {
  if (!v.is_object() || v.size() != 1) return nullptr;
  auto it = v.find("$calendar");
  return it == v.end() ? nullptr : &*it;
}

// The keys a record may hold: its fields, its pictures' keys and those of every variant (a key
// of another variant is read by none but is no misspelling).
std::set<std::string> knownKeys(const Record& r) {
  // Keys are copied into std::string, so the set compares their text and not the addresses of the
  // literals.
  std::set<std::string> keys;
  auto fields = [&](const std::vector<Field>& list) {
    for (const Field& f : list) keys.insert(f.key);
  };
  auto pictures = [&](const std::vector<Picture>& list) {
    // All three keys go into the set, also for a picture that is not `sized`, so none of them may
    // be null.
    for (const Picture& p : list)
      for (const char* k : {p.file, p.width, p.height}) keys.insert(k);
  };
  fields(r.fields);
  pictures(r.pictures);
  for (const Variant& v : r.variants) {
    fields(v.fields);
    pictures(v.pictures);
  }
  return keys;
}

// Walks one document and appends what it finds to the caller's vector. It keeps references to the
// context and the vector, so both must outlive it; checkDocument uses it as a temporary within one
// statement.
class Checker {
 public:
  Checker(const CheckContext& c, std::vector<Finding>& out) : ctx_(c), out_(out) {}

  // A document of the wrong outer shape gets a single finding and the walk ends there, because
  // nothing below it could be matched with the description. An empty path stands for the whole
  // document.
  void document(const DocumentKind& kind, const Json& doc) {
    if (kind.list) {
      if (!doc.is_array()) return shape(doc, "list");
      if (doc.empty() && kind.needsRows)
        add(Severity::Error, "empty-list", "",
            "the list is empty: " + std::string(kind.readBy) + " shows no rows");
      for (std::size_t i = 0; i < doc.size(); ++i)
        element(*kind.record, doc[i], "/" + std::to_string(i));
    } else {
      if (!doc.is_object()) return shape(doc, "record");
      record(*kind.record, doc, "");
    }
    // A second walk, apart from the description: it also reaches texts under keys that no field
    // names, and it sees them before any filling.
    placeholders(doc, "");
  }

 private:
  const CheckContext& ctx_;
  std::vector<Finding>& out_;

  void add(Severity s, const char* rule, const std::string& path, const std::string& message) {
    out_.push_back({"", path, s, message, rule});
  }

  void shape(const Json& doc, const char* expected) {
    add(Severity::Error, "shape", "",
        std::string("the document is a ") + jsonType(doc) + " where a " + expected +
            " is expected: the screen stays empty");
  }

  // Values are judged as the demo server would send them, so a text made of placeholders is filled
  // before it is compared, parsed or measured.
  std::string fill(const std::string& s) const { return demo::fillPlaceholders(s, ctx_.fill); }

  // Guards record(), which looks keys up and so needs an object. Something else in a list is
  // reported once and not descended into.
  void element(const Record& r, const Json& v, const std::string& path) {
    if (!v.is_object()) {
      add(Severity::Error, "wrong-type", path,
          std::string(r.name) + " is a " + jsonType(v) +
              " where a record is expected: it shows "
              "nothing");
      return;
    }
    record(r, v, path);
  }

  // A condition without a key holds for every record. Otherwise the record's own text under that
  // key must equal the wanted one, so a field can depend on a sibling's value.
  static bool holds(const Json& r, const When& w) {
    return !w.key || win::text(r, w.key) == w.equals;
  }

  // The order of the steps matters: the variant is merged first, then stray keys are paired with
  // missing ones, and only then are fields judged, since the message for a missing key depends on
  // that pairing. Pictures, the record's own checks and the notification target come last and work
  // on the merged description.
  void record(const Record& r, const Json& v, const std::string& path) {
    // Without that inner object the record is passed over in silence: not even its missing keys
    // are reported.
    if (r.leftOutWithout && !win::member(v, r.leftOutWithout).is_object()) return;
    // These are copies because the chosen variant changes them below, while the description itself
    // is shared by other records of the same kind.
    std::vector<Field> fields = r.fields;
    std::vector<Picture> pictures = r.pictures;
    std::vector<Check> checks = r.checks;
    const Variant* chosen = nullptr;
    // The variant is picked by the text under `kindKey`. When several list that text, the last one
    // wins, as the loop does not stop at a match.
    if (r.kindKey && !r.variants.empty()) {
      const std::string kind = win::text(v, r.kindKey);
      for (const Variant& var : r.variants)
        if (std::find(var.values.begin(), var.values.end(), kind) != var.values.end())
          chosen = &var;
      // A variant with no values is the fallback for a kind that no other variant lists. If there
      // is none, `chosen` stays null and the common fields alone are checked.
      if (!chosen)
        for (const Variant& var : r.variants)
          if (var.values.empty()) chosen = &var;
      if (chosen) {
        // A variant's field replaces the common field of the same key, in its place, so the
        // variant can tighten or loosen a rule; judging both would report one value twice. The
        // search is redone for each field because push_back may invalidate iterators.
        for (const Field& f : chosen->fields) {
          auto same = std::find_if(fields.begin(), fields.end(),
                                   [&](const Field& g) { return std::string(g.key) == f.key; });
          if (same != fields.end())
            *same = f;
          else
            fields.push_back(f);
        }
        // Pictures and checks are simply added: unlike fields, they do not override one another.
        pictures.insert(pictures.end(), chosen->pictures.begin(), chosen->pictures.end());
        checks.insert(checks.end(), chosen->checks.begin(), chosen->checks.end());
      }
    }
    // Keys the record does not know; one close to a missing key is taken for it.
    std::set<std::string> known = r.openKeys ? std::set<std::string>{} : knownKeys(r);
    std::map<std::string, std::string> misspelt;  // missing key -> the stray key
    std::vector<std::string> strays;
    // A record with open keys collects no strays, so `misspelt` stays empty and a missing key is
    // reported under its own name.
    if (!r.openKeys)
      for (const auto& [key, item] : v.items()) {
        if (known.count(key)) continue;
        strays.push_back(key);
      }
    // Absence is what counts here. A key that is present with null is not missing; value() judges
    // it by its type.
    std::set<std::string> missing;
    for (const Field& f : fields)
      if (holds(v, f.when) && f.required && !v.contains(f.key)) missing.insert(f.key);
    // Each stray may claim its nearest missing key. With "title" missing, "titel" is one swap
    // away, so the pair is kept and the loop below gives one error in place of a warning and an
    // error. A second stray near the same key finds it taken and gets the ordinary warning.
    for (const std::string& key : strays) {
      auto near = nearNames(key, missing, 2);
      if (!near.empty() && !misspelt.count(near[0])) {
        misspelt[near[0]] = key;
        continue;
      }
      // The suggestion is drawn from all known keys here, including ones the record already holds,
      // because the stray matched no missing key that was still free.
      add(Severity::Warning, "unknown-key", path + "/" + pointerToken(key),
          "unknown key " + inQuotes(key) + " in " + r.name + didYouMean(nearNames(key, known, 2)) +
              ": the app does not read it");
    }
    for (const Field& f : fields) {
      if (!holds(v, f.when)) continue;
      const std::string at = path + "/" + pointerToken(f.key);
      auto it = v.find(f.key);
      if (it == v.end()) {
        if (!f.required) continue;
        // The finding points at the stray key, which is in the document, and not at the wanted
        // key, which is not.
        if (auto m = misspelt.find(f.key); m != misspelt.end())
          add(Severity::Error, "missing-key", path + "/" + pointerToken(m->second),
              "unknown key " + inQuotes(m->second) + ", did you mean \"" + f.key + "\"? missing " +
                  f.key + " (" + f.what + "): " + f.wrong);
        else
          add(Severity::Error, "missing-key", at,
              "missing " + std::string(f.key) + " (" + f.what + "): " + f.wrong);
        continue;
      }
      value(f, *it, at);
    }
    // The merged fields go along so that picture() can tell which missing keys were already
    // reported above.
    for (const Picture& p : pictures)
      if (holds(v, p.when)) picture(p, fields, v, path);
    // A check names a key relative to this record, and an empty key means the record itself. The
    // key is joined without pointerToken, so a check has to hand it over already escaped.
    for (const Check& c : checks)
      c(v, [&](Severity s, const char* rule, const std::string& key, const std::string& message) {
        add(s, rule, key.empty() ? path : path + "/" + key, message);
      });
    if (chosen && chosen->opens) opens(*chosen, v, path);
  }

  // A notification's target: the document it opens answers from the folder.
  void opens(const Variant& variant, const Json& v, const std::string& path) {
    // With no folder there is nothing to resolve the target against.
    if (ctx_.root.empty()) return;
    const std::string parameter = win::text(v, "url");
    if (parameter.empty()) return;
    // `opens` must begin with a slash and have a four-character extension right before its
    // question mark, since the stem is cut by those counts. For "/news.asp?id=7" the question mark
    // is at 9, so 9 - 1 - 4 = 4 characters from position 1 give "news".
    const std::string target = std::string(variant.opens) + parameter;
    demo::Resolution r = demo::resolveTarget(ctx_.root, target);
    const std::string at = path + "/url";
    if (r.status != 200)
      return add(Severity::Error, "notification-target", at,
                 std::string(variant.opensWhat) + " " + inQuotes(parameter) +
                     " has no document in the folder (" + target + " answers " +
                     std::to_string(r.status) + "): opening it shows an empty screen");
    // Answered by the endpoint's own file while other values have files of their own: the
    // one asked for is missing.
    const std::string stem = target.substr(1, target.find('?') - 1 - 4);  // without ".asp"
    std::error_code ec;
    // A file made for one value lies inside the stem's directory, while the endpoint's default
    // lies beside that directory. Equal parents therefore mean that the default answered. Both
    // paths are normalised so that a "." or ".." in one does not hide the match.
    const bool fallback = r.file.parent_path().lexically_normal() ==
                          (ctx_.root / stem).parent_path().lexically_normal();
    // The warning needs the directory to exist: an endpoint without one has a single document for
    // all values, and the default is then the right answer. The overload with an error code
    // returns false on failure instead of throwing.
    if (fallback && fs::is_directory(ctx_.root / stem, ec))
      add(Severity::Warning, "notification-target", at,
          std::string(variant.opensWhat) + " " + inQuotes(parameter) + " has no file of its own (" +
              stem + "/...=" + parameter + "): it opens the endpoint's default document");
  }

  void wrongType(const Field& f, const Json& v, const std::string& at, const char* expected) {
    add(Severity::Error, "wrong-type", at,
        std::string(f.what) + " is a " + jsonType(v) + " where " + expected +
            " is needed: " + f.wrong);
  }

  // The first switch settles the types that are not texts and returns. The kinds of text leave it
  // by `default`, share the tests for emptiness, known values and dates, and reach the second
  // switch for what is special to each.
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
        // A field may ask for a record without describing it; its contents then go unchecked here.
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
    // A plain number is let through for the type Text and is compared by its JSON text. The
    // stricter kinds of text have already been refused by now.
    const std::string s = v.is_string() ? fill(v.get<std::string>()) : jsonText(v);
    if (f.nonEmpty && s.empty())
      return add(Severity::Error, "empty-value", at, std::string(f.what) + " is empty: " + f.wrong);
    // An empty `oneOf` allows every value. `leadNowhere` is consulted for values outside `oneOf`,
    // so a value listed in both counts as known.
    if (!f.oneOf.empty() && std::find(f.oneOf.begin(), f.oneOf.end(), s) == f.oneOf.end()) {
      if (std::find(f.leadNowhere.begin(), f.leadNowhere.end(), s) != f.leadNowhere.end())
        return add(Severity::Warning, "leads-nowhere", at,
                   std::string(f.what) + " " + inQuotes(s) +
                       " leads to content this app does not have: it does nothing");
      // An empty text that is allowed appears in the list as a pair of quotes, as it would
      // otherwise leave a bare comma.
      std::string known;
      std::set<std::string> set;
      for (const auto& k : f.oneOf) {
        known += (known.empty() ? "" : ", ") + (k.empty() ? std::string("\"\"") : k);
        set.insert(k);
      }
      // The severity comes from the field, since an unknown value does more harm in some places
      // than in others. Returning here keeps the same value from also being reported as a bad
      // date, colour or address.
      return add(f.unknownValue, "value-set", at,
                 "unknown " + std::string(f.what) + " " + inQuotes(s) + " (known: " + known + ")" +
                     didYouMean(nearNames(s, set)) + ": " + f.wrong);
    }
    // An empty date passes here; a field that must have one says so with `nonEmpty`. The code goes
    // on afterwards, so the type and the room are still checked.
    if (f.date && !s.empty() && !demo::parseIsoDate(s))
      add(Severity::Error, "date-format", at,
          std::string(f.what) + " " + inQuotes(s) + " is not a date as YYYY-MM-DD: " + f.wrong);
    switch (f.type) {
      case ValueType::Colour:
        // An empty text fails this test too, unlike an empty date.
        if (!isHexColour(s))
          add(Severity::Error, "colour", at,
              std::string(f.what) + " " + inQuotes(s) + " is not a colour (#rrggbb): " + f.wrong);
        break;
      case ValueType::Address:
        address(f, s, at);
        break;
      case ValueType::TeamCode:
        // An empty set of teams means that no list was given, and then no code is reported.
        if (!ctx_.teams.empty() && !ctx_.teams.count(s))
          add(Severity::Error, "team-code", at,
              "team code " + inQuotes(s) + " is not in the league's team list" +
                  didYouMean(nearNames(s, ctx_.teams)) + ": " + f.wrong);
        break;
      default:
        break;
    }
    // Measuring depends on the caller supplying `lines`; without it the room goes unchecked. The
    // filled text is measured, as a placeholder and its value may differ in length. If 3 lines are
    // needed where 2 fit, the warning names both counts.
    if (f.room && ctx_.lines) {
      int n = ctx_.lines(s, *f.room);
      if (n > f.room->lines)
        add(Severity::Warning, "text-room", at,
            std::string(f.what) + " is longer than its row shows (" + std::to_string(n) +
                " lines where " + std::to_string(f.room->lines) + " fit): it " + f.room->shows);
    }
  }

  // Accepts a plain number, the $number directive, or a text that reads as a number. Each branch
  // either sets `n` or returns, which is why the range test can dereference it.
  void number(const Field& f, const Json& v, const std::string& at) {
    std::optional<double> n;
    if (v.is_number()) {
      n = v.get<double>();
    } else if (const Json* d = numberDirective(v)) {
      // The directive's content may itself be a number, or a text that becomes one once its
      // placeholders are filled.
      n = d->is_number()   ? std::optional<double>(d->get<double>())
          : d->is_string() ? numericText(fill(d->get<std::string>()))
                           : std::nullopt;
      if (!n)
        return add(
            Severity::Error, "number-directive", at,
            "the $number directive of " + std::string(f.what) + " holds no number: " + f.wrong);
    } else if (v.is_string()) {
      // The app and the demo server read a number's text as the number.
      n = numericText(fill(v.get<std::string>()));
      if (!n) return wrongType(f, v, at, "a number");
      // Just a note, because the value works. It goes on to the range test like a plain number, so
      // a text can produce both a note and an error.
      add(Severity::Note, "number-as-text", at,
          std::string(f.what) + " is a number given as text (" + inQuotes(v.get<std::string>()) +
              "): the app reads it as " + numberText(*n) + "; a plain number says the same");
    } else {
      return wrongType(f, v, at, "a number");
    }
    // Both limits are inclusive and either may be absent: with 0 to 99, 99 passes and 100 is
    // reported.
    if ((f.min && *n < *f.min) || (f.max && *n > *f.max)) {
      std::string range = f.min && f.max ? numberText(*f.min) + " to " + numberText(*f.max)
                          : f.min        ? "at least " + numberText(*f.min)
                                         : "at most " + numberText(*f.max);
      add(Severity::Error, "range", at,
          std::string(f.what) + " is " + numberText(*n) + ", not " + range + ": " + f.wrong);
    }
  }

  void list(const Field& f, const Json& v, const std::string& at) {
    // The directive stands in for a list solely where the field allows it; elsewhere the object
    // falls through to the wrong-type error.
    if (f.calendarDirective)
      if (const Json* d = calendarDirective(v)) return calendar(*d, at + "/$calendar");
    if (!v.is_array()) return wrongType(f, v, at, "a list");
    if (f.nonEmpty && v.empty())
      add(Severity::Error, "empty-list", at, std::string(f.what) + " is empty: " + f.wrong);
    for (std::size_t i = 0; i < v.size(); ++i) {
      const std::string item = at + "/" + std::to_string(i);
      // A record description takes precedence over a plain element type. With neither, the
      // elements are not looked at.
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
      return add(Severity::Error, "calendar-directive", at,
                 "the $calendar directive is no record: the calendar is empty");
    // The three formats are optional. A bad one is reported and the loop goes on, so the other
    // formats and the games are still checked.
    for (const char* key : {"mes", "label", "date"}) {
      const Json& f = win::member(d, key);
      if (f.is_null()) continue;
      if (!f.is_string()) {
        add(Severity::Error, "wrong-type", at + "/" + key,
            std::string("the date format ") + key + " is no text: the calendar is empty");
        continue;
      }
      const std::string format = f.get<std::string>();
      // Directives are tested first, because a format with an unknown one would fail the date test
      // as well and be reported twice. The date test is a trial run: today's date is written with
      // the format and read back, so "%Y-%m-%d" passes and "%d/%m/%Y" does not.
      if (auto bad = demo::unknownDateDirective(format)) {
        add(Severity::Error, "date-directive", at + "/" + key,
            "the demo server does not know the date directive " + inQuotes(*bad) + " of " +
                inQuotes(format) + ": it shows as it stands");
      } else if (key == std::string("date") &&
                 !demo::parseIsoDate(demo::formatDate(ctx_.fill.today, format))) {
        add(Severity::Error, "date-format", at + "/" + key,
            "the date format " + inQuotes(format) + " writes " +
                inQuotes(demo::formatDate(ctx_.fill.today, format)) +
                ", not YYYY-MM-DD (%Y-%m-%d): the games' buy buttons never go");
      }
    }
    // Built on the spot so that list() can check the games like those of a described field. It
    // does not set the field's own directive flag, so a calendar directive nested inside is a
    // wrong type.
    Field games{.key = "games",
                .type = ValueType::List,
                .required = true,
                .what = "the calendar's games",
                .wrong = "the calendar shows no games",
                .record = &records::calendarDirectiveGame()};
    // Absence is caught here because list() expects a value: handed null, it would speak of a
    // wrong type instead of a missing key.
    const Json& g = win::member(d, "games");
    if (g.is_null())
      return add(Severity::Error, "missing-key", at + "/games",
                 "missing games: the calendar shows no games");
    list(games, g, at + "/games");
  }

  // Goes from the form of the address to its target, and stops at the first problem. Addresses
  // outside the demo server's base are checked for form alone, with no request made.
  void address(const Field& f, const std::string& s, const std::string& at) {
    // value() has already reported an empty text where `nonEmpty` is set, so `required` is what
    // decides here.
    if (s.empty()) {
      if (f.nonEmpty || f.required)
        add(Severity::Error, "empty-value", at, std::string(f.what) + " is empty: " + f.wrong);
      return;
    }
    if (!win::isWebAddress(s))
      return add(
          Severity::Error, "address", at,
          std::string(f.what) + " " + inQuotes(s) + " is not an http(s) address: " + f.wrong);
    if (auto space = s.find_first_of(" \t"); space != std::string::npos)
      return add(
          Severity::Error, "address", at,
          std::string(f.what) + " " + inQuotes(s) + " holds a space (write %20): " + f.wrong);
    const std::string& base = ctx_.fill.base;
    // The slash belongs to the prefix: without it, a base ending in port 80 would also match an
    // address on port 8080.
    if (ctx_.root.empty() || base.empty() || s.rfind(base + "/", 0) != 0) return;
    // Cutting off the base leaves the leading slash in place, which gives a server-relative
    // target.
    demo::Resolution r = demo::resolveTarget(ctx_.root, s.substr(base.size()));
    // Tells the caller which files the document reaches.
    if (r.status == 200 && ctx_.linked) ctx_.linked(r.file);
    if (r.status != 200)
      add(Severity::Error, "address-target", at,
          std::string(f.what) + " " + inQuotes(s.substr(base.size())) +
              " names no file of the folder: the demo server answers " + std::to_string(r.status));
  }

  bool requiredField(const std::vector<Field>& fields, const char* key) const {
    return std::any_of(fields.begin(), fields.end(),
                       [&](const Field& f) { return f.required && std::string(f.key) == key; });
  }

  // Checks the name, then the sizes, then the file itself. The fields are needed to leave a
  // missing key to the field rule that already reported it.
  void picture(const Picture& p, const std::vector<Field>& fields, const Json& r,
               const std::string& path) {
    const Json& file = win::member(r, p.file);
    // A file name of a wrong type is left to the field's own rule. Just a missing one is reported
    // here, and not when a required field covers it or the slot may stay without a picture.
    if (!file.is_string()) {
      if (file.is_null() && !requiredField(fields, p.file) && !p.noneWhenEmpty)
        add(Severity::Error, "missing-key", path + "/" + pointerToken(p.file),
            "missing " + std::string(p.file) + " (" + p.what + "): the slot stays empty");
      return;
    }
    const std::string name = fill(file.get<std::string>());
    if (name.empty() && p.noneWhenEmpty) return;
    // Reads a size in the same three forms as number(), but silently: whatever is unreadable gives
    // no value, and the wording is left to the field.
    auto sizeOf = [&](const char* key) -> std::optional<double> {
      const Json& size = win::member(r, key);
      if (size.is_number()) return size.get<double>();
      if (size.is_string()) return numericText(fill(size.get<std::string>()));
      if (const Json* d = numberDirective(size))
        return d->is_number()   ? std::optional<double>(d->get<double>())
               : d->is_string() ? numericText(fill(d->get<std::string>()))
                                : std::nullopt;
      return std::nullopt;
    };
    if (p.sized) {
      for (const char* key : {p.width, p.height}) {
        // Comparing the pointers is enough, since `key` is a copy of one of the two.
        const bool isWidth = key == p.width;
        const Json& size = win::member(r, key);
        const std::string at = path + "/" + pointerToken(key);
        if (size.is_null()) {
          if (!requiredField(fields, key))
            add(Severity::Error, "picture-size", at,
                std::string("missing picture ") + (isWidth ? "width" : "height") + " (" + key +
                    "): the slot is 0 high and no picture is asked");
          continue;
        }
        auto n = sizeOf(key);
        if (!n) continue;  // worded by the field's own rule
        // A zero or negative size is an error, except for a width where zero means that no picture
        // is wanted.
        if (*n <= 0 && !(isWidth && p.noneWhenZeroWidth))
          add(Severity::Error, "picture-size", at,
              std::string("picture ") + (isWidth ? "width" : "height") + " is " + numberText(*n) +
                  ": the slot is 0 high and no picture is asked");
      }
    }
    // A missing or unreadable width counts as 1 here, not as zero, so the file is still checked.
    if (p.noneWhenZeroWidth && sizeOf(p.width).value_or(1) <= 0) return;
    if (ctx_.root.empty() || name.empty()) return;
    std::string photo = std::string(p.prefix) + name;
    // Here the name is a full address and not a name within the pictures folder. If it lies under
    // the server's picture path, the rest of it is taken as the name; otherwise the folder cannot
    // answer it and the check ends.
    if (!p.inPhotos) {
      const std::string prefix = ctx_.fill.base + "/files/fotos/";
      if (ctx_.fill.base.empty() || name.rfind(prefix, 0) != 0) return;
      photo = name.substr(prefix.size());
    }
    const std::string at = path + "/" + pointerToken(p.file);
    // Without the pictures folder every picture is missing: that is one finding of the folder.
    if (ctx_.photos && !ctx_.photos->folder) return;
    demo::Resolution res = demo::resolveTarget(ctx_.root, "/files/fotos/" + photo);
    if (res.status != 200) {
      std::string near = ctx_.photos ? didYouMean(nearNames(photo, ctx_.photos->names)) : "";
      return add(Severity::Error, "picture-missing", at,
                 "picture " + inQuotes(photo) + " is not in files/fotos/" + near + ": the " +
                     p.what + " stays empty");
    }
    // try_emplace puts in an empty entry when the name is new, and `fresh` then has it filled. A
    // picture without a fault keeps the empty entry, so it is not opened again either. Every use
    // of a faulty picture still gets its own finding.
    if (ctx_.photos) {
      auto [it, fresh] = ctx_.photos->faults.try_emplace(photo);
      if (fresh) it->second = pictureFault(res.file);
      if (it->second)
        return add(Severity::Error, it->second->first.c_str(), at,
                   "picture " + inQuotes(photo) + " " + it->second->second +
                       ": the app discards it and the " + p.what + " keeps its placeholder");
    }
    // The slot keeps the document's proportions, whatever the file's are.
    const double w = sizeOf(p.width).value_or(0), h = sizeOf(p.height).value_or(0);
    // The file's real size is read only when the document gives two positive sizes, which also
    // keeps the division below from having a zero divisor.
    auto real = p.sized && w > 0 && h > 0 ? pictureSize(res.file) : std::nullopt;
    // Compares the ratios with 2% of tolerance. A slot of 300x200 has the ratio 1.5; a file of
    // 600x400 matches it, while 600x420 gives about 1.43, which is 5% off and is reported. The
    // factor 1.0 forces a floating-point division.
    if (real && real->first > 0 && real->second > 0 &&
        std::abs((w / h) / (1.0 * real->first / real->second) - 1) > 0.02)
      add(Severity::Warning, "picture-proportion", path + "/" + pointerToken(p.width),
          "picture " + inQuotes(photo) + " is " + std::to_string(real->first) + "x" +
              std::to_string(real->second) + " pixels but the document says " + numberText(w) +
              "x" + numberText(h) + ": it is drawn out of proportion");
  }

  // Every text of the document: placeholders the demo server would leave as they stand.
  void placeholders(const Json& v, const std::string& path) {
    // Descends through values alone, so keys are not searched. The escaped path locates the text,
    // and the offset within it is not used.
    if (v.is_object()) {
      for (const auto& [key, item] : v.items()) placeholders(item, path + "/" + pointerToken(key));
    } else if (v.is_array()) {
      for (std::size_t i = 0; i < v.size(); ++i) placeholders(v[i], path + "/" + std::to_string(i));
    } else if (v.is_string()) {
      placeholdersIn(v.get<std::string>(), [&](std::size_t, const std::string& message) {
        add(Severity::Error, "placeholder", path, message);
      });
    }
  }

 public:
  // Static and public because checkPageText uses it too, on a whole page and without a Checker.
  // The report gets the offset of the opening braces.
  template <class Report>
  static void placeholdersIn(const std::string& s, const Report& report) {
    std::size_t pos = 0;
    while ((pos = s.find("{{", pos)) != std::string::npos) {
      std::size_t close = s.find("}}", pos + 2);
      // An opening without a closing pair ends the search: with no "}}" after this point, no later
      // opening could have one either.
      if (close == std::string::npos) break;
      if (auto problem =
              demo::placeholderProblem(std::string_view(s).substr(pos + 2, close - pos - 2)))
        report(pos, "the demo server does not fill {{" + s.substr(pos + 2, close - pos - 2) +
                        "}}: " + *problem + "; the text shows it as it stands");
      // Continues after the closing braces. In "a{{x}}b" the opening is at 1 and the closing at 4,
      // the name is the 4 - 1 - 2 = 1 character between them, and the search resumes at 6.
      pos = close + 2;
    }
  }
};

}  // namespace

// Escapes a key for a JSON pointer: "a/b~c" becomes "a~1b~0c". Going character by character into a
// new string keeps the tilde of a fresh "~1" from being escaped again.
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
  // A kind without a description has nothing to be compared with, so it yields no findings.
  if (!kind.record) return out;
  Checker(context, out).document(kind, document);
  return out;
}

std::vector<Finding> checkDocumentText(const DocumentKind& kind, const std::string& text,
                                       const CheckContext& context) {
  Json doc = parseJson(text);
  // The parser marks a failure by a discarded value instead of throwing.
  if (!doc.is_discarded()) return checkDocument(kind, doc, context);
  // The text is scanned a second time to learn where it breaks. The scan may find no problem in a
  // text the parser refused; the finding then has no position.
  JsonScan scan = scanJson(text);
  Finding f{"", "", Severity::Error, "", "not-json"};
  if (scan.problem) {
    f.message = "not JSON: " + scan.problem->what + ": the screen stays empty";
    f.line = scan.problem->at.line;
    f.column = scan.problem->at.column;
  } else {
    f.message = "not JSON: the screen stays empty";
  }
  return {f};
}

namespace {

// The value of attribute `name` in the tag text `tag` ("<img src=... >"), with its offset in
// the tag; nothing when the tag has none.
std::optional<std::pair<std::string, std::size_t>> attribute(std::string_view tag,
                                                             std::string_view name) {
  // Looks for the name as plain text and then makes sure it is a whole attribute. The name must be
  // in the same case as the tag text; checkPageText passes both in lower case.
  std::size_t i = 0;
  while ((i = tag.find(name, i)) != std::string_view::npos) {
    // Whitespace before the name keeps "data-src" from passing for "src", and the equals sign
    // demanded after it rules out "srcset".
    bool starts = i > 0 && std::isspace(static_cast<unsigned char>(tag[i - 1]));
    std::size_t k = i + name.size();
    while (k < tag.size() && std::isspace(static_cast<unsigned char>(tag[k]))) ++k;
    if (!starts || k >= tag.size() || tag[k] != '=') {
      i += name.size();
      continue;
    }
    ++k;
    while (k < tag.size() && std::isspace(static_cast<unsigned char>(tag[k]))) ++k;
    if (k >= tag.size()) return std::nullopt;
    char q = tag[k];
    if (q == '"' || q == '\'') {
      std::size_t e = tag.find(q, k + 1);
      if (e == std::string_view::npos) return std::nullopt;
      // The offset is that of the value's first character, past the quote. In a tag that starts
      // with its bracket and reads img src="a.png", the name is at 5, the equals sign at 8 and the
      // value at 10.
      return std::pair<std::string, std::size_t>(std::string(tag.substr(k + 1, e - k - 1)), k + 1);
    }
    // A value without quotes runs up to the next whitespace or the tag's end.
    std::size_t e = k;
    while (e < tag.size() && !std::isspace(static_cast<unsigned char>(tag[e])) && tag[e] != '>')
      ++e;
    return std::pair<std::string, std::size_t>(std::string(tag.substr(k, e - k)), k);
  }
  return std::nullopt;
}

// Works byte by byte and keeps the length, so an offset found in the lowered page is valid in the
// original too.
std::string lowered(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

// With an empty context there is no folder, so the placeholders are all that is checked.
std::vector<Finding> checkPageText(const std::string& text) {
  return checkPageText(text, CheckContext{});
}

std::vector<Finding> checkPageText(const std::string& text, const CheckContext& ctx) {
  std::vector<Finding> out;
  // Findings of a page are located by line and column, worked out from the offset in the text, and
  // the line also serves as the path.
  auto add = [&](std::size_t offset, const char* rule, Severity s, std::string message) {
    TextPosition p = positionOf(text, offset);
    out.push_back(
        {"", "line " + std::to_string(p.line), s, std::move(message), rule, p.line, p.column});
  };
  Checker::placeholdersIn(text, [&](std::size_t at, const std::string& message) {
    add(at, "placeholder", Severity::Error, message);
  });
  if (ctx.root.empty()) {
    std::stable_sort(out.begin(), out.end(), [](const Finding& a, const Finding& b) {
      return std::tie(a.line, a.column) < std::tie(b.line, b.column);
    });
    return out;
  }
  // The page's own pictures and links that the folder should answer.
  const std::string lower = lowered(text);
  for (const auto& [tagName, attr, what] :
       {std::tuple<const char*, const char*, const char*>{"<img", "src", "picture"},
        {"<a", "href", "link"}}) {
    std::size_t pos = 0;
    while ((pos = lower.find(tagName, pos)) != std::string::npos) {
      std::size_t nameEnd = pos + std::strlen(tagName);
      std::size_t close = lower.find('>', nameEnd);
      if (close == std::string::npos) break;
      // Whitespace must follow the tag's name, or "<a" would also match "<abbr". A tag that closes
      // right after its name has no attributes and is skipped as well.
      if (nameEnd < lower.size() && !std::isspace(static_cast<unsigned char>(lower[nameEnd]))) {
        pos = nameEnd;
        continue;
      }
      std::string_view tag = std::string_view(lower).substr(pos, close - pos);
      auto found = attribute(tag, attr);
      // Moved on before the value is judged, so that each `continue` below goes to the next tag
      // instead of finding this one again.
      pos = close;
      if (!found) continue;
      // `pos` now stands at the closing bracket, and subtracting the tag's length leads back to
      // its start; adding the offset within the tag gives the value's place in the page.
      const std::size_t at = pos - tag.size() + found->second;
      // The value is cut from the original text, not the lowered copy, which would spoil the case
      // of file names.
      const std::string value =
          demo::fillPlaceholders(text.substr(at, found->first.size()), ctx.fill);
      // A place within the page or one of these schemes names no file of the folder, and an empty
      // value has no first character to test below.
      if (value.empty() || value[0] == '#' || value.rfind("appcall:", 0) == 0 ||
          value.rfind("mailto:", 0) == 0 || value.rfind("data:", 0) == 0 ||
          value.rfind("javascript:", 0) == 0)
        continue;
      // Stands before the question of whose address it is, so a space is reported for other sites'
      // addresses as well.
      if (value.find_first_of(" \t") != std::string::npos) {
        add(at, "address", Severity::Error,
            std::string("the ") + what + " address " + inQuotes(value) +
                " holds a space (write %20): " +
                (what == std::string("picture") ? "the picture stays empty"
                                                : "a tap finds nothing"));
        continue;
      }
      std::string target;
      const std::string& base = ctx.fill.base;
      if (!base.empty() && value.rfind(base + "/", 0) == 0)
        target = value.substr(base.size());
      else if (value[0] == '/' && value.rfind("//", 0) != 0)
        target = value;
      else
        continue;  // another site's address, or relative to a page the lint does not know
      demo::Resolution r = demo::resolveTarget(ctx.root, target);
      if (r.status == 200) {
        if (ctx.linked) ctx.linked(r.file);
        if (what == std::string("picture") && ctx.photos) {
          // The prefix keeps these entries, stored by file path, apart from those that picture()
          // stores by bare name in the same map.
          auto [it, fresh] = ctx.photos->faults.try_emplace("page:" + r.file.string());
          if (fresh) it->second = pictureFault(r.file);
          if (it->second)
            add(at, it->second->first.c_str(), Severity::Error,
                "the page's picture " + inQuotes(target) + " " + it->second->second +
                    ": the page shows no picture there");
        }
        continue;
      }
      std::string near;
      const std::string photos = "/files/fotos/";
      // Names are suggested for targets in the pictures folder alone, since those are the names
      // the context lists.
      if (ctx.photos && target.rfind(photos, 0) == 0)
        near = didYouMean(nearNames(target.substr(photos.size()), ctx.photos->names));
      add(at, what == std::string("picture") ? "page-picture" : "page-link", Severity::Error,
          std::string("the page's ") + what + " " + inQuotes(target) +
              " names no file of the folder (the demo server answers " + std::to_string(r.status) +
              ")" + near + ": " +
              (what == std::string("picture") ? "the page shows no picture there"
                                              : "a tap on it opens an error page"));
    }
  }
  // Placeholders, pictures and links were gathered in separate passes, so the findings are put in
  // page order here. The stable sort keeps findings at the same place in the order they were made.
  std::stable_sort(out.begin(), out.end(), [](const Finding& a, const Finding& b) {
    return std::tie(a.line, a.column) < std::tie(b.line, b.column);
  });
  return out;
}

// Messages state the problem, then a colon and a space, then the effect. The last such colon
// outside quotes splits them, so for: code "A: B" is unknown: the row stays empty, the result is
// "the row stays empty". An effect must not contain an unquoted colon and space itself, or its
// beginning is lost.
std::string Finding::effect() const {
  bool quoted = false;
  std::size_t last = std::string::npos;
  // Writing the bound as i + 1 < size keeps the look at the next character inside the text and
  // avoids an underflow for an empty message.
  for (std::size_t i = 0; i + 1 < message.size(); ++i) {
    if (message[i] == '"') quoted = !quoted;
    if (!quoted && message[i] == ':' && message[i + 1] == ' ') last = i;
  }
  return last == std::string::npos ? "" : message.substr(last + 2);
}

// The app downloads at most this much of a picture and draws pictures up to these sizes.
constexpr std::uintmax_t kMaxPictureBytes = std::uintmax_t{8} << 20;
// Both limits are needed: 16384 x 16384 respects this one but has over 268 million pixels. At the
// full side the other may be 2441 (39,993,344 pixels), while 2442 is already over.
constexpr int kMaxPictureSide = 16384;
constexpr long long kMaxPicturePixels = 40LL * 1000 * 1000;

// Returns the rule's name and words that complete a sentence starting with the picture's name, or
// nothing for a picture without a fault. The tests run from reading the file to its kind, its
// completeness, its weight and its dimensions, and the first failure is returned.
std::optional<std::pair<std::string, std::string>> pictureFault(const fs::path& file) {
  using Fault = std::pair<std::string, std::string>;
  std::error_code ec;
  const std::uintmax_t bytes = fs::file_size(file, ec);
  if (ec) return Fault{"picture-broken", "cannot be read"};
  if (bytes == 0) return Fault{"picture-broken", "is an empty file"};
  std::ifstream in(file, std::ios::binary);
  // Sized by the file when that is smaller, so the read does not run into the end of the file,
  // which would set the stream's failure state and make the seek below fail.
  std::string head(std::min<std::uintmax_t>(bytes, 64 * 1024), '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  // Sixteen bytes cover the 12 of a PNG's last chunk and leave a JPEG some trailing padding.
  std::string tail(std::min<std::uintmax_t>(bytes, 16), '\0');
  in.seekg(-static_cast<std::streamoff>(tail.size()), std::ios::end);
  in.read(tail.data(), static_cast<std::streamsize>(tail.size()));
  // One test is enough for opening, both reads and the seek, because a stream's failure state
  // stays set.
  if (!in) return Fault{"picture-broken", "cannot be read"};
  const bool png = head.rfind("\x89PNG\r\n\x1a\n", 0) == 0;
  const bool jpeg = head.size() >= 3 && head.compare(0, 3, "\xFF\xD8\xFF") == 0;
  if (!png && !jpeg) {
    // Names the kinds that are likely under a wrong extension. A web page is one of them: a saved
    // error page can carry a picture's name. Its markers are sought in the first 256 bytes, in
    // lower case.
    std::string kind = head.rfind("GIF8", 0) == 0                             ? "a GIF"
                       : head.size() >= 12 && head.compare(8, 4, "WEBP") == 0 ? "a WebP"
                       : lowered(head.substr(0, 256)).find("<html") != std::string::npos ||
                               lowered(head.substr(0, 256)).find("<!doctype") != std::string::npos
                           ? "an HTML page"
                           : "no picture the app reads";
    return Fault{"picture-kind", "is " + kind + ", not a PNG or JPEG"};
  }
  if (png) {
    // The last chunk of a whole PNG is IEND (length 0, its name, its CRC).
    if (tail.size() < 12 || tail.compare(tail.size() - 12, 12,
                                         std::string_view("\0\0\0\0IEND\xAE\x42\x60\x82", 12)) != 0)
      return Fault{"picture-broken", "is cut short (the PNG does not end with its IEND chunk)"};
  } else {
    // Zero bytes and line ends after the end marker are tolerated. As the tail holds 16 bytes and
    // the marker takes 2, up to 14 of them can follow it.
    std::size_t end = tail.size();
    while (end > 0 && (tail[end - 1] == '\0' || tail[end - 1] == '\n' || tail[end - 1] == '\r'))
      --end;
    if (end < 2 || static_cast<unsigned char>(tail[end - 2]) != 0xFF ||
        static_cast<unsigned char>(tail[end - 1]) != 0xD9)
      return Fault{"picture-broken", "is cut short (the JPEG does not end with its end marker)"};
  }
  if (bytes > kMaxPictureBytes)
    return Fault{"picture-too-large",
                 "is " + std::to_string(bytes >> 20) + " MiB, over the 8 MiB the app downloads"};
  if (auto size = pictureSize(file)) {
    const long long w = size->first, h = size->second;
    if (w <= 0 || h <= 0)
      return Fault{"picture-broken",
                   "says it is " + std::to_string(w) + "x" + std::to_string(h) + " pixels"};
    if (w > kMaxPictureSide || h > kMaxPictureSide || w * h > kMaxPicturePixels)
      return Fault{"picture-too-large",
                   "is " + std::to_string(w) + "x" + std::to_string(h) +
                       " pixels, over what the app draws (16384 a side, 40 million pixels)"};
  } else if (png) {
    // An unreadable size is a fault for a PNG alone; a JPEG whose size cannot be found passes.
    return Fault{"picture-broken", "has no readable size in its header"};
  }
  return std::nullopt;
}

namespace {
// Optimal string alignment distance (an adjacent swap counts as one), case ignored; stops
// past `limit`.
int distance(const std::string& a, const std::string& b, int limit) {
  const int n = static_cast<int>(a.size()), m = static_cast<int>(b.size());
  // The lengths' difference is the least number of edits needed, so names too far apart are turned
  // away before the table is built. The result limit + 1 just means "too far".
  if (std::abs(n - m) > limit) return limit + 1;
  // d[i][j] is the distance between the first i characters of `a` and the first j of `b`; row and
  // column 0 stand for the empty text.
  std::vector<std::vector<int>> d(n + 1, std::vector<int>(m + 1));
  for (int i = 0; i <= n; ++i) d[i][0] = i;
  for (int j = 0; j <= m; ++j) d[0][j] = j;
  auto lc = [](char c) { return std::tolower(static_cast<unsigned char>(c)); };
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= m; ++j) {
      int cost = lc(a[i - 1]) == lc(b[j - 1]) ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      // If the last two characters are swapped, the pair costs one edit on top of the distance
      // before it: "titel" and "title" are 1 apart, where substitutions alone would make 2.
      if (i > 1 && j > 1 && lc(a[i - 1]) == lc(b[j - 2]) && lc(a[i - 2]) == lc(b[j - 1]))
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  return d[n][m];
}
}  // namespace

// Returns at most three candidates, the nearest first. The set is in alphabetical order and the
// sort is stable, so equal distances stay alphabetical.
std::vector<std::string> nearNames(const std::string& name, const std::set<std::string>& candidates,
                                   int maxDistance) {
  std::vector<std::pair<int, std::string>> found;
  for (const std::string& c : candidates) {
    // A name is no suggestion for itself.
    if (c == name) continue;
    // Short names are too alike to guess between.
    if (c.size() < 3 && name.size() < 3 && lowered(c) != lowered(name)) continue;
    int d = lowered(c) == lowered(name) ? 0 : distance(name, c, maxDistance);
    if (d <= maxDistance) found.emplace_back(d, c);
  }
  std::stable_sort(found.begin(), found.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> out;
  for (auto& [d, c] : found)
    if (out.size() < 3) out.push_back(std::move(c));
  return out;
}

// Words to be appended to a message: the leading comma joins them to it, and no names give an
// empty text. The first name is the one used, so the caller's order decides the suggestion.
std::string didYouMean(const std::vector<std::string>& names) {
  if (names.empty()) return "";
  return ", did you mean \"" + names.front() + "\"?";
}

}  // namespace korva::tools
