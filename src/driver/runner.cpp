/*
 * Carries out parsed commands one after another on a host and turns the outcome into an exit code.
 * The execute method handles one command and answers whether to go on, stop or fail; run maps that
 * answer to a code and leaves through finish, which writes the closing dump if one was asked for.
 * Taps, touches and keys are only queued, so they take effect once a later command lets frames
 * run. A finger left down by a drag-hold is remembered in held_ between commands.
 */
#include "driver/runner.h"

#include <algorithm>

#include "driver/tap_text.h"
#include "platform/system_banner.h"

namespace korva::driver {

ScriptRunner::ScriptRunner(Host& host, RunOptions options, std::ostream& err)
    : host_(host), options_(std::move(options)), err_(err) {}

Json ScriptRunner::dump() const {
  DumpContext ctx;
  ctx.baseUrl = options_.baseUrl;
  if (options_.globals) ctx.globals = options_.globals();
  return makeDump(host_.runtime(), ctx);
}

int ScriptRunner::run(const std::vector<Command>& commands) {
  for (const auto& c : commands) {
    switch (execute(c)) {
      case Step::Next:
        continue;
      case Step::Stop:
        return finish(kExitOk);
      case Step::Fail:
        return finish(kExitFailure);
      case Step::NotFound:
        return finish(kExitNotFound);
    }
  }
  return finish(kExitOk);
}

int ScriptRunner::runIdle(double ms) {
  host_.advance(ms, {});
  return finish(kExitOk);
}

int ScriptRunner::finish(int code) {
  // After a failed write no closing dump is tried, but a run that ended with kExitNotFound still
  // gets one, which shows the state the search failed in. If this dump cannot be written, its
  // failure replaces the earlier code.
  if (options_.dumpAtExit.empty() || code == kExitFailure) return code;
  host_.settle();
  std::string error;
  if (!writeJsonFile(options_.dumpAtExit, dump(), error)) {
    err_ << "korva: " << error << '\n';
    return kExitFailure;
  }
  return code;
}

ScriptRunner::Step ScriptRunner::execute(const Command& c) {
  Runtime& rt = host_.runtime();
  auto where = [&] { return "korva: line " + std::to_string(c.line) + ": "; };
  switch (c.kind) {
    case CommandKind::Wait:
      // An app that exits during a wait ends the script early but not as an error: Stop becomes
      // kExitOk.
      return host_.advance(c.numbers[0], {}) ? Step::Next : Step::Stop;
    case CommandKind::Tap:
      rt.queueTap(c.numbers[0], c.numbers[1]);
      return Step::Next;
    case CommandKind::Drag:
      return drag(c);
    case CommandKind::DragHold:
      return drag(c, false);
    case CommandKind::Lift:
      if (held_) rt.queueTouch(TouchPhase::Ended, held_->x, held_->y);
      held_.reset();
      return Step::Next;
    case CommandKind::TapText: {
      // The search happens once, with no frame run first, so a text that a queued tap will bring
      // up needs a wait before this command.
      if (auto p = findTapText(rt, c.text)) {
        rt.queueTap(p->x, p->y);
        return Step::Next;
      }
      err_ << where() << "no text \"" << escapeGlyphs(c.text)
           << "\" on screen; the texts on screen:\n";
      for (const auto& t : onScreenTexts(rt)) err_ << "  \"" << escapeGlyphs(t) << "\"\n";
      return Step::NotFound;
    }
    case CommandKind::WaitText: {
      // In steps of a few frames: a text shows once its screen has built and laid out.
      constexpr double kStepMs = 50, kLimitMs = 30000;
      // The search comes before each advance, so a text already shown costs no time. With waited
      // going from 0 to 30000 in steps of 50, a missing text is looked for 601 times.
      for (double waited = 0; waited <= kLimitMs; waited += kStepMs) {
        if (findTapText(rt, c.text)) return Step::Next;
        if (!host_.advance(kStepMs, {})) return Step::Stop;
      }
      err_ << where() << "no text \"" << escapeGlyphs(c.text)
           << "\" on screen after 30 s; the texts on screen:\n";
      for (const auto& t : onScreenTexts(rt)) err_ << "  \"" << escapeGlyphs(t) << "\"\n";
      return Step::NotFound;
    }
    case CommandKind::Key:
      rt.queueKey(c.text, KeyPhase::Down);
      rt.queueKey(c.text, KeyPhase::Up);
      return Step::Next;
    case CommandKind::Notify:
      host_.notify(c.event);
      return Step::Next;
    case CommandKind::Push:
    case CommandKind::PushPreview: {
      // As the inbox of a window makes it: a remote notification of the payload's keys.
      Json event = Json::object();
      // The type is fixed first and the payload's own is skipped: {"type":"x","id":7} becomes
      // {"type":"remote","id":7}.
      event["type"] = "remote";
      for (const auto& [key, value] : c.event.items())
        if (key != "type") event[key] = value;
      receivePush(rt, event, options_.appName, c.kind == CommandKind::PushPreview);
      return Step::Next;
    }
    case CommandKind::Offline:
    case CommandKind::Online:
      host_.prober().setOnline(c.kind == CommandKind::Online);
      return Step::Next;
    case CommandKind::Hold:
      host_.holds().hold(c.text);
      return Step::Next;
    case CommandKind::Release:
      host_.holds().release(c.text);
      return Step::Next;
    case CommandKind::AlertButton: {
      // The open alert is read only after the press has failed, to list its buttons in the
      // message; null means that none is open.
      if (rt.pressAlertButton(c.text)) return Step::Next;
      const Alert* a = rt.openAlert();
      err_ << where() << "no button \"" << c.text << "\" on an open alert";
      if (a) {
        err_ << "; the alert \"" << a->title << "\" has:";
        for (const auto& b : a->buttons) err_ << " \"" << b << "\"";
      } else {
        err_ << "; no alert is open";
      }
      err_ << '\n';
      return Step::NotFound;
    }
    case CommandKind::Shot: {
      host_.settle();
      std::string error;
      if (host_.saveShot(c.text, error)) return Step::Next;
      err_ << where() << error << '\n';
      return Step::Fail;
    }
    case CommandKind::Dump: {
      host_.settle();
      std::string error;
      if (writeJsonFile(c.text, dump(), error)) return Step::Next;
      err_ << where() << error << '\n';
      return Step::Fail;
    }
    case CommandKind::Quit:
      return Step::Stop;
  }
  return Step::Next;
}

// A touch put down at the start, moved along a straight line frame by frame over the time and
// lifted at the end, so that a scroll view follows it and keeps the momentum of the last moves.
// A finger still held from an earlier drag-hold is lifted first.
ScriptRunner::Step ScriptRunner::drag(const Command& c, bool lift) {
  Runtime& rt = host_.runtime();
  double x1 = c.numbers[0], y1 = c.numbers[1], x2 = c.numbers[2], y2 = c.numbers[3];
  double ms = c.numbers[4];
  if (held_) rt.queueTouch(TouchPhase::Ended, held_->x, held_->y);
  held_.reset();
  rt.queueTouch(TouchPhase::Began, x1, y1);
  double reached = 0;
  bool going = host_.advance(ms, [&](double elapsed) {
    // The elapsed time can exceed ms when the host carries over a remainder from earlier waits, so
    // the share is capped at 1. For a drag from y 400 to 200 over 200 ms, a frame at 50 ms gives
    // 0.25 and y 350.
    reached = ms > 0 ? std::min(1.0, elapsed / ms) : 1.0;
    rt.queueTouch(TouchPhase::Moved, x1 + (x2 - x1) * reached, y1 + (y2 - y1) * reached);
  });
  // The run is ending, so no lift is queued and held_ stays empty.
  if (!going) return Step::Stop;
  // Frames seldom end exactly on ms, and a very short drag may run none at all. This last move
  // puts the finger on the end point before it is lifted or held.
  if (reached < 1) rt.queueTouch(TouchPhase::Moved, x2, y2);
  if (lift)
    rt.queueTouch(TouchPhase::Ended, x2, y2);
  else
    held_ = Point{x2, y2};
  return Step::Next;
}

}  // namespace korva::driver
