// The display tree: groups own their children; every object has a position, an anchor,
// scale, rotation, opacity, visibility and optional tap and touch listeners. Objects that may
// outlive their place in the tree are held through weak handles (see `alive`).
//
// Drawing caches follow changes rather than looking for them: the properties that drawing
// reads are `Property` values that tell their object when they change. A group keeps the
// extent of its children until something below it changes, and a change below a scroll view's
// content is noted with the area it covered, so that cached pixels of that area are redrawn.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/property.h"
#include "platform/types.h"

namespace korva {

class DisplayObject;
class Group;

struct TapEvent {
  double x = 0, y = 0;  // screen points
  int numTaps = 1;
  std::shared_ptr<DisplayObject> target;
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

struct TouchEvent {
  TouchPhase phase = TouchPhase::Began;
  double x = 0, y = 0, xStart = 0, yStart = 0;
  std::shared_ptr<DisplayObject> target;
};

// A listener returns true when it handled the event; the walk then ends.
using TapListener = std::function<bool(TapEvent&)>;
using TouchListener = std::function<bool(TouchEvent&)>;

enum class ObjectKind { Group, ScrollView, Rect, Circle, Polygon, Line, Text, Image };
const char* kindName(ObjectKind k);

enum class TextAlign { Left, Center, Right };

// A value as the app shows and compares it: a text as it is, a whole number without a fraction,
// another number as JSON writes it, true or false; "" for null, a list or a record.
std::string jsonText(const Json& value);

// Font names the app uses; the text measurer maps them to installed families.
namespace fonts {
inline const std::string kRegular = "regular";
inline const std::string kBold = "bold";
inline const std::string kIcons = "fontawesome-webfont.ttf";
inline const std::string kScore = "score";      // scores: a square display face, bold, equal digits
inline const std::string kFigure = "figure";    // figures in tables: the same face, regular
inline const std::string kDisplay = "display";  // a square display face with full Latin-1
}  // namespace fonts

class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
 public:
  explicit DisplayObject(ObjectKind kind) : kind_(kind) {}
  virtual ~DisplayObject() = default;
  DisplayObject(const DisplayObject&) = delete;
  DisplayObject& operator=(const DisplayObject&) = delete;

  ObjectKind kind() const { return kind_; }

  // Geometry. Position is the anchor point in the parent's coordinates; anchors are
  // fractions of the object's own size (0.5, 0.5 is the centre). Groups ignore anchors.
  Property<double> x{this, 0}, y{this, 0};
  Property<double> anchorX{this, 0.5}, anchorY{this, 0.5};
  Property<double> scaleX{this, 1}, scaleY{this, 1};
  Property<double> rotation{this, 0};  // degrees, clockwise
  Property<double> alpha{this, 1};
  Property<bool> visible{this, true};
  bool hitTestableWhenHidden = false;  // receives hits even while invisible

  Property<Paint> fill{this, {}};
  Property<Color> strokeColor{this, Color{0, 0, 0, 1}};
  Property<double> strokeWidth{this, 0};

  // Tap fields as the documents give them (idx, tipo, nr, url, sn, s1, ioc, ...).
  Json fields;  // null until the first set(), so untagged objects allocate nothing
  void set(const std::string& key, Json value) { fields[key] = std::move(value); }
  const Json& field(const std::string& key) const;
  // The field as text by the rule of jsonText, "" when missing.
  std::string fieldText(const std::string& key) const;

  // A name that dumps show, for tests and debugging.
  std::string name;

  TapListener onTap;
  TouchListener onTouch;

  virtual double width() const { return width_; }
  virtual double height() const { return height_; }
  virtual void setSize(double w, double h);
  void setWidth(double w) { setSize(w, height()); }
  void setHeight(double h) { setSize(width(), h); }

  Group* parent() const { return parent_; }
  // True once removed from its group (or once that group was removed or destroyed).
  bool isRemoved() const { return removed_; }
  // Detaches this object from its group; the group no longer owns it.
  void remove();

  // Local rectangle before the transform: the object's own box, offset by its anchor.
  virtual Bounds localBox() const;
  // Screen-space bounds (axis aligned, after every ancestor's transform).
  Bounds worldBounds() const;
  // Opacity after every ancestor's alpha, and visibility along the chain.
  double effectiveAlpha() const;
  bool effectivelyVisible() const;

  // Maps a point between screen and local coordinates through the ancestors' transforms.
  Point localToScreen(double lx, double ly) const;
  Point screenToLocal(double sx, double sy) const;

  // Whether drawing this object can show anything: visible, not fully transparent, and with a
  // transform of finite numbers that does not flatten it.
  bool drawsAnything() const;
  // The area, in the parent's coordinates, that drawing this object and its descendants may
  // touch (with a margin for strokes and antialiasing); empty (xMin > xMax) when it draws
  // nothing. Groups keep their children's part until something below them changes.
  Bounds drawnBox() const;
  // drawnBox in the coordinates of `ancestor`; false when this object is not below it.
  bool drawnBoxIn(const Group& ancestor, Bounds& out) const;

  std::weak_ptr<DisplayObject> weak() { return weak_from_this(); }

