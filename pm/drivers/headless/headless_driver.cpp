/*
 * A simulated screen for tests: input comes from a queue, drawing goes into a list, and both live
 * in the Screen that the driver shares with its host. A wait either takes one event from the queue
 * and turns it into InputSink calls, or lets the host move time on. A paint runs from beginPaint,
 * which points the window's canvas at the dirty area, through canvas calls that append to ops, to
 * endPaint, which counts it. The order of tops is the z-order, so raising a window also changes
 * which one the pointer hits.
 */
#include "pm/drivers/headless/headless_driver.h"

#include <algorithm>
#include <cstdlib>

namespace pm::headless {
namespace {

// In cells an icon takes a box of 4 by 2 (the cell look's), whatever its picture's size.
constexpr int kCellIconCx = 4, kCellIconCy = 2;

// An overlap without width or height is none, so rectangles that merely share an edge do not meet.
bool Meets(IRect a, IRect b) {
    const IRect c = Intersect(a, b);
    return c.cx > 0 && c.cy > 0;
}

// Records what is drawn, clipped as a screen would clip it.
class RecordingCanvas final : public Canvas {
  public:
    // The canvas keeps the window's handle, not its TopState, because entries of tops move when
    // windows are raised or destroyed.
    RecordingCanvas(Screen& s, HWND top, FontInfo font) : s_(s), top_(top), font_(font) {}
    void begin(IRect dirty) { dirty_ = clip_ = dirty; }
    // Cut against the dirty area, not the previous clip, so a later clip may be wider than the one
    // before it but never leaves the area being painted.
    void setClip(IRect r) override { clip_ = Intersect(r, dirty_); }
    void fill(IRect r, uint32_t rgb) override {
        const IRect c = Intersect(r, clip_);
        if (c.cx <= 0 || c.cy <= 0) return;
        s_.ops.push_back(DrawOp{top_, DrawOp::Fill, c.x, c.y, c.cx, c.cy, rgb, {}});
    }
    void line(int x0, int y0, int x1, int y1, uint32_t rgb) override {
        // Both ends are drawn, hence the + 1: from x 2 to 6 is 5 wide, and a level line is 1 high,
        // where 0 would never meet the clip. Only this bounding box is tested, and the operation
        // keeps the unclipped ends.
        const IRect box{std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0) + 1,
                        std::abs(y1 - y0) + 1};
        if (!Meets(box, clip_)) return;
        s_.ops.push_back(DrawOp{top_, DrawOp::Line, x0, y0, x1, y1, rgb, {}});
    }
    void text(int x, int baseline, const char* cp437, int len, uint32_t rgb) override {
        if (s_.cells) {
            // A cell holds a character or not: what falls outside the clip is not drawn.
            const int from = std::max(x, clip_.x), to = std::min(x + len, clip_.x + clip_.cx);
            if (baseline < clip_.y || baseline >= clip_.y + clip_.cy || to <= from) return;
            cp437 += from - x;
            len = to - from;
            x = from;
        }
        if (len <= 0) return;
        // In pixels the text is recorded whole as soon as its box meets the clip: 3 characters on
        // baseline 10 give a box at y 6, 21 wide and 19 high.
        const IRect box{x, baseline - font_.descent, len * font_.maxCharInc, font_.height()};
        if (!Meets(box, clip_)) return;
        s_.ops.push_back(DrawOp{top_, DrawOp::Text, box.x, box.y, box.cx, box.cy, rgb,
                                std::string(cp437, static_cast<size_t>(len))});
    }
    void icon(int x, int y, const IconImage& img) override {
        const IRect box{x, y, s_.cells ? kCellIconCx : img.cx, s_.cells ? kCellIconCy : img.cy};
        if (!Meets(box, clip_)) return;
        s_.ops.push_back(DrawOp{top_, DrawOp::Icon, x, y, box.cx, box.cy, 0, {}});
    }
    void underline(int x, int baseline, int len, int descent, uint32_t rgb) override {
        if (!s_.cells) return Canvas::underline(x, baseline, len, descent, rgb);
        if (!Meets(IRect{x, baseline, len, 1}, clip_)) return;
        s_.ops.push_back(DrawOp{top_, DrawOp::Underline, x, baseline, len, 1, rgb, {}});
    }

  private:
    Screen& s_;
    HWND top_;
    FontInfo font_;
    IRect dirty_, clip_;
};

}  // namespace

TopState* Screen::top(HWND hwnd) {
    for (TopState& t : tops)
        if (t.hwnd == hwnd) return &t;
    return nullptr;
}

const TopState* Screen::top(HWND hwnd) const {
    for (const TopState& t : tops)
        if (t.hwnd == hwnd) return &t;
    return nullptr;
}

