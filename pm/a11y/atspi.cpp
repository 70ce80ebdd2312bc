// The AT-SPI bridge: answers a reader's calls on our objects and sends it our events.
//
// Objects live under one path prefix and are made on demand from the core's view of the
// windows: ".../root" is the application, ".../w<hwnd>" a window, ".../m<hwnd>_<n>" item
// n of a pull-down. Nothing is kept per object but the states last announced.
#include "pm/a11y/atspi.h"

#include <errno.h>
#include <poll.h>
#include <sys/epoll.h>
#include <unistd.h>
#include <time.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "pm/a11y/sdbus.h"
#include "pm/drivers/common/cp437.h"

namespace pm::a11y {
namespace {

// OnCall is registered as the fallback for everything below this prefix, Path builds object paths
// from it and Parse takes them apart again, so the three have to agree on it. Parse also wants a
// slash after the prefix: the bare prefix names no object.
constexpr const char* kPrefix = "/org/a11y/atspi/accessible";
constexpr const char* kRootPath = "/org/a11y/atspi/accessible/root";
// The path that stands for "no object". nullRef sends it, for example when a child index is out of
// range or nothing lies under a point, so such a call still gets a well-formed answer instead of
// an error.
constexpr const char* kNullPath = "/org/a11y/atspi/null";
constexpr const char* kRegistry = "org.a11y.atspi.Registry";
constexpr const char* kAccessible = "org.a11y.atspi.Accessible";
constexpr const char* kApplication = "org.a11y.atspi.Application";
constexpr const char* kComponent = "org.a11y.atspi.Component";
constexpr const char* kAction = "org.a11y.atspi.Action";
constexpr const char* kProperties = "org.freedesktop.DBus.Properties";
constexpr const char* kEventObject = "org.a11y.atspi.Event.Object";
constexpr const char* kEventWindow = "org.a11y.atspi.Event.Window";
constexpr const char* kEventFocus = "org.a11y.atspi.Event.Focus";

// AT-SPI's numbers (atspi-constants.h).
enum : uint32_t {
    kRoleAlert = 2,
    kRoleCheckBox = 7,
    kRoleDialog = 16,
    kRoleFrame = 23,
    kRoleIcon = 26,
    kRoleLabel = 29,
    kRoleMenu = 33,
    kRoleMenuItem = 35,
    kRolePanel = 39,
    kRolePushButton = 43,
    kRoleRadioButton = 44,
    kRoleSeparator = 50,
    kRoleUnknown = 67,
    kRoleApplication = 75,
};
// These are bit positions, not masks: StateBits shifts a 1 by them. Values from 32 up land in the
// second of the two words that GetState sends, so the set has to be held in 64 bits.
enum : uint32_t {
    kStateActive = 1,
    kStateChecked = 4,
    kStateEnabled = 8,
    kStateExpandable = 9,
    kStateExpanded = 10,
    kStateFocusable = 11,
    kStateFocused = 12,
    kStateModal = 16,
    kStateSelectable = 22,
    kStateSelected = 23,
    kStateSensitive = 24,
    kStateShowing = 25,
    kStateVisible = 30,
    kStateIndeterminate = 32,
    kStateIsDefault = 39,
    kStateCheckable = 41,
};
constexpr uint32_t kRelationMemberOf = 5;
constexpr uint32_t kLayerWidget = 3, kLayerPopup = 5, kLayerWindow = 7;
// A third coordinate type, 2, has no name here: extents takes a value that is neither of these two
// as relative to the parent.
constexpr uint32_t kCoordsScreen = 0, kCoordsWindow = 1;

// The target of one call, filled in by Parse. When root is set the object is the application
// itself and node is not filled in, so code that needs a window or menu item has to test root
// first.
struct Object {
    bool root = false;
    A11yNode node;
};

// Number and name travel together so that GetRole and GetRoleName cannot disagree about an object.
struct RoleName {
    uint32_t role;
    const char* name;
};

// Maps the core's role to AT-SPI's. A role without a case of its own, A11yRole::Other among them,
// comes out as "unknown", so a role added to the core needs a case here before readers can tell it
// apart.
RoleName RoleOf(A11yRole r) {
    switch (r) {
        case A11yRole::Frame:
            return {kRoleFrame, "frame"};
        case A11yRole::Dialog:
            return {kRoleDialog, "dialog"};
        case A11yRole::Alert:
            return {kRoleAlert, "alert"};
        case A11yRole::PushButton:
            return {kRolePushButton, "push button"};
        case A11yRole::CheckBox:
            return {kRoleCheckBox, "check box"};
        case A11yRole::RadioButton:
            return {kRoleRadioButton, "radio button"};
        case A11yRole::Label:
            return {kRoleLabel, "label"};
        case A11yRole::Grouping:
            return {kRolePanel, "panel"};
        case A11yRole::Icon:
            return {kRoleIcon, "icon"};
        case A11yRole::Menu:
            return {kRoleMenu, "menu"};
        case A11yRole::MenuItem:
            return {kRoleMenuItem, "menu item"};
        case A11yRole::Separator:
            return {kRoleSeparator, "separator"};
        default:
            return {kRoleUnknown, "unknown"};
    }
}

// Builds the state set from a table that may give one of our flags several AT-SPI states:
// A11Y_SHOWING sets both showing and visible. For example, A11Y_CHECKED alone gives 1 << 4 = 16,
// and A11Y_CHECKABLE gives bit 41, which GetState sends as bit 9 (512) of the high word.
uint64_t StateBits(const A11yInfo& i) {
    static const struct {
        uint32_t ours, theirs;
    } map[] = {
        {A11Y_SHOWING, kStateShowing},
        {A11Y_SHOWING, kStateVisible},
        {A11Y_SENSITIVE, kStateSensitive},
        {A11Y_SENSITIVE, kStateEnabled},
        {A11Y_FOCUSABLE, kStateFocusable},
        {A11Y_FOCUSED, kStateFocused},
        {A11Y_CHECKABLE, kStateCheckable},
        {A11Y_CHECKED, kStateChecked},
        {A11Y_INDETERMINATE, kStateIndeterminate},
        {A11Y_DEFAULT, kStateIsDefault},
        {A11Y_ACTIVE, kStateActive},
        {A11Y_MODAL, kStateModal},
        {A11Y_SELECTABLE, kStateSelectable},
        {A11Y_SELECTED, kStateSelected},
        {A11Y_EXPANDED, kStateExpanded},
    };
    uint64_t bits = 0;
    // The 1 is widened to 64 bits before the shift, since a 32-bit one could not be shifted by 32,
    // 39 or 41.
    for (const auto& m : map)
        if (i.states & m.ours) bits |= uint64_t{1} << m.theirs;
    // Expandable has no flag of its own among our states; it follows from the role. Whether the
    // menu is open right now comes from A11Y_EXPANDED in the table.
    if (i.role == A11yRole::Menu) bits |= uint64_t{1} << kStateExpandable;
    return bits;
}

// D-Bus strings must be valid UTF-8, while the core's window texts are in code page 437, so names
// go through here before they are put into a message.
std::string Utf8(const std::string& cp437) {
    return Cp437ToUtf8(cp437.data(), static_cast<int>(cp437.size()));
}

// "Alt+F4" as a key binding's accelerator: "<Alt>F4".
std::string Accelerator(const std::string& shown) {
    std::string out, rest = shown;
    static const struct {
        const char* ours;
        const char* theirs;
    } mods[] = {{"Alt+", "<Alt>"}, {"Ctrl+", "<Control>"}, {"Shift+", "<Shift>"}};
    // Strips one known modifier after another from the front until a whole pass finds none, so
    // their order does not matter. "Shift+Ctrl+X" loses "Shift+" in the first pass and "Ctrl+" in
    // the second, and becomes "<Shift><Control>X". What remains is the key itself.
    for (bool again = true; again;) {
        again = false;
        for (const auto& m : mods)
            if (rest.rfind(m.ours, 0) == 0) {
                out += m.theirs;
                rest.erase(0, std::strlen(m.ours));
                again = true;
            }
    }
    // The key by its X keysym name, as readers parse it ("space", not "Space").
    if (rest == "Space") rest = "space";
    return out + rest;
}

// What a reader shows as the way to a control from the keyboard: the mnemonic; for menu
// items "mnemonic;path;accelerator", as the toolkits give it.
std::string KeyBinding(const A11yInfo& i) {
    // A mnemonic of 0 means that the control has none; the letter is then empty, not a string
    // holding a NUL.
    const std::string letter = i.mnemonic ? std::string(1, i.mnemonic) : std::string();
    // The middle field, the path, stays empty, but both semicolons are kept because readers split
    // the text on them. Mnemonic O with the shortcut "Ctrl+O" gives "O;;<Control>O"; with neither,
    // the result is ";;".
    if (i.role == A11yRole::MenuItem) return letter + ";;" + Accelerator(i.shortcut);
    if (i.role == A11yRole::Menu) return ";;" + Accelerator(i.shortcut);
    // Other controls are reached by Alt and their letter, such as "<Alt>O". Without a mnemonic the
    // result is empty rather than a bare "<Alt>".
    return letter.empty() ? std::string() : "<Alt>" + letter;
}

// Owns one reference to a message and drops it at the end of the scope, so the early returns in
// the message builders below do not leak it. It cannot be copied, since two owners would drop the
// same reference twice.
class Message {
  public:
    Message(const SdBus& sd, sd_bus_message* m) : sd_(sd), m_(m) {}
    ~Message() {
        if (m_) sd_.sd_bus_message_unref(m_);
    }
    Message(const Message&) = delete;
    Message& operator=(const Message&) = delete;
    sd_bus_message* get() const { return m_; }
    explicit operator bool() const { return m_ != nullptr; }