  // Change tracking. Every property that drawing reads calls these around a change; so do
  // the setters of sizes, texts and shapes. A subclass with drawing state of its own calls
  // them too.
  void willChange();
  void changed();
  // Changes are noted once per object and epoch; drawing caches start a new epoch when they
  // take the changes noted so far.
  static void nextChangeEpoch();

 protected:
  friend class Group;
  friend void releaseInSlices(std::shared_ptr<DisplayObject> root);
  double width_ = 0, height_ = 0;

 private:
  ObjectKind kind_;
  Group* parent_ = nullptr;
  bool removed_ = false;
  std::uint32_t notedEpoch_ = 0;  // the epoch this object's change was last noted in
  void markRemoved(bool removed);
};

// A live object behind a weak handle: null when the object is gone or was removed.
template <class T>
std::shared_ptr<T> alive(const std::weak_ptr<T>& handle) {
  auto p = handle.lock();
  if (!p || p->isRemoved()) return nullptr;
  return p;
}

class Rect;
class Circle;
class Polygon;
class Line;
class Text;
class Image;
struct TextOptions {
  std::string text;
  double x = 0, y = 0;
  double width = 0;  // wrap width; 0 = one line
  std::string font = fonts::kRegular;
  double fontSize = 14;
  TextAlign align = TextAlign::Left;
  int maxLines = 0;  // 0 = as many lines as the text takes
};

class Group : public DisplayObject {
  friend class DisplayObject;
  friend void releaseInSlices(std::shared_ptr<DisplayObject> root);

 public:
  Group() : DisplayObject(ObjectKind::Group) {}
  explicit Group(ObjectKind kind) : DisplayObject(kind) {}
  ~Group() override;

  void insert(std::shared_ptr<DisplayObject> child);
  void insert(std::size_t index, std::shared_ptr<DisplayObject> child);
  // Removes a child; returns false when it is not a child of this group.
  bool removeChild(const DisplayObject* child);
  void removeChildAt(std::size_t index);
  std::size_t numChildren() const { return children_.size(); }
  const std::shared_ptr<DisplayObject>& child(std::size_t i) const { return children_.at(i); }
  const std::vector<std::shared_ptr<DisplayObject>>& children() const { return children_; }

  // Factories that make an object and insert it at the front of this group.
  std::shared_ptr<Group> addGroup();
  std::shared_ptr<Rect> addRect(double x, double y, double w, double h);
  std::shared_ptr<Rect> addRoundedRect(double x, double y, double w, double h, double radius);
  std::shared_ptr<Circle> addCircle(double x, double y, double radius);
  std::shared_ptr<Polygon> addPolygon(double x, double y, std::vector<Point> vertices);
  std::shared_ptr<Line> addLine(double x1, double y1, double x2, double y2);
  std::shared_ptr<Text> addText(const TextOptions& options);
  std::shared_ptr<Image> addImage(const std::string& file, BaseDir dir, double w, double h);

  // A group's size is the extent of its children in its own coordinates.
  double width() const override;
  double height() const override;
  void setSize(double, double) override {}
  Bounds localBox() const override;

  // Extent of the children in this group's coordinates (empty box at 0,0 when none).
  Bounds childExtent() const;
  // What drawing the children may touch, in this group's coordinates (see drawnBox).
  Bounds drawnChildren() const;
  // The children that may draw in the band of this group's coordinates from y0 to y1: false when
  // that is every child (a short list); otherwise true with their indices, in drawing order, in
  // `out`. A long list's band is found by bisection over its children sorted by their tops, not
  // by a walk.
  bool childrenInBand(double y0, double y1, std::vector<std::size_t>& out) const;

 private:
  friend class DisplayObject;
  std::shared_ptr<DisplayObject> detach(const DisplayObject* child);
  // Forgets the cached extents of this group and its ancestors.
  void extentsChanged();
  std::vector<std::shared_ptr<DisplayObject>> children_;
  mutable Bounds extent_, drawn_;
  mutable bool extentKnown_ = false, drawnKnown_ = false;
  // For childrenInBand, while bandKnown_: the children in the order of their tops (empty when
  // that is their drawing order), those tops and the lowest bottom up to each in that order.
  mutable std::vector<std::size_t> bandOrder_;
  mutable std::vector<double> bandTops_, bandReach_;
  mutable bool bandKnown_ = false;
};

class Rect : public DisplayObject {
 public:
  Rect() : DisplayObject(ObjectKind::Rect) {}
  Property<double> cornerRadius{this, 0};
};

class Circle : public DisplayObject {
 public:
  Circle() : DisplayObject(ObjectKind::Circle) {}
  double radius() const { return width() / 2; }
  void setRadius(double r) { setSize(2 * r, 2 * r); }
};

// A closed polygon; vertices are relative to the centre of their bounding box.
class Polygon : public DisplayObject {
 public:
  Polygon() : DisplayObject(ObjectKind::Polygon) {}
  void setVertices(std::vector<Point> vertices);
  const std::vector<Point>& vertices() const { return vertices_; }