void Screen::raise(HWND hwnd) {
    auto it =
        std::find_if(tops.begin(), tops.end(), [&](const TopState& t) { return t.hwnd == hwnd; });
    if (it == tops.end()) return;
    // Copied before the erase, which shifts the later entries down. A TopState pointer taken
    // before a raise may name another window after it.
    TopState t = *it;
    tops.erase(it);
    tops.push_back(t);
}

DeviceFacts HeadlessDriver::device() {
    DeviceFacts d;
    d.cells = s_->cells;
    d.thin = s_->cells ? 1 : s_->scale;  // the text keeps its size
    return d;
}

void HeadlessDriver::deliver(const RawEvent& e, InputSink& sink) {
    Screen& s = *s_;
    const int64_t now = host_->now;
    switch (e.kind) {
        case RawEvent::Button:
        case RawEvent::Motion:
        case RawEvent::Wheel: {
            // A grabbing popup gets everything; else the top-most window under the point,
            // popups before the others.
            const TopState* hit = nullptr;
            for (auto it = s.tops.rbegin(); it != s.tops.rend() && !hit; ++it)
                if (it->visible && it->grab) hit = &*it;
            // As with X's implicit grab, the window pressed in keeps the pointer until the
            // last button is released.
            if (!hit && s.buttonsDown > 0) hit = s.top(s.pressTop);
            for (int pass = 0; pass < 2 && !hit; ++pass) {
                for (auto it = s.tops.rbegin(); it != s.tops.rend(); ++it) {
                    const bool popup = it->desc.kind == TopKind::Popup;
                    if (!it->visible || popup != (pass == 0)) continue;
                    const IRect& r = it->rect;
                    if (e.x >= r.x && e.y >= r.y && e.x < r.x + r.cx && e.y < r.y + r.cy) {
                        hit = &*it;
                        break;
                    }
                }
            }
            // Counted only after hit is chosen: at the last release buttonsDown is still 1 above,
            // so the release reaches the window that was pressed. An unmatched release leaves the
            // count at 0.
            if (e.kind == RawEvent::Button) {
                if (e.down && s.buttonsDown++ == 0) s.pressTop = hit ? hit->hwnd : NULLHANDLE;
                if (!e.down && s.buttonsDown > 0) --s.buttonsDown;
            }
            if (!hit) return;
            // Handle and position are taken before the sink is called, since a handler may create,
            // raise or destroy windows and leave hit dangling. A window at (100, 50) gets the
            // screen point (130, 70) as (30, 20).
            const HWND top = hit->hwnd;
            const int x = e.x - hit->rect.x, y = e.y - hit->rect.y;
            if (e.kind == RawEvent::Button)
                sink.button(top, x, y, e.button, e.down, e.kc, now);
            else if (e.kind == RawEvent::Wheel)
                sink.wheel(top, x, y, e.dx, e.dy, e.kc);
            else
                sink.motion(top, x, y, e.kc, now);
            return;
        }
        case RawEvent::Key: {
            // Keys follow a visible grabbing window, the top-most if there are several, and
            // otherwise the active window, wherever the pointer is.
            HWND top = NULLHANDLE;
            for (auto it = s.tops.rbegin(); it != s.tops.rend() && !top; ++it)
                if (it->visible && it->grab) top = it->hwnd;
            if (!top) top = WinQueryActiveWindow(HWND_DESKTOP);
            sink.key(top, e.vk, e.ch, e.kc);
            return;
        }
        case RawEvent::Close:
            sink.closeRequest(e.top);
            return;
        case RawEvent::Move:
            // The rectangle changes before the sink hears of it, so that both agree; a move of an
            // unknown window is dropped.
            if (TopState* t = s.top(e.top)) {
                t->rect.x = e.x;
                t->rect.y = e.y;
                sink.moved(e.top, e.x, e.y);
            }
            return;
        case RawEvent::Quit:
            sink.quit();
            return;
        case RawEvent::Focus:
            // For Focus, down carries whether the window gained the focus.
            sink.focusChanged(e.top, e.down);
            return;
        case RawEvent::Display:
            // The new screen is in place before displayChanged, so a handler that asks for sizes
            // or monitors gets the new ones.
            s.cx = e.x;
            s.cy = e.y;
            s.monitors = e.monitors;
            sink.displayChanged();
            return;
        case RawEvent::WorkArea:
            s.workAreas = e.monitors;
            sink.usableAreaChanged(NULLHANDLE);
            return;
    }
}

void HeadlessDriver::wait(int64_t deadline, InputSink& sink) {
    Screen& s = *s_;
    ++s.waitDepth;
    // A destructor lowers the depth on every way out, the early return included.
    struct Leave {
        Screen& s;
        ~Leave() { --s.waitDepth; }
    } leave{s};
    // One raw event per call: the core empties its queue in between, as it would between
    // two real events. Only with nothing to deliver does time move on.
    if (!s.events.empty()) {
        // Copied and removed before delivery: a handler that waits again then takes the next
        // event, not this one a second time.
        const RawEvent e = s.events.front();
        s.events.pop_front();
        deliver(e, sink);
        return;
    }
    if (!host_->idle(deadline)) sink.quit();
}

