// sdbus.h - the part of libsystemd's sd-bus that the accessibility bridge uses, loaded
// with dlopen the first time a screen reader's bus is there, so that a program that
// never meets one neither maps the library nor pays for its relocations.
#ifndef PM_A11Y_SDBUS_H
#define PM_A11Y_SDBUS_H

#include <systemd/sd-bus.h>

namespace pm::a11y {

struct SdBus {
#define PM_SD_BUS_FUNCTIONS(X)          \
    X(sd_bus_new)                       \
    X(sd_bus_open_user)                 \
    X(sd_bus_message_new_method_call)   \
    X(sd_bus_message_set_auto_start)    \
    X(sd_bus_call_async)                \
    X(sd_bus_match_signal)              \
    X(sd_bus_message_is_method_error)   \
    X(sd_bus_set_address)               \
    X(sd_bus_set_bus_client)            \
    X(sd_bus_start)                     \
    X(sd_bus_close_unref)               \
    X(sd_bus_is_ready)                  \
    X(sd_bus_get_fd)                    \
    X(sd_bus_get_events)                \
    X(sd_bus_get_timeout)               \
    X(sd_bus_process)                   \
    X(sd_bus_add_fallback)              \
    X(sd_bus_add_object)                \
    X(sd_bus_get_unique_name)           \
    X(sd_bus_call_method_async)         \
    X(sd_bus_send)                      \
    X(sd_bus_message_new_signal)        \
    X(sd_bus_message_new_method_return) \
    X(sd_bus_message_unref)             \
    X(sd_bus_message_append)            \
    X(sd_bus_message_open_container)    \
    X(sd_bus_message_close_container)   \
    X(sd_bus_message_read)              \
    X(sd_bus_message_get_interface)     \
    X(sd_bus_message_get_member)        \
    X(sd_bus_message_get_path)          \
    X(sd_bus_message_is_method_call)    \
    X(sd_bus_message_skip)              \
    X(sd_bus_reply_method_errorf)
#define PM_SD_BUS_MEMBER(name) decltype(&::name) name = nullptr;
    PM_SD_BUS_FUNCTIONS(PM_SD_BUS_MEMBER)
#undef PM_SD_BUS_MEMBER
};

// The library's functions, or nullptr when it cannot be loaded (then once on stderr).
const SdBus* LoadSdBus();

}  // namespace pm::a11y

#endif  // PM_A11Y_SDBUS_H