  // Turns the polygon about a point of its own, given in the coordinates its vertices were
  // given in (a corner, or a point outside it): the position (x, y) is then where that point
  // stands, and rotation and scale act about it. Anchors no longer apply; new vertices bring
  // them back.
  void setPivot(Point pivot);
  bool hasPivot() const { return hasPivot_; }
  Bounds localBox() const override;

 private:
  std::vector<Point> vertices_;
  Point given_;  // centre of the given vertices' bounding box
  Point pivot_;  // relative to that centre
  bool hasPivot_ = false;
};

// A polyline; points are relative to (x, y), the first point being (0, 0). Drawn with
// strokeColor and strokeWidth; anchors do not apply.
class Line : public DisplayObject {
 public:
  Line() : DisplayObject(ObjectKind::Line) {}
  Property<std::vector<Point>> points{this, {}};
  Bounds localBox() const override;
};

// Text measured by the installed text measurer. With wrapWidth > 0 it wraps to that width,
// which is then its width; otherwise it is one line as wide as its glyphs. With maxLines > 0 it
// shows at most that many lines, the last ending in an ellipsis when text was left out (so
// maxLines 1 with a wrap width is one line shortened to that width). A text longer than
// kMaxTextChars characters is cut there (with an ellipsis) before anything lays it out.
class Text : public DisplayObject {
 public:
  static constexpr std::size_t kMaxTextChars = 10000;

  Text() : DisplayObject(ObjectKind::Text) {}
  const std::string& text() const { return text_; }
  void setText(std::string t);
  const std::string& font() const { return font_; }
  void setFont(std::string f);
  double fontSize() const { return fontSize_; }
  void setFontSize(double s);
  double wrapWidth() const { return wrapWidth_; }
  void setWrapWidth(double w);
  int maxLines() const { return maxLines_; }
  void setMaxLines(int n);
  Property<TextAlign> align{this, TextAlign::Left};

  double width() const override;
  double height() const override;
  void setSize(double, double) override {}

  // The extent of the laid-out lines in the object's own coordinates (like localBox, which is
  // the whole box), and on screen: what the glyphs can cover, never more than the box.
  Bounds localInk() const;
  Bounds worldInk() const;
  // Whether text was left out: cut at kMaxTextChars, or lines beyond maxLines.
  bool ellipsized() const;

 private:
  std::string text_, font_ = fonts::kRegular;
  double fontSize_ = 14, wrapWidth_ = 0;
  int maxLines_ = 0;
  bool capped_ = false;
  mutable bool measured_ = false;
  mutable TextAlign measuredAlign_ = TextAlign::Left;
  mutable TextMetrics metrics_;
  void measure() const;
};

// Shapes every text below `root` that is not measured yet, one at a time, and works out the
// extents its groups keep, group by group: a build spread over frames may pause in between, and
// the first frame that draws `root` shapes nothing and walks nothing it need not.
void measureTexts(const DisplayObject& root);

// Lets go of a tree taken out of the stage, a child at a time, with a pause point of a spread
// build after each: a long list's objects take longer to free than a frame has. A tree that
// something else still holds, or that is still in a group, is only let go of.
void releaseInSlices(std::shared_ptr<DisplayObject> root);

// A picture from the resource directory or a file of another directory, drawn to fill its
// width and height; an optional tint multiplies its colours.
class Image : public DisplayObject {
 public:
  Image() : DisplayObject(ObjectKind::Image) {}
  Property<std::string> file{this, {}};
  Property<BaseDir> baseDir{this, BaseDir::Resource};
  Property<bool> hasTint{this, false};
  Property<Color> tint{this, Color{1, 1, 1, 1}};
  void setTint(Color c) {
    hasTint = true;
    tint = c;
  }

 private:
  friend class DisplayObject;
  // What the picture hints were last told, so that moves and fades tell them nothing.
  struct Named {
    std::string file;
    BaseDir dir = BaseDir::Resource;
    double w = 0, h = 0;
    bool tinted = false;
    Color tint;
    bool operator==(const Named&) const = default;
  } named_;
  void tellHints();
};

// Told when an image object names a picture at a size, so that the picture can be made ready
// before it is first drawn (the renderer decodes pictures off the event thread).
class PictureHints {
 public:
  virtual ~PictureHints() = default;
  virtual void pictureNamed(const Image& image) = 0;
};
void setPictureHints(PictureHints* hints);
PictureHints* pictureHints();

// Factories of detached objects, sized and placed; `Group::addX` makes one inside a group.
// Shapes and texts start white, images untinted.
std::shared_ptr<Group> makeGroup();
std::shared_ptr<Rect> makeRect(double x, double y, double w, double h);
std::shared_ptr<Rect> makeRoundedRect(double x, double y, double w, double h, double radius);
std::shared_ptr<Circle> makeCircle(double x, double y, double radius);
std::shared_ptr<Polygon> makePolygon(double x, double y, std::vector<Point> vertices);
std::shared_ptr<Line> makeLine(double x1, double y1, double x2, double y2);
std::shared_ptr<Text> makeText(const TextOptions& options);
std::shared_ptr<Image> makeImage(const std::string& file, BaseDir dir, double w, double h);

}  // namespace korva