  private:
    const SdBus& sd_;
    sd_bus_message* m_;
};

// The bridge is driven from outside: the program polls descriptor() for at most timeoutMs() and
// then calls dispatch(), which runs the sd-bus handlers. Calls from readers go through OnCall to
// call() and on to one method per interface; the core's hooks go the other way and end in emit().
// With a session bus, its status replies decide when bus_ is joined and left; without one, bus_ is
// joined once and its loss ends the bridge.
class AtspiBridge final : public AccessibilityBridge {
  public:
    explicit AtspiBridge(const SdBus& sd) : sd_(sd) {}
    ~AtspiBridge() override {
        // The accessibility bus goes first, while watched_ can still be kept in step, then the
        // session bus, and the epoll descriptor that watched both goes last. Each step copes with
        // a bridge that was only partly set up.
        leave();
        if (session_) sd_.sd_bus_close_unref(session_);
        if (epoll_ >= 0) ::close(epoll_);
    }

    // Onto the accessibility bus at address.
    bool join(const char* address) {
        sd_bus* bus = nullptr;
        if (sd_.sd_bus_new(&bus) < 0) return false;
        // Stored before the setup calls, so that a failure in one of them can be undone by
        // leave(), which works on bus_.
        bus_ = bus;
        // Nothing here waits for the bus: the program is announced once the bus has
        // answered our hello (dispatch), so a bus that hangs cannot hang the program.
        if (sd_.sd_bus_set_address(bus_, address) < 0 || sd_.sd_bus_set_bus_client(bus_, 1) < 0 ||
            sd_.sd_bus_add_fallback(bus_, nullptr, kPrefix, &AtspiBridge::OnCall, this) < 0 ||
            sd_.sd_bus_add_object(bus_, nullptr, "/org/a11y/atspi/cache", &AtspiBridge::OnCache,
                                  this) < 0 ||
            sd_.sd_bus_start(bus_) < 0) {
            leave();
            return false;
        }
        return true;
    }