void HeadlessDriver::createTop(HWND top, const TopSpec& desc) {
    // The new window goes on top of the z-order but starts hidden, so it takes no pointer input
    // until showTop.
    TopState t;
    t.hwnd = top;
    t.desc = desc;
    t.rect = desc.rect;
    s_->tops.push_back(t);
    canvases_[top] = std::make_unique<RecordingCanvas>(*s_, top, font());
}

void HeadlessDriver::destroyTop(HWND top) {
    // A canvas pointer obtained from beginPaint for this window is dead from here on.
    canvases_.erase(top);
    auto& v = s_->tops;
    v.erase(std::remove_if(v.begin(), v.end(), [&](const TopState& t) { return t.hwnd == top; }),
            v.end());
}

void HeadlessDriver::setTopRect(HWND top, IRect r) {
    if (TopState* t = s_->top(top)) t->rect = r;
}

int HeadlessDriver::monitors(IRect* out, int max) {
    if (s_->monitors.empty()) return WholeScreen(out, max, s_->cx, s_->cy);
    int n = 0;
    // Monitors beyond max are left out, and the count returned is of those written.
    for (const Monitor& m : s_->monitors)
        if (n < max) out[n++] = IRect{m.x, m.y, m.cx, m.cy};
    return n;
}

int HeadlessDriver::workAreas(IRect* out, int max) {
    const int n = monitors(out, max);
    // Work areas pair with monitors by index, so they are used only when the two counts agree; an
    // empty list leaves the monitors whole.
    if (s_->workAreas.size() != static_cast<size_t>(n)) return n;
    for (int i = 0; i < n; ++i) {
        const Monitor& a = s_->workAreas[static_cast<size_t>(i)];
        out[i] = UsablePart(out[i], IRect{a.x, a.y, a.cx, a.cy});
    }
    return n;
}

Extents HeadlessDriver::frameExtents(HWND top) {
    const TopState* t = s_->top(top);
    if (!t || t->desc.kind != TopKind::Dialog) return {};
    const Frame& f = s_->dialogFrame;
    return Extents{f.left, f.right, f.top, f.bottom};
}

void HeadlessDriver::setTopState(HWND top, uint32_t flags) {
    if (TopState* t = s_->top(top)) t->managerState = flags;
}

uint32_t HeadlessDriver::topState(HWND top) {
    const TopState* t = s_->top(top);
    return t ? t->managerState : 0;
}

void HeadlessDriver::showTop(HWND top, bool visible) {
    if (TopState* t = s_->top(top)) {
        // Keeps the state the window had when it was first shown; setTopState has to come before
        // that show to be seen in it, and later shows leave it alone.
        if (visible && !t->everShown) {
            t->everShown = true;
            t->stateAtFirstShow = t->managerState;
        }
        t->visible = visible;
        // A hidden window gives up its grab, and showing it again does not bring the grab back.
        if (!visible) t->grab = false;
    }
    // Done last, because raise moves entries of tops and t would no longer be good.
    if (visible) s_->raise(top);
}

void HeadlessDriver::setTopTitle(HWND top, const char* cp437) {
    if (TopState* t = s_->top(top)) t->title = cp437 ? cp437 : "";
}

void HeadlessDriver::setTopIcon(HWND top, const IconImage& icon) {
    if (TopState* t = s_->top(top)) {
        t->iconCx = icon.cx;
        t->iconCy = icon.cy;
    }
}

void HeadlessDriver::setTopEnabled(HWND top, bool enabled) {
    if (TopState* t = s_->top(top)) t->enabled = enabled;
}

Canvas* HeadlessDriver::beginPaint(HWND top, IRect dirty) {
    TopState* t = s_->top(top);
    auto it = canvases_.find(top);
    if (!t || it == canvases_.end()) return nullptr;
    // One canvas per window for its whole life, so a repaint allocates nothing.
    auto* c = static_cast<RecordingCanvas*>(it->second.get());
    // The dirty area is in the window's own coordinates, so it is cut to a rectangle at 0, 0 with
    // the window's present size. begin also resets the clip left from the last paint.
    c->begin(Intersect(dirty, IRect{0, 0, t->rect.cx, t->rect.cy}));
    return c;
}

void HeadlessDriver::endPaint(HWND top) {
    if (TopState* t = s_->top(top)) ++t->presents;
}

void HeadlessDriver::grab(HWND top, bool on) {
    if (TopState* t = s_->top(top)) t->grab = on;
}

}  // namespace pm::headless
