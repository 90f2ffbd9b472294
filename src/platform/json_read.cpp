#include "platform/json_read.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/services.h"
#include "platform/sliced_work.h"

namespace korva {

namespace {

// Builds the value as the parser reports it, and stops the parse at the first array or object
// that would open one level too many.
class BoundedBuilder {
 public:
  explicit BoundedBuilder(Json& root) : root_(root) { open_.reserve(32); }

  bool null() { return put(Json(nullptr)); }
  bool boolean(bool v) { return put(Json(v)); }
  bool number_integer(Json::number_integer_t v) { return put(Json(v)); }
  bool number_unsigned(Json::number_unsigned_t v) { return put(Json(v)); }
  bool number_float(Json::number_float_t v, const std::string&) { return put(Json(v)); }
  bool string(std::string& v) { return put(Json(std::move(v))); }
  bool binary(Json::binary_t& v) { return put(Json::binary(std::move(v))); }

  bool start_object(std::size_t) { return open(Json::object()); }
  bool start_array(std::size_t) { return open(Json::array()); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }

  bool key(std::string& k) {
    // A repeated key keeps its first place and takes the later value.
    slot_ = &(*open_.back())[std::move(k)];
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
    failed_ = true;
    return false;
  }

  bool failed() const { return failed_; }

 private:
  Json& root_;
  std::vector<Json*> open_;  // the arrays and objects not yet closed, outermost first
  Json* slot_ = nullptr;     // where an object's next value goes (set by `key`)
  bool failed_ = false;

  // Places a value in the innermost open container (or as the root) and returns where it went.
  Json* place(Json&& v) {
    if (open_.empty()) {
      root_ = std::move(v);
      return &root_;
    }
    Json* parent = open_.back();
    if (parent->is_array()) {
      parent->get_ref<Json::array_t&>().push_back(std::move(v));
      return &parent->get_ref<Json::array_t&>().back();
    }
    *slot_ = std::move(v);
    return slot_;
  }

  bool put(Json&& v) {
    place(std::move(v));
    return true;
  }

  bool open(Json&& container) {
    if (open_.size() >= kMaxJsonDepth) {
      failed_ = true;
      return false;
    }
    open_.push_back(place(std::move(container)));
    return true;
  }

  bool close() {
    open_.pop_back();
    return true;
  }
};

}  // namespace

Json parseJson(std::string_view text) {
  Json root;
  BoundedBuilder builder(root);
  bool ok = Json::sax_parse(text.begin(), text.end(), &builder);
  if (!ok || builder.failed()) return Json(Json::value_t::discarded);
  return root;
}

Json responseJson(const HttpResponse& response) {
  if (response.json) return std::move(*response.json);
  return parseJson(response.response);
}

bool withinDepth(const Json& value, std::size_t maxDepth) {
  // Each entry is a container and its level; scalars are never pushed.
  std::vector<std::pair<const Json*, std::size_t>> todo;
  if (value.is_structured()) todo.emplace_back(&value, 1);
  while (!todo.empty()) {
    auto [node, level] = todo.back();
    todo.pop_back();
    if (level > maxDepth) return false;
    for (const Json& child : *node)
      if (child.is_structured()) todo.emplace_back(&child, level + 1);
  }
  return true;
}

void releaseInSlices(Json value) {
  if (!value.is_array() && !value.is_object()) return;
  // Each element is moved out (leaving a null) and let go of in turn; nesting stays within the
  // depth documents are read to.
  for (auto& element : value) {
    releaseInSlices(std::move(element));
    SlicedWork::mayPause();
  }
}

}  // namespace korva