    // Follows the session bus's launcher: onto the accessibility bus while the session
    // has accessibility on (IsEnabled or ScreenReaderEnabled), off it again when not.
    bool followSession() {
        // The program waits on one descriptor, but this mode has two buses; the epoll set joins
        // them into one. If a step below fails, the destructor releases what has been opened so
        // far.
        epoll_ = epoll_create1(EPOLL_CLOEXEC);
        if (epoll_ < 0 || sd_.sd_bus_open_user(&session_) < 0) return false;
        // The two matches are asked for before the status is read, so a change that comes after
        // the first reading brings a signal and a new reading.
        if (sd_.sd_bus_match_signal(session_, nullptr, "org.a11y.Bus", "/org/a11y/bus", kProperties,
                                    "PropertiesChanged", &AtspiBridge::OnStatusChanged, this) < 0)
            return false;
        // A launcher that starts (or ends) after us.
        if (sd_.sd_bus_match_signal(session_, nullptr, "org.freedesktop.DBus",
                                    "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                    "NameOwnerChanged", &AtspiBridge::OnOwnerChanged, this) < 0)
            return false;
        askStatus();
        return true;
    }

  private:
    // Once the bus is ready: our name, and the registry told that we are here.
    bool announce() {
        // Called after each round of dispatch, so it has to do nothing once the name is known, and
        // it reports success while the bus is still greeting us. Only a failure after that returns
        // false, which makes dispatch give up the bus.
        if (unique_ || sd_.sd_bus_is_ready(bus_) <= 0) return true;
        const char* name = nullptr;
        if (sd_.sd_bus_get_unique_name(bus_, &name) < 0 || !name) return false;
        // The string belongs to the bus object and lives only as long as it does. From here on the
        // hooks start to send: a null unique_ is their sign that nobody can be told yet.
        unique_ = name;
        // Embed hands the registry our bus name and root path, by which it can reach the
        // application object. No reply handler is given, so nothing waits for the registry's
        // answer.
        return sd_.sd_bus_call_method_async(bus_, nullptr, kRegistry, kRootPath,
                                            "org.a11y.atspi.Socket", "Embed", nullptr, nullptr,
                                            "(so)", unique_, kRootPath) >= 0;
    }

    // What is still queued for the bus is dropped: a bus that stopped reading must not
    // keep the program from ending.
    void leave() {
        if (bus_) {
            // Erased while the bus can still be asked for its descriptor. A later bus may be given
            // the same number, and an old entry with the same events would make descriptor()
            // believe that it is already being watched.
            watched_.erase(sd_.sd_bus_get_fd(bus_));  // closing takes it out of the epoll set
            sd_.sd_bus_close_unref(bus_);
        }
        bus_ = nullptr;
        // The name belonged to the bus just released. Clearing it also silences the hooks until
        // announce() has run on a new bus.
        unique_ = nullptr;
        // What was last announced was told to a bus that is gone. Forgetting it makes the next bus
        // hear about focus and states from the beginning, and presses not yet carried out are
        // dropped with it.
        focus_ = A11yNode{};
        states_.clear();
        presses_.clear();
    }

    // A call to the session's bus launcher that does not start one where none runs: a
    // session without it has no accessibility to turn on.
    bool callLauncher(const char* iface, const char* member, sd_bus_message_handler_t onReply,
                      const char* status) {
        sd_bus_message* raw = nullptr;
        if (sd_.sd_bus_message_new_method_call(session_, &raw, "org.a11y.Bus", "/org/a11y/bus",
                                               iface, member) < 0)
            return false;
        Message m(sd_, raw);
        // With a status name this becomes a properties Get on org.a11y.Status; with null, as for
        // GetAddress, the call goes out without arguments.
        if (status && !append(m.get(), "ss", "org.a11y.Status", status)) return false;
        return sd_.sd_bus_message_set_auto_start(m.get(), 0) >= 0 &&
               sd_.sd_bus_call_async(session_, nullptr, m.get(), onReply, this, 0) >= 0;
    }

    // Both status properties, read afresh; a change while they are on their way asks again.
    void askStatus() {
        // One round at a time: asked_ counts the replies still out, and a second round mixed into
        // the first would spoil both the count and enabled_. The request is only noted, and
        // OnStatus starts the new round when the last reply is in.
        if (asked_ > 0) {
            askAgain_ = true;
            return;
        }
        // Each round starts from "off", and one reply saying yes turns it on. This is why a round
        // has to be finished before enabled_ is used.
        enabled_ = false;
        for (const char* name : {"IsEnabled", "ScreenReaderEnabled"})
            if (callLauncher(kProperties, "Get", &AtspiBridge::OnStatus, name)) ++asked_;
    }
    static int OnOwnerChanged(sd_bus_message* m, void* self, sd_bus_error*) {
        const char* name = nullptr;
        // The signal is sent for names all over the session bus, and its first argument is the
        // name that changed hands. Only the accessibility launcher's matters here.
        if (static_cast<AtspiBridge*>(self)->sd_.sd_bus_message_read(m, "s", &name) >= 0 && name &&
            std::strcmp(name, "org.a11y.Bus") == 0)
            static_cast<AtspiBridge*>(self)->askStatus();
        return 0;
    }
    static int OnStatusChanged(sd_bus_message*, void* self, sd_bus_error*) {
        static_cast<AtspiBridge*>(self)->askStatus();
        return 0;
    }
    // Collects the replies of one round and acts on the last. Example: IsEnabled answers yes, so
    // enabled_ is set and asked_ falls from 2 to 1; ScreenReaderEnabled answers no, asked_ reaches
    // 0, and with no bus joined yet the address is asked for.
    static int OnStatus(sd_bus_message* m, void* self, sd_bus_error*) {
        AtspiBridge& b = *static_cast<AtspiBridge*>(self);
        int on = 0;
        // An error reply, such as the one for a launcher that is not running, counts as "off". It
        // must still reach the countdown below, or the round would never end.
        if (!b.sd_.sd_bus_message_is_method_error(m, nullptr) &&
            b.sd_.sd_bus_message_read(m, "v", "b", &on) >= 0 && on)
            b.enabled_ = true;
        if (--b.asked_ > 0) return 0;
        // Something changed while the replies were on their way, so this round's result may be out
        // of date. It is thrown away and both properties are read again.
        if (b.askAgain_) {
            b.askAgain_ = false;
            b.askStatus();
        } else if (b.enabled_ && !b.bus_) {
            b.callLauncher("org.a11y.Bus", "GetAddress", &AtspiBridge::OnAddress, nullptr);
        } else if (!b.enabled_ && b.bus_) {
            b.leave();
        }
        return 0;
    }
    static int OnAddress(sd_bus_message* m, void* self, sd_bus_error*) {
        AtspiBridge& b = *static_cast<AtspiBridge*>(self);
        const char* address = nullptr;
        // bus_ is tested again because several address requests can be out at once, when two
        // rounds end before the first address arrives. The first reply joins and later ones are
        // ignored, so a bus already joined is not overwritten.
        if (!b.bus_ && !b.sd_.sd_bus_message_is_method_error(m, nullptr) &&
            b.sd_.sd_bus_message_read(m, "s", &address) >= 0 && address && *address)
            b.join(address);
        return 0;
    }

  public:
    // The core's hooks.
    void shown(HWND top, bool visible) override {
        if (!unique_) return;
        const A11yNode n{top, -1};
        A11yInfo info;
        // A window with a role of its own is announced as coming or going among the application's
        // children. A pull-down's window has no such role and is not an object for readers, so it
        // takes the path below.
        if (A11yDescribe(n, info) && info.role != A11yRole::Other) {
            childrenChanged(n, visible);
            return;
        }
        // A pull-down: the menu it belongs to opens or closes, and the focus follows.
        const A11yNode menu = A11yParent(A11yNode{top, 0});
        if (menu.hwnd) emitState(Path(menu), "expanded", visible);
        tellFocus(A11yFocusNode());
    }
    void destroyed(HWND hwnd) override {
        if (!unique_) return;
        // Handles may be used again, so what was announced for this one must not be taken for the
        // state of a later window.
        states_.erase(hwnd);
        if (focus_.hwnd == hwnd) focus_ = A11yNode{};
        // Only a window that is still among the top-level ones is reported as removed; for a
        // control inside a dialog nothing is sent.
        for (const A11yNode& t : A11yTops())
            if (t.hwnd == hwnd) childrenChanged(t, false);
    }
    void textChanged(HWND hwnd) override {
        if (!unique_) return;
        A11yInfo info;
        const A11yNode n{hwnd, -1};
        if (!A11yDescribe(n, info) || info.role == A11yRole::Other) return;
        const std::string name = Utf8(info.name);
        emit(Path(n), kEventObject, "PropertyChange", "accessible-name", 0, 0,
             [&](sd_bus_message* m) { return append(m, "v", "s", name.c_str()); });
    }
    void stateChanged(HWND hwnd) override {
        if (!unique_) return;
        A11yInfo info;
        if (!A11yDescribe(A11yNode{hwnd, -1}, info)) return;
        // A window seen for the first time is entered with the opposite of its present states. The
        // comparison below then finds a difference in every bit, and all four told states are
        // announced once, on or off. On later calls only the bits that changed since the last
        // announcement are sent.
        auto [it, fresh] = states_.try_emplace(hwnd, ~info.states);
        const uint32_t was = it->second;
        it->second = info.states;
        static const struct {
            uint32_t bit;
            const char* name;
        } told[] = {{A11Y_CHECKED, "checked"},
                    {A11Y_INDETERMINATE, "indeterminate"},
                    {A11Y_SENSITIVE, "sensitive"},
                    {A11Y_SENSITIVE, "enabled"}};
        for (const auto& t : told)
            if ((was ^ info.states) & t.bit)
                emitState(Path(A11yNode{hwnd, -1}), t.name, (info.states & t.bit) != 0);
        (void)fresh;
    }
    void focusChanged(HWND) override {
        if (unique_) tellFocus(A11yFocusNode());
    }
    void activated(HWND top, bool active) override {
        if (!unique_) return;
        A11yInfo info;
        const A11yNode n{top, -1};
        if (!A11yDescribe(n, info)) return;
        const std::string name = Utf8(info.name);
        emit(Path(n), kEventWindow, active ? "Activate" : "Deactivate", "", 0, 0,
             [&](sd_bus_message* m) { return append(m, "v", "s", name.c_str()); });
        emitState(Path(n), "active", active);
    }
    void menuSelected(HWND popup, int item) override {
        if (!unique_) return;
        // A negative item means that nothing is selected; the focus last told then stays as it is.
        if (item >= 0) tellFocus(A11yNode{popup, item});
    }

    // One bus: its own descriptor. Two (the session's and the accessibility bus): an
    // epoll descriptor over both.
    int descriptor(short& events) override {
        // Without a session bus the caller polls the accessibility bus directly, with the events
        // it asks for. With one, the caller gets the epoll descriptor, which turns readable as
        // soon as either bus has something to do.
        if (!session_) return wants(bus_, events);
        // The set is changed only when what a bus waits for does: an idle tick makes no call.
        short e = 0;
        for (sd_bus* b : {session_, bus_}) {
            const int fd = wants(b, e);
            if (fd < 0) continue;
            // A new descriptor is entered and falls through to epoll_ctl; a known one goes on only
            // if its events changed, for instance when output is queued and the bus now wants to
            // write too.
            auto [it, fresh] = watched_.try_emplace(fd, e);
            if (!fresh && it->second == e) continue;
            it->second = e;
            epoll_event ev{};
            // The poll bits that sd-bus gives have the same values as epoll's on Linux, so they
            // can be passed on as they are.
            ev.events = static_cast<uint32_t>(e);
            ev.data.fd = fd;
            // Changing is tried first and adding only if the kernel does not know the descriptor.
            // This serves both a bus seen for the first time and one whose event mask has changed.
            if (epoll_ctl(epoll_, EPOLL_CTL_MOD, fd, &ev) < 0 && errno == ENOENT)
                epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &ev);
        }
        events = POLLIN;
        return epoll_;
    }
    int64_t timeoutMs() override {
        int64_t best = -1;
        for (sd_bus* b : {session_, bus_}) {
            // The nearer of the two deadlines wins, and -1, no deadline, never beats a real one:
            // 40 and -1 give 40, 40 and 15 give 15, and -1 twice gives -1.
            const int64_t t = timeout(b);
            if (t >= 0 && (best < 0 || t < best)) best = t;
        }
        return best;
    }
    bool dispatch() override {
        // The session bus comes first because its replies may join or leave the accessibility bus;
        // bus_ is looked at only after that, so the line below sees the current one.
        if (session_ && !process(session_)) return false;
        if (bus_ && (!process(bus_) || !announce())) {
            // The accessibility bus went away: off it, until the session says again.
            if (!session_) return false;
            leave();
        }
        // Presses wait until their replies are out: a click may open a modal dialog,
        // whose loop must not run inside sd-bus's dispatch.
        std::vector<A11yNode> presses;
        // Taken out of the member before the first press: if a dialog's loop calls dispatch again,
        // it finds an empty presses_ and cannot repeat a press or disturb the list being walked
        // here.
        presses.swap(presses_);
        for (const A11yNode& n : presses) A11yPress(n);
        return true;
    }

  private:
    int wants(sd_bus* b, short& events) {
        if (!b) return -1;
        const int e = sd_.sd_bus_get_events(b);
        // If sd-bus names no events, or reports an error, the descriptor is still watched for
        // input.
        events = static_cast<short>(e > 0 ? e : POLLIN);
        return sd_.sd_bus_get_fd(b);
    }
    int64_t timeout(sd_bus* b) {
        uint64_t usec = 0;
        // UINT64_MAX is sd-bus's way of saying that it has no deadline.
        if (!b || sd_.sd_bus_get_timeout(b, &usec) < 0 || usec == UINT64_MAX) return -1;
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        const uint64_t now =
            static_cast<uint64_t>(ts.tv_sec) * 1000000u + static_cast<uint64_t>(ts.tv_nsec) / 1000u;
        // sd-bus gives an absolute time on the monotonic clock in microseconds; the caller needs
        // milliseconds from now. The result is rounded up, so that the program does not wake just
        // before the deadline and spin: 1500 us left gives (1500 + 999) / 1000 = 2 ms. A deadline
        // already past gives 0.
        return usec <= now ? 0 : static_cast<int64_t>((usec - now + 999) / 1000);
    }
    bool process(sd_bus* b) {
        int r = 0;
        // One call handles at most one message, so this goes on until nothing is left to do. A
        // negative result means that the connection has failed, and dispatch decides what follows
        // from it.
        while ((r = sd_.sd_bus_process(b, nullptr)) > 0) {
        }
        return r >= 0;
    }

    static int OnCall(sd_bus_message* m, void* self, sd_bus_error*) {
        return static_cast<AtspiBridge*>(self)->call(m);
    }
    static int OnCache(sd_bus_message* m, void* self, sd_bus_error*) {
        AtspiBridge& b = *static_cast<AtspiBridge*>(self);
        if (!b.sd_.sd_bus_message_is_method_call(m, "org.a11y.atspi.Cache", "GetItems")) return 0;
        // The answer is a valid but empty list of cached items, so a reader learns about our
        // objects by asking them one by one. The element signature has to be given in full even
        // when no element follows.
        return b.reply(m, [&](sd_bus_message* r) {
            return b.sd_.sd_bus_message_open_container(r, 'a', "((so)(so)(so)iiassusau)") >= 0 &&
                   b.sd_.sd_bus_message_close_container(r) >= 0;
        });
    }

    template <class... A>
    bool append(sd_bus_message* m, const char* types, A... args) {
        // sd-bus reads the values as C varargs by the letters in types, and the compiler does not
        // check them. Each argument must have the type its letter calls for: an int for 'i' and
        // for 'b', a double for 'd', a C string for 's' and 'o'.
        return sd_.sd_bus_message_append(m, types, args...) >= 0;
    }
    bool open(sd_bus_message* m, char type, const char* contents) {
        return sd_.sd_bus_message_open_container(m, type, contents) >= 0;
    }
    bool close(sd_bus_message* m) { return sd_.sd_bus_message_close_container(m) >= 0; }

    // Turns a node into the path that Parse reads back: window 0x1f becomes ".../w1f" and item 3
    // of that pull-down ".../m1f_3". A node without a handle stands for the application. The
    // buffer is ample: the prefix takes 26 characters, a 64-bit handle 16 and the item number at
    // most 11.
    std::string Path(A11yNode n) const {
        char buf[96];
        if (!n.hwnd) return kRootPath;
        if (n.item >= 0)
            std::snprintf(buf, sizeof buf, "%s/m%" PRIxPTR "_%d", kPrefix, n.hwnd, n.item);
        else
            std::snprintf(buf, sizeof buf, "%s/w%" PRIxPTR, kPrefix, n.hwnd);
        return buf;
    }

    // The reverse of Path, and also the check that the object still exists. A reader may hold on
    // to a path after its window has gone; the core is asked to describe the node, and if it
    // cannot, the call is answered with an unknown-object error.
    static bool Parse(const char* path, Object& o) {
        const size_t n = std::strlen(kPrefix);
        if (!path || std::strncmp(path, kPrefix, n) != 0 || path[n] != '/') return false;
        const char* p = path + n + 1;
        if (std::strcmp(p, "root") == 0) {
            o.root = true;
            return true;
        }
        uintptr_t h = 0;
        int item = -1;
        char tail = 0;
        // The extra %c is there to catch trailing characters. "w1f" converts one field and is
        // accepted; "w1fz" converts two, because the z fills tail, and is refused. The item form
        // below works the same way with one field more.
        if (p[0] == 'w' && std::sscanf(p + 1, "%" SCNxPTR "%c", &h, &tail) == 1) {
            o.node = A11yNode{static_cast<HWND>(h), -1};
        } else if (p[0] == 'm' && std::sscanf(p + 1, "%" SCNxPTR "_%d%c", &h, &item, &tail) == 2 &&
                   item >= 0) {
            o.node = A11yNode{static_cast<HWND>(h), item};
        } else {
            return false;
        }
        A11yInfo info;
        return o.node.hwnd && A11yDescribe(o.node, info);
    }

    bool ref(sd_bus_message* m, const Object& o) { return ref(m, o.root, o.node); }
    bool ref(sd_bus_message* m, bool root, A11yNode n) {
        const std::string path = root ? std::string(kRootPath) : Path(n);
        return append(m, "(so)", unique_, path.c_str());
    }
    bool nullRef(sd_bus_message* m) { return append(m, "(so)", unique_, kNullPath); }

    std::vector<A11yNode> children(const Object& o) {
        return o.root ? A11yTops() : A11yChildren(o.node);
    }
    // The parent as an object: a top-level window's is the application.
    bool parentRef(sd_bus_message* m, const Object& o) {
        // The application's parent is not ours: it is the registry's root object, so this
        // reference carries the registry's bus name instead of unique_.
        if (o.root) return append(m, "(so)", kRegistry, kRootPath);
        const A11yNode p = A11yParent(o.node);
        return ref(m, !p.hwnd, p);
    }
    int indexInParent(const Object& o) {
        if (o.root) return -1;
        const A11yNode p = A11yParent(o.node);
        const std::vector<A11yNode> sib = p.hwnd ? A11yChildren(p) : A11yTops();
        for (size_t i = 0; i < sib.size(); ++i)
            if (sib[i] == o.node) return static_cast<int>(i);
        // Also reached when the object is no longer among its parent's children, so -1 does not
        // prove that it is the root.
        return -1;
    }

    // Makes the reply to a call, lets body fill it in, and sends it. If body returns false the
    // half-built reply is dropped and the caller gets an error instead, so a body can stop at the
    // first append that fails.
    template <class F>
    int reply(sd_bus_message* call, F body) {
        sd_bus_message* raw = nullptr;
        if (sd_.sd_bus_message_new_method_return(call, &raw) < 0) return -1;
        Message r(sd_, raw);
        if (!body(r.get()))
            return sd_.sd_bus_reply_method_errorf(call, "org.freedesktop.DBus.Error.Failed",
                                                  "failed");
        return sd_.sd_bus_send(bus_, r.get(), nullptr);
    }
    int unknown(sd_bus_message* call, const char* what) {
        return sd_.sd_bus_reply_method_errorf(call, "org.freedesktop.DBus.Error.UnknownMethod",
                                              "no %s here", what);
    }

    // Sends an event in the form that AT-SPI signals share: a detail string, two numbers, a
    // variant and a dictionary of properties. The data function must append exactly one variant,
    // between the numbers and the dictionary, which is sent empty. An event that cannot be built
    // is dropped without notice, since no caller waits for one.
    template <class F>
    void emit(const std::string& path, const char* iface, const char* member, const char* detail,
              int d1, int d2, F data) {
        sd_bus_message* raw = nullptr;
        if (sd_.sd_bus_message_new_signal(bus_, &raw, path.c_str(), iface, member) < 0) return;
        Message m(sd_, raw);
        if (!append(m.get(), "sii", detail, d1, d2) || !data(m.get())) return;
        if (!open(m.get(), 'a', "{sv}") || !close(m.get())) return;
        sd_.sd_bus_send(bus_, m.get(), nullptr);
    }
    void emitState(const std::string& path, const char* state, bool on) {
        emit(path, kEventObject, "StateChanged", state, on ? 1 : 0, 0,
             [&](sd_bus_message* m) { return append(m, "v", "i", 0); });
    }
    void childrenChanged(A11yNode top, bool added) {
        // The index is looked up in the list as it stands now, so it remains -1 for a window that
        // is not in it.
        int index = -1;
        const std::vector<A11yNode> tops = A11yTops();
        for (size_t i = 0; i < tops.size(); ++i)
            if (tops[i] == top) index = static_cast<int>(i);
        const std::string path = Path(top);
        emit(kRootPath, kEventObject, "ChildrenChanged", added ? "add" : "remove", index, 0,
             [&](sd_bus_message* m) {
                 return open(m, 'v', "(so)") && append(m, "(so)", unique_, path.c_str()) &&
                        close(m);
             });
        // The same change is told twice, once by the application about its children and once by
        // the window itself.
        emit(path, kEventWindow, added ? "Create" : "Destroy", "", 0, 0,
             [&](sd_bus_message* m) { return append(m, "v", "i", 0); });
    }
    // Moves the announced focus to n. The old object is told that it lost the focus before the new
    // one hears that it has it, so a reader does not see two focused objects at once. Calls for
    // the object already announced do nothing, which lets several hooks report the same change.
    void tellFocus(A11yNode n) {
        if (n == focus_) return;
        if (focus_.hwnd) {
            const std::string old = Path(focus_);
            // Menu items are selected as well as focused, so both states are taken back here and
            // both are given below; for a window only the focus is told.
            if (focus_.item >= 0) emitState(old, "selected", false);
            emitState(old, "focused", false);
        }
        focus_ = n;
        if (!n.hwnd) return;
        A11yInfo info;
        if (!A11yDescribe(n, info)) {
            // The core cannot describe the node, so nothing is announced. focus_ is emptied as
            // well, or a later call for the same node would be taken as already told.
            focus_ = A11yNode{};
            return;
        }
        const std::string path = Path(n);
        if (n.item >= 0) emitState(path, "selected", true);
        emitState(path, "focused", true);
        emit(path, kEventFocus, "Focus", "", 0, 0,
             [&](sd_bus_message* m) { return append(m, "v", "i", 0); });
    }

    // A property of o, as a variant.
    bool property(sd_bus_message* m, const Object& o, const char* iface, const char* name) {
        A11yInfo info;
        if (!o.root) A11yDescribe(o.node, info);
        const auto str = [&](const std::string& s) { return append(m, "v", "s", s.c_str()); };
        if (std::strcmp(iface, kAccessible) == 0) {
            if (!std::strcmp(name, "Name"))
                return str(o.root ? A11yProgramName() : Utf8(info.name));
            if (!std::strcmp(name, "Description") || !std::strcmp(name, "HelpText") ||
                !std::strcmp(name, "Locale") || !std::strcmp(name, "AccessibleId"))
                return str("");
            if (!std::strcmp(name, "ChildCount"))
                return append(m, "v", "i", static_cast<int>(children(o).size()));
            if (!std::strcmp(name, "Parent"))
                return open(m, 'v', "(so)") && parentRef(m, o) && close(m);
            return false;
        }
        if (std::strcmp(iface, kApplication) == 0) {
            if (!std::strcmp(name, "ToolkitName")) return str("PM");
            if (!std::strcmp(name, "Version")) return str("1.0");
            if (!std::strcmp(name, "AtspiVersion")) return str("2.1");
            if (!std::strcmp(name, "Id")) return append(m, "v", "i", appId_);
            return false;
        }
        if (std::strcmp(iface, kAction) == 0 && !std::strcmp(name, "NActions"))
            return append(m, "v", "i", info.pressable ? 1 : 0);
        return false;
    }
    std::vector<const char*> propertyNames(const char* iface) {
        if (!std::strcmp(iface, kAccessible))
            return {"Name",   "Description",  "Parent",  "ChildCount",
                    "Locale", "AccessibleId", "HelpText"};
        if (!std::strcmp(iface, kApplication))
            return {"ToolkitName", "Version", "AtspiVersion", "Id"};
        if (!std::strcmp(iface, kAction)) return {"NActions"};
        return {};
    }

    int properties(sd_bus_message* call, const Object& o, const char* member) {
        const char* iface = nullptr;
        const char* name = nullptr;
        if (!std::strcmp(member, "Get")) {
            if (sd_.sd_bus_message_read(call, "ss", &iface, &name) < 0) return -1;
            std::string i = iface, n = name;
            Object obj = o;
            sd_bus_message* raw = nullptr;
            if (sd_.sd_bus_message_new_method_return(call, &raw) < 0) return -1;
            Message r(sd_, raw);
            // Get builds its reply itself instead of using reply(), so that an unknown property is
            // answered with its own kind of error and its name.
            if (!property(r.get(), obj, i.c_str(), n.c_str()))
                return sd_.sd_bus_reply_method_errorf(call,
                                                      "org.freedesktop.DBus.Error.UnknownProperty",
                                                      "no property %s", n.c_str());
            return sd_.sd_bus_send(bus_, r.get(), nullptr);
        }
        if (!std::strcmp(member, "GetAll")) {
            if (sd_.sd_bus_message_read(call, "s", &iface) < 0) return -1;
            const std::string i = iface;
            return reply(call, [&](sd_bus_message* r) {
                // The reply is an array of dictionary entries, each opened, given its name and
                // variant, and closed before the next. For an interface that propertyNames does
                // not know, the array is empty.
                if (!open(r, 'a', "{sv}")) return false;
                for (const char* n : propertyNames(i.c_str()))
                    if (!open(r, 'e', "sv") || !append(r, "s", n) ||
                        !property(r, o, i.c_str(), n) || !close(r))
                        return false;
                return close(r);
            });
        }
        if (!std::strcmp(member, "Set")) {
            if (sd_.sd_bus_message_read(call, "ss", &iface, &name) < 0) return -1;
            // The id is the one value that can be written, and only on the application object; it
            // is kept and given back by Get. A Set on something else changes nothing but is still
            // acknowledged.
            if (o.root && !std::strcmp(iface, kApplication) && !std::strcmp(name, "Id")) {
                int32_t id = 0;
                if (sd_.sd_bus_message_read(call, "v", "i", &id) >= 0) appId_ = id;
            }
            return reply(call, [](sd_bus_message*) { return true; });
        }
        return unknown(call, member);
    }

    bool extents(sd_bus_message* r, const Object& o, uint32_t coords, bool pos, bool size) {
        A11yInfo info;
        if (!o.root) A11yDescribe(o.node, info);
        IRect e = info.screen;
        // The core gives positions on the screen. For the other types the origin of a reference
        // window is taken off: a button at 130,90 in a window at 100,50 becomes 30,40. The size is
        // the same in each system.
        if (coords != kCoordsScreen && !o.root) {
            // Relative to the top-level window (or, for 2, to the parent).
            A11yNode up = coords == kCoordsWindow ? o.node : A11yParent(o.node);
            // Climbs until a node has no parent, so the top-level window itself is its own
            // reference and its position becomes 0,0. For the parent type a top-level window has
            // no base, and its screen position stays.
            if (coords == kCoordsWindow)
                for (A11yNode p = A11yParent(up); p.hwnd; p = A11yParent(up)) up = p;
            A11yInfo base;
            if (up.hwnd && A11yDescribe(up, base)) {
                e.x -= base.screen.x;
                e.y -= base.screen.y;
            }
        }
        if (pos && size) return append(r, "(iiii)", e.x, e.y, e.cx, e.cy);
        if (pos) return append(r, "ii", e.x, e.y);
        return append(r, "ii", e.cx, e.cy);
    }

    static bool Inside(const IRect& r, int x, int y) {
        // The right and bottom edges lie outside, so neighbours that touch do not both claim a
        // point: with x = 10 and cx = 5, the columns 10 to 14 are inside and 15 is not.
        return x >= r.x && y >= r.y && x < r.x + r.cx && y < r.y + r.cy;
    }
    // The deepest object under a screen point, below o.
    bool at(const Object& o, int x, int y, A11yNode& hit) {
        for (const A11yNode& c : children(o)) {
            A11yInfo info;
            if (!A11yDescribe(c, info) || !(info.states & A11Y_SHOWING) ||
                !Inside(info.screen, x, y))
                continue;
            // The child is noted before the search goes down into it. If nothing deeper contains
            // the point the child remains the answer; otherwise the inner call overwrites it. The
            // first child that matches settles the branch, and its later siblings are not tried.
            hit = c;
            Object sub;
            sub.node = c;
            at(sub, x, y, hit);
            return true;
        }
        return false;
    }

    int accessible(sd_bus_message* call, const Object& o, const char* member) {
        A11yInfo info;
        if (!o.root) A11yDescribe(o.node, info);
        const RoleName role =
            o.root ? RoleName{kRoleApplication, "application"} : RoleOf(info.role);
        if (!std::strcmp(member, "GetChildAtIndex")) {
            int32_t i = 0;
            if (sd_.sd_bus_message_read(call, "i", &i) < 0) return -1;
            const std::vector<A11yNode> c = children(o);
            return reply(call, [&](sd_bus_message* r) {
                if (i < 0 || static_cast<size_t>(i) >= c.size()) return nullRef(r);
                return ref(r, false, c[static_cast<size_t>(i)]);
            });
        }
        if (!std::strcmp(member, "GetChildren")) {
            // The list is fetched once, before the reply is built, so the reply describes a single
            // moment.
            const std::vector<A11yNode> c = children(o);
            return reply(call, [&](sd_bus_message* r) {
                if (!open(r, 'a', "(so)")) return false;
                for (const A11yNode& n : c)
                    if (!ref(r, false, n)) return false;
                return close(r);
            });
        }
        if (!std::strcmp(member, "GetIndexInParent")) {
            const int i = indexInParent(o);
            return reply(call, [&](sd_bus_message* r) { return append(r, "i", i); });
        }
        if (!std::strcmp(member, "GetRelationSet"))
            return reply(call, [&](sd_bus_message* r) { return relations(r, o, info); });
        if (!std::strcmp(member, "GetRole"))
            return reply(call, [&](sd_bus_message* r) { return append(r, "u", role.role); });
        if (!std::strcmp(member, "GetRoleName") || !std::strcmp(member, "GetLocalizedRoleName"))
            return reply(call, [&](sd_bus_message* r) { return append(r, "s", role.name); });
        if (!std::strcmp(member, "GetState")) {
            const uint64_t bits = o.root ? 0 : StateBits(info);
            return reply(call, [&](sd_bus_message* r) {
                // The 64-bit set travels as two 32-bit words, the low one first: bit 4 (checked)
                // is in the first word, and bit 32 (indeterminate) is bit 0 of the second.
                return open(r, 'a', "u") && append(r, "u", static_cast<uint32_t>(bits)) &&
                       append(r, "u", static_cast<uint32_t>(bits >> 32)) && close(r);
            });
        }
        if (!std::strcmp(member, "GetAttributes"))
            return reply(call, [&](sd_bus_message* r) {
                return open(r, 'a', "{ss}") && append(r, "{ss}", "toolkit", "PM") && close(r);
            });
        if (!std::strcmp(member, "GetApplication"))
            return reply(call, [&](sd_bus_message* r) { return ref(r, true, A11yNode{}); });
        if (!std::strcmp(member, "GetInterfaces")) {
            return reply(call, [&](sd_bus_message* r) {
                // The list has to match what call() will answer: the application has no place on
                // the screen and so no Component, and Action is listed only for objects that
                // action() accepts.
                if (!open(r, 'a', "s") || !append(r, "s", kAccessible)) return false;
                if (o.root && !append(r, "s", kApplication)) return false;
                if (!o.root && !append(r, "s", kComponent)) return false;
                if (info.pressable && !append(r, "s", kAction)) return false;
                return close(r);
            });
        }
        return unknown(call, member);
    }

    // Radio buttons are members of their group: the radio buttons that share a holder.
    bool relations(sd_bus_message* r, const Object& o, const A11yInfo& info) {
        // The reply is an array of relations, each a relation number with an array of targets. For
        // anything but a radio button it stays empty, which is a valid answer.
        if (!open(r, 'a', "(ua(so))")) return false;
        if (!o.root && info.role == A11yRole::RadioButton) {
            if (!open(r, 'r', "ua(so)") || !append(r, "u", kRelationMemberOf) ||
                !open(r, 'a', "(so)"))
                return false;
            // The button asked about is among its parent's children, so it appears in its own
            // group too. Children with other roles, such as labels, are passed over.
            for (const A11yNode& s : A11yChildren(A11yParent(o.node))) {
                A11yInfo si;
                if (A11yDescribe(s, si) && si.role == A11yRole::RadioButton && !ref(r, false, s))
                    return false;
            }
            // Two closes, for the list of targets and for the relation around it; the outer array
            // is closed below in both cases.
            if (!close(r) || !close(r)) return false;
        }
        return close(r);
    }

    int component(sd_bus_message* call, const Object& o, const char* member) {
        uint32_t coords = 0;
        int32_t x = 0, y = 0;
        A11yInfo info;
        if (!o.root) A11yDescribe(o.node, info);
        if (!std::strcmp(member, "GetExtents")) {
            if (sd_.sd_bus_message_read(call, "u", &coords) < 0) return -1;
            return reply(call,
                         [&](sd_bus_message* r) { return extents(r, o, coords, true, true); });
        }
        if (!std::strcmp(member, "GetPosition")) {
            if (sd_.sd_bus_message_read(call, "u", &coords) < 0) return -1;
            return reply(call,
                         [&](sd_bus_message* r) { return extents(r, o, coords, true, false); });
        }
        if (!std::strcmp(member, "GetSize"))
            return reply(call, [&](sd_bus_message* r) { return extents(r, o, 0, false, true); });
        if (!std::strcmp(member, "Contains") || !std::strcmp(member, "GetAccessibleAtPoint")) {
            if (sd_.sd_bus_message_read(call, "iiu", &x, &y, &coords) < 0) return -1;
            // The point comes relative to the top-level window, while Inside and at() compare with
            // screen positions. The window's origin is added: 30,40 in a window at 100,50 is
            // looked up at 130,90.
            if (coords == kCoordsWindow && !o.root) {
                A11yNode top = o.node;
                for (A11yNode p = A11yParent(top); p.hwnd; p = A11yParent(top)) top = p;
                A11yInfo t;
                if (A11yDescribe(top, t)) {
                    x += t.screen.x;
                    y += t.screen.y;
                }
            }
            if (!std::strcmp(member, "Contains")) {
                // An int and not a bool, like ok in GrabFocus, because sd-bus reads the value for
                // 'b' as an int.
                const int inside = !o.root && Inside(info.screen, x, y);
                return reply(call, [&](sd_bus_message* r) { return append(r, "b", inside); });
            }
            A11yNode hit;
            const bool found = at(o, x, y, hit);
            return reply(
                call, [&](sd_bus_message* r) { return found ? ref(r, false, hit) : nullRef(r); });
        }
        if (!std::strcmp(member, "GetLayer")) {
            // Items of a pull-down are on the popup layer; of the rest, windows without a parent
            // are on the window layer and controls inside them on the widget layer.
            const uint32_t layer = o.node.item >= 0                        ? kLayerPopup
                                   : (!o.root && !A11yParent(o.node).hwnd) ? kLayerWindow
                                                                           : kLayerWidget;
            return reply(call, [&](sd_bus_message* r) { return append(r, "u", layer); });
        }
        if (!std::strcmp(member, "GetMDIZOrder"))
            return reply(call, [&](sd_bus_message* r) { return append(r, "n", int16_t{0}); });
        if (!std::strcmp(member, "GetAlpha"))
            return reply(call, [&](sd_bus_message* r) { return append(r, "d", 1.0); });
        if (!std::strcmp(member, "GrabFocus")) {
            const int ok = !o.root && A11yFocus(o.node);
            return reply(call, [&](sd_bus_message* r) { return append(r, "b", ok); });
        }
        // Scrolling, moving and sizing: nothing of ours scrolls, and the user places.
        if (!std::strcmp(member, "ScrollTo") || !std::strcmp(member, "ScrollToPoint") ||
            !std::strcmp(member, "SetExtents") || !std::strcmp(member, "SetPosition") ||
            !std::strcmp(member, "SetSize"))
            return reply(call, [&](sd_bus_message* r) { return append(r, "b", 0); });
        return unknown(call, member);
    }

    int action(sd_bus_message* call, const Object& o, const char* member) {
        A11yInfo info;
        // Refuses before a member is looked at, so the code below can count on a described object
        // with its one action.
        if (o.root || !A11yDescribe(o.node, info) || !info.pressable) return unknown(call, member);
        const std::string keys = KeyBinding(info);
        // Handled ahead of the read below because it takes no arguments, while the members that
        // follow start with an action index.
        if (!std::strcmp(member, "GetActions"))
            return reply(call, [&](sd_bus_message* r) {
                return open(r, 'a', "(sss)") && append(r, "(sss)", "click", "", keys.c_str()) &&
                       close(r);
            });
        int32_t i = 0;
        if (sd_.sd_bus_message_read(call, "i", &i) < 0) return -1;
        if (!std::strcmp(member, "DoAction")) {
            // Only index 0 exists, and a disabled control is refused. A true answer means that the
            // press has been accepted, not that it has been done: dispatch carries it out once the
            // handlers have returned.
            const bool ok = i == 0 && (info.states & A11Y_SENSITIVE);
            if (ok) presses_.push_back(o.node);
            return reply(call, [&](sd_bus_message* r) { return append(r, "b", ok ? 1 : 0); });
        }
        const char* text = !std::strcmp(member, "GetKeyBinding")    ? keys.c_str()
                           : !std::strcmp(member, "GetDescription") ? ""
                                                                    : "click";
        if (i != 0) text = "";
        return reply(call, [&](sd_bus_message* r) { return append(r, "s", text); });
    }

    int call(sd_bus_message* m) {
        // Returning 0 here, as at the end of this method, leaves the message to sd-bus, which goes
        // on with its own handling. That is also how an interface we do not serve gets its answer.
        if (!sd_.sd_bus_message_is_method_call(m, nullptr, nullptr)) return 0;
        const char* iface = sd_.sd_bus_message_get_interface(m);
        const char* member = sd_.sd_bus_message_get_member(m);
        Object o;
        if (!iface || !member) return 0;
        // The path is checked before the interface is chosen, so the methods below receive either
        // the application or an object that the core could describe a moment ago.
        if (!Parse(sd_.sd_bus_message_get_path(m), o))
            return sd_.sd_bus_reply_method_errorf(m, "org.freedesktop.DBus.Error.UnknownObject",
                                                  "no such object");
        const std::string i = iface, mem = member;
        if (i == kProperties) return properties(m, o, mem.c_str());
        if (i == kAccessible) return accessible(m, o, mem.c_str());
        if (i == kComponent) return component(m, o, mem.c_str());
        if (i == kAction) return action(m, o, mem.c_str());
        if (i == kApplication) {
            if (mem == "GetLocale")
                return reply(m, [&](sd_bus_message* r) { return append(r, "s", "C"); });
            if (mem == "GetApplicationBusAddress")
                return reply(m, [&](sd_bus_message* r) { return append(r, "s", ""); });
        }
        return 0;
    }

    // Kept as a reference, so the table of sd-bus functions has to outlive the bridge and its
    // messages.
    const SdBus& sd_;
    sd_bus* bus_ = nullptr;      // the accessibility bus, while we are on it
    sd_bus* session_ = nullptr;  // the session bus, when it decides
    int epoll_ = -1;
    std::map<int, short> watched_;  // what the epoll set waits for, by descriptor
    int asked_ = 0;                 // status replies still to come
    bool askAgain_ = false;
    // Gathers the answers of the round in progress, and means "accessibility is on" only when
    // asked_ is back at 0.
    bool enabled_ = false;
    // Our name on the accessibility bus, owned by bus_; null until announce() has run, and the
    // hooks stay silent as long as it is.
    const char* unique_ = nullptr;
    int32_t appId_ = 0;
    // The object last announced as focused, against which tellFocus compares; without a handle
    // when there is none.
    A11yNode focus_;
    // The states last announced for each window, so that stateChanged can send only the
    // differences.
    std::map<HWND, uint32_t> states_;
    // Presses accepted by DoAction and carried out at the end of dispatch.
    std::vector<A11yNode> presses_;
};

}  // namespace

std::unique_ptr<AccessibilityBridge> OpenAtspiBridge(const char* address) {
    const SdBus* sd = LoadSdBus();
    // A null address and an empty one differ: null means that the session bus decides when to
    // join, while an empty one gives no bridge at all.
    if (!sd || (address && !*address)) return nullptr;
    auto bridge = std::make_unique<AtspiBridge>(*sd);
    // On failure the bridge is destroyed on the way out, and its destructor closes what was
    // opened. Success does not yet mean that a reader can see us: announce() does its part later,
    // during dispatch.
    if (!(address ? bridge->join(address) : bridge->followSession())) return nullptr;
    return bridge;
}

}  // namespace pm::a11y
