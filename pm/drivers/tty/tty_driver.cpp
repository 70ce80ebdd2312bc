#include "pm/drivers/tty/tty_driver.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace pm::tty {
namespace {

constexpr int kIconCols = 4, kIconRows = 2;  // the cell look's icon box

ColourMode ModeFor(const Caps& caps) {
    return ChooseColourMode(caps.colors, caps.rgb, std::getenv("COLORTERM"),
                            std::getenv("NO_COLOR"));
}

}  // namespace

std::unique_ptr<Driver> OpenTtyDriver(std::string& why, const std::string& sayFirst) {
    auto term = Terminal::Open(why);
    if (!term) return nullptr;
    if (!sayFirst.empty()) std::fprintf(stderr, "%s\n", sayFirst.c_str());
    return std::make_unique<TtyDriver>(std::move(term));
}

TtyDriver::TtyDriver(std::unique_ptr<Terminal> term)
    : loop_({SIGWINCH, SIGTSTP, SIGCONT}, [this](int signo, InputSink&) { signalled(signo); }),
      term_(std::move(term)),
      mode_(ModeFor(term_->caps())),
      parser_(term_->utf8(), EscDelayFromEnv()),
      writer_(term_->caps(), mode_, term_->utf8()) {
    parser_.setKeys(term_->caps().keys);
    // A lone Esc whose time is up comes before anything read after it.
    inSource_ = loop_.add([this](short, InputSink& sink) {
        queueParsed(nowMs());
        readInput(sink);
        queueParsed(nowMs());
    });
    outSource_ = loop_.add([this](short, InputSink&) { term_->flush(); });
    term_->takeOver();
    term_->size(cols_, rows_);
}

TtyDriver::~TtyDriver() {
    tops_.clear();
    term_->giveBack(true);
}

int64_t TtyDriver::nowMs() {
    return loop_.nowMs();
}

// The stacking, bottom first: windows kept below, the others, those kept above, and
// popups above everything.
constexpr int kLayers = 4;
int TtyDriver::Layer(const Top& t) {
    if (t.kind == TopKind::Popup) return 3;
    return (t.state & TS_ABOVE) ? 2 : (t.state & TS_BELOW) ? 0 : 1;
}

TtyDriver::Top* TtyDriver::find(HWND hwnd) {
    for (auto& t : tops_)
        if (t->hwnd == hwnd) return t.get();
    return nullptr;
}

void TtyDriver::raiseTop(HWND hwnd) {
    auto it = std::find_if(tops_.begin(), tops_.end(), [&](auto& t) { return t->hwnd == hwnd; });
    if (it == tops_.end() || it + 1 == tops_.end()) return;
    auto t = std::move(*it);
    if (t->visible) damage(t->rect);
    tops_.erase(it);
    tops_.push_back(std::move(t));
}

void TtyDriver::damage(IRect r) {
    if (Empty(r)) return;
    if (Empty(damage_)) {
        damage_ = r;
        return;
    }
    const int x0 = std::min(damage_.x, r.x), y0 = std::min(damage_.y, r.y);
    const int x1 = std::max(damage_.x + damage_.cx, r.x + r.cx);
    const int y1 = std::max(damage_.y + damage_.cy, r.y + r.cy);
    damage_ = IRect{x0, y0, x1 - x0, y1 - y0};
}

void TtyDriver::damageAll() {
    damagedAll_ = true;
}

// ---- windows ----

void TtyDriver::createTop(HWND top, const TopSpec& spec) {
    if (find(top)) return;
    auto t = std::make_unique<Top>();
    t->hwnd = top;
    t->kind = spec.kind;
    t->rect = spec.rect;
    t->buf.resize(spec.rect.cx, spec.rect.cy);
    t->canvas = std::make_unique<CellCanvas>(kIconCols, kIconRows, mode_ != ColourMode::Mono);
    tops_.push_back(std::move(t));
}

void TtyDriver::destroyTop(HWND top) {
    auto it = std::find_if(tops_.begin(), tops_.end(), [&](auto& t) { return t->hwnd == top; });
    if (it == tops_.end()) return;
    if ((*it)->grab) term_->allMotion(false);
    if ((*it)->visible) damage((*it)->rect);
    if (pressTop_ == top) pressTop_ = NULLHANDLE;
    if (focusTo_ == top) focusTo_ = NULLHANDLE;
    tops_.erase(it);
}

void TtyDriver::setTopRect(HWND top, IRect r) {
    if (Top* t = find(top)) {
        if (t->visible) {
            damage(t->rect);
            damage(r);
        }
        t->rect = r;
        t->buf.resize(r.cx, r.cy);
    }
}

void TtyDriver::showTop(HWND top, bool visible) {
    Top* t = find(top);
    if (!t) return;
    if (t->visible != visible) damage(t->rect);
    t->visible = visible;
    if (!visible && t->grab) {
        t->grab = false;
        term_->allMotion(false);
    }
    if (visible) raiseTop(top);
    // The terminal holds nothing else: a frame that appears gets the keyboard, as a
    // window manager's new window would.
    if (visible && t->kind == TopKind::Frame) focusTo_ = top;
}

void TtyDriver::setTopTitle(HWND top, const char* cp437) {
    Top* t = find(top);
    if (!t || t->kind != TopKind::Frame) return;
    title_ = cp437 ? cp437 : "";
}

void TtyDriver::activateTop(HWND top) {
    if (Top* t = find(top); t && t->kind != TopKind::Popup) raiseTop(top);
}

void TtyDriver::setTopState(HWND top, uint32_t flags) {
    if (Top* t = find(top)) {
        if (t->visible && t->state != flags) damage(t->rect);
        t->state = flags;
    }
}

uint32_t TtyDriver::topState(HWND top) {
    const Top* t = find(top);
    return t ? t->state : 0;
}

Canvas* TtyDriver::beginPaint(HWND top, IRect dirty) {
    Top* t = find(top);
    if (!t) return nullptr;
    t->canvas->begin(t->buf, dirty);
    return t->canvas.get();
}

void TtyDriver::endPaint(HWND top) {
    if (Top* t = find(top); t && t->visible) damage(t->rect);
}

void TtyDriver::grab(HWND top, bool on) {
    if (Top* t = find(top)) {
        t->grab = on;
        term_->allMotion(on);  // hover reports while a menu is up
    }
}

// ---- output ----

// Composes the cells of area (platform units, on the screen) afresh, bottom-up.
void TtyDriver::compose(IRect area) {
    if (screen_.cols != cols_ || screen_.rows != rows_) screen_.reset(cols_, rows_);
    screen_.blank(IRect{area.x, rows_ - (area.y + area.cy), area.cx, area.cy});
    for (int pass = 0; pass < kLayers; ++pass)
        for (auto& t : tops_) {
            if (!t->visible || Layer(*t) != pass) continue;
            const IRect r = t->rect;
            const IRect in = Intersect(area, IRect{r.x, r.y, t->buf.cx, t->buf.cy});
            for (int y = in.y; y < in.y + in.cy; ++y) {
                const int row = rows_ - 1 - y;
                for (int x = in.x; x < in.x + in.cx; ++x)
                    screen_.at(x, row) = Resolved(t->buf.at(x - r.x, y - r.y));
            }
        }
}

// A new terminal size: each window keeps its distance from the top and is pulled back
// onto the screen; the terminal is cleared and written afresh.
void TtyDriver::fitScreen(InputSink& sink) {
    int cols = 0, rows = 0;
    term_->size(cols, rows);
    if (cols == cols_ && rows == rows_) return;
    const int dy = rows - rows_;
    cols_ = cols;
    rows_ = rows;
    // Each window is told where it stands now, even where that is where it was: a dialog
    // then fits itself to the new size (the sink may resize windows, so not in the loop).
    std::vector<std::pair<HWND, IRect>> moves;
    for (auto& t : tops_) {
        IRect& r = t->rect;
        r.x = std::max(0, std::min(r.x, cols_ - r.cx));
        r.y = std::max(0, std::min(r.y + dy, rows_ - r.cy));
        if (t->kind != TopKind::Popup) moves.emplace_back(t->hwnd, r);
    }
    for (const auto& [hwnd, r] : moves) sink.moved(hwnd, r.x, r.y);
    writer_.forget();
    damageAll();
}

void TtyDriver::present(InputSink& sink) {
    if (!term_->taken()) return;
    // The size only after a resize: SIGWINCH, and for a while after it, since the size
    // read can lag the signal.
    if (sizeUntil_ && nowMs() <= sizeUntil_)
        fitScreen(sink);
    else
        sizeUntil_ = 0;
    // Bytes the terminal has not taken yet come first: nothing new is added behind them.
    if (term_->pending() && !term_->flush()) return;
    const IRect screen{0, 0, cols_, rows_};
    const IRect area = damagedAll_ ? screen : Intersect(damage_, screen);
    if (Empty(area) && title_ == titleSent_) return;
    if (damagedAll_) writer_.forget();
    damagedAll_ = false;
    damage_ = IRect{};
    out_.clear();
    if (!Empty(area)) {
        compose(area);
        writer_.diff(screen_, IRect{area.x, rows_ - (area.y + area.cy), area.cx, area.cy}, out_);
    }
    if (title_ != titleSent_) {
        titleSent_ = title_;
        std::string text;
        for (char ch : title_) AppendGlyph(text, static_cast<uint8_t>(ch), term_->utf8());
        out_ += term_->title(text);
    }
    if (!out_.empty()) term_->write(out_);
}

// ---- input ----

void TtyDriver::queueParsed(int64_t now) {
    InputEvent e;
    while (parser_.next(e, now)) {
        // Of motions in a row only the last counts.
        if (e.kind == InputEvent::Motion && !queue_.empty() &&
            queue_.back().e.kind == InputEvent::Motion && queue_.back().e.button == e.button)
            queue_.pop_back();
        queue_.push_back(Queued{e, now});
    }
}

void TtyDriver::readInput(InputSink& sink) {
    char buf[4096];
    for (bool first = true;; first = false) {
        const ssize_t n = read(term_->inFd(), buf, sizeof buf);
        if (n > 0) {
            parser_.feed(buf, static_cast<size_t>(n), nowMs());
            if (static_cast<size_t>(n) < sizeof buf) return;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if ((n == 0 && !first) || (n < 0 && errno == EAGAIN)) return;
        // Readable, yet nothing there (or an error): the terminal hung up.
        inputGone_ = true;
        loop_.lost(sink);
        return;
    }
}

void TtyDriver::signalled(int signo) {
    switch (signo) {
        case SIGWINCH:
            sizeUntil_ = nowMs() + 500;  // read before the frames of the next moments
            break;
        case SIGTSTP:
            suspend();
            break;
        case SIGCONT:
            // Stopped by someone else (SIGSTOP): the shell had the terminal meanwhile.
            term_->reassert();
            resumed();
            break;
        default:
            break;
    }
}

void TtyDriver::suspend() {
    term_->giveBack(false);
    // The stop itself, at SIGTSTP's default action, which the kernel discards in an
    // orphaned process group (nothing could continue us there): then we just go on.
    struct sigaction dfl {
    }, old{};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(SIGTSTP, &dfl, &old);
    ::raise(SIGTSTP);  // the C library's, not ours
    sigset_t tstp;
    sigemptyset(&tstp);
    sigaddset(&tstp, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &tstp, nullptr);  // stopped here, until fg
    sigprocmask(SIG_BLOCK, &tstp, nullptr);
    sigaction(SIGTSTP, &old, nullptr);
    term_->takeOver();
    resumed();
}

// The terminal is ours again after the shell had it: hover reports while a menu is up,
// the size read anew, every cell sent again.
void TtyDriver::resumed() {
    if (std::any_of(tops_.begin(), tops_.end(), [](auto& t) { return t->grab; }))
        term_->allMotion(true);
    sizeUntil_ = nowMs() + 500;
    writer_.forget();
    damageAll();
}

TtyDriver::Top* TtyDriver::pointerTop(int x, int y) {
    for (auto it = tops_.rbegin(); it != tops_.rend(); ++it)
        if ((*it)->visible && (*it)->grab) return it->get();
    if (buttons_)
        if (Top* t = find(pressTop_)) return t;
    for (int pass = kLayers - 1; pass >= 0; --pass)
        for (auto it = tops_.rbegin(); it != tops_.rend(); ++it) {
            Top& t = **it;
            if (!t.visible || Layer(t) != pass) continue;
            if (x >= t.rect.x && y >= t.rect.y && x < t.rect.x + t.rect.cx &&
                y < t.rect.y + t.rect.cy)
                return &t;
        }
    return nullptr;
}

void TtyDriver::button(int b, bool down, int x, int y, uint32_t kc, int64_t at, InputSink& sink) {
    Top* t = pointerTop(x, y);
    if (down) {
        if (buttons_ == 0) pressTop_ = t ? t->hwnd : NULLHANDLE;
        buttons_ |= 1 << b;
    } else {
        buttons_ &= ~(1 << b);
    }
    if (t) sink.button(t->hwnd, x - t->rect.x, y - t->rect.y, b, down, kc, at);
}

void TtyDriver::mouse(const Queued& q, InputSink& sink) {
    const InputEvent& e = q.e;
    const int x = e.col, y = rows_ - 1 - e.row;
    auto releaseAll = [&] {
        for (int b = 1; b <= 3; ++b)
            if (buttons_ & (1 << b)) button(b, false, x, y, e.kc, q.at, sink);
    };
    switch (e.kind) {
        case InputEvent::Press:
            // A press of a button held already: its release was lost on the way.
            if (buttons_ & (1 << e.button)) button(e.button, false, x, y, e.kc, q.at, sink);
            button(e.button, true, x, y, e.kc, q.at, sink);
            return;
        case InputEvent::Release:
            if (buttons_ & (1 << e.button)) button(e.button, false, x, y, e.kc, q.at, sink);
            return;
        case InputEvent::ReleaseAll:
            releaseAll();
            return;
        case InputEvent::Wheel:
            if (Top* t = pointerTop(x, y))
                sink.wheel(t->hwnd, x - t->rect.x, y - t->rect.y, e.dx, e.dy, e.kc);
            return;
        case InputEvent::Motion: {
            if (e.button == 0) releaseAll();  // nothing is held, whatever we missed
            if (Top* t = pointerTop(x, y))
                sink.motion(t->hwnd, x - t->rect.x, y - t->rect.y, e.kc, q.at);
            return;
        }
        default:
            return;
    }
}

void TtyDriver::deliver(const Queued& q, InputSink& sink) {
    const InputEvent& e = q.e;
    switch (e.kind) {
        case InputEvent::Key: {
            HWND top = NULLHANDLE;
            for (auto it = tops_.rbegin(); it != tops_.rend() && !top; ++it)
                if ((*it)->visible && ((*it)->grab || (*it)->kind != TopKind::Popup))
                    top = (*it)->hwnd;
            const uint32_t kc = e.kc | (e.vk ? KC_VIRTUALKEY : 0) | (e.ch ? KC_CHAR : 0);
            // Terminals send no releases, and buttons click on the release of Space.
            sink.key(top, e.vk, e.ch, kc);
            sink.key(top, e.vk, e.ch, kc | KC_KEYUP);
            return;
        }
        case InputEvent::Redraw:
            damageAll();
            return;
        case InputEvent::Interrupt:
            loop_.end(sink);
            return;
        case InputEvent::Suspend:
            suspend();
            return;
        default:
            mouse(q, sink);
            return;
    }
}

void TtyDriver::wait(int64_t deadlineMs, InputSink& sink) {
    if (focusTo_) {
        const HWND top = focusTo_;
        focusTo_ = NULLHANDLE;
        if (Top* t = find(top); t && t->visible) {
            sink.focusChanged(top, true);
            return;
        }
    }
    if (!queue_.empty()) {
        const Queued q = queue_.front();
        queue_.pop_front();
        deliver(q, sink);
        return;
    }
    present(sink);

    int64_t until = deadlineMs;
    const int64_t esc = parser_.deadline();
    if (esc >= 0 && (until < 0 || esc < until)) until = esc;
    loop_.set(inSource_, inputGone_ ? -1 : term_->inFd(), POLLIN);
    loop_.set(outSource_, term_->pending() ? term_->outFd() : -1, POLLOUT);
    if (loop_.wait(until, sink) < 0) return;
    queueParsed(nowMs());  // a lone Esc whose time is up
    if (!queue_.empty()) {
        const Queued q = queue_.front();
        queue_.pop_front();
        deliver(q, sink);
    }
}

}  // namespace pm::tty
