/*
 * Asks the X server whether Q and a Control key are down at this moment, without relying on key
 * events. Held reads the key codes once and then fetches the state of the keyboard at each call.
 * Where there is no application, X11 connection, key code or reply, the answer is false. A value
 * set for testing overrides all of this.
 */
#include "platform/ui/HeldQuitKeys.h"

#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>
#include <xcb/xcb.h>

namespace {
std::optional<bool> gHeldForTesting;

constexpr xcb_keysym_t kLowerQ = 0x0071, kUpperQ = 0x0051;
constexpr xcb_keysym_t kControlLeft = 0xffe3, kControlRight = 0xffe4;

// xcb replies are allocated with malloc and belong to the caller, so the pointer releases them
// with free; a null reply stays null.
template <class Reply>
std::unique_ptr<Reply, decltype(&std::free)> own(Reply *reply)
{
    return {reply, &std::free};
}

xcb_connection_t *connection()
{
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// The key codes of Q and of the two Control keys, read once from the
// server's keyboard mapping.
struct QuitKeyCodes {
    std::vector<xcb_keycode_t> Q, Control;
};

QuitKeyCodes keyCodes(xcb_connection_t *c)
{
    QuitKeyCodes codes;
    const xcb_setup_t *setup = xcb_get_setup(c);
    // Both ends count: codes 8 to 255 make 248, which fits the byte the request takes.
    const int first = setup->min_keycode, count = setup->max_keycode - setup->min_keycode + 1;
    const auto mapping =
        own(xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, xcb_keycode_t(first), std::uint8_t(count)),
                                           nullptr));
    if (!mapping)
        return codes;
    const xcb_keysym_t *symbols = xcb_get_keyboard_mapping_keysyms(mapping.get());
    const int perCode = mapping->keysyms_per_keycode;
    for (int i = 0; i < count; ++i)
        for (int s = 0; s < perCode; ++s) {
            // The table has perCode symbols for each key code in turn: with first 8 and perCode 7,
            // code 10 starts at index 14. A key bearing both q and Q is listed twice, which does
            // not matter to anyDown.
            const xcb_keysym_t symbol = symbols[i * perCode + s];
            const auto code = xcb_keycode_t(first + i);
            if (symbol == kLowerQ || symbol == kUpperQ)
                codes.Q.push_back(code);
            else if (symbol == kControlLeft || symbol == kControlRight)
                codes.Control.push_back(code);
        }
    return codes;
}

bool anyDown(const xcb_query_keymap_reply_t &keymap, const std::vector<xcb_keycode_t> &codes)
{
    for (const xcb_keycode_t code : codes)
        if (keymap.keys[code / 8] & (1u << (code % 8)))
            return true;
    return false;
}
}

bool HeldQuitKeys::Held()
{
    if (gHeldForTesting)
        return *gHeldForTesting;
    xcb_connection_t *c = connection();
    if (!c)
        return false;
    static const QuitKeyCodes codes = keyCodes(c);
    if (codes.Q.empty() || codes.Control.empty())
        return false;
    const auto keymap = own(xcb_query_keymap_reply(c, xcb_query_keymap(c), nullptr));
    return keymap && anyDown(*keymap, codes.Q) && anyDown(*keymap, codes.Control);
}

void HeldQuitKeys::SetHeldForTesting(std::optional<bool> held)
{
    gHeldForTesting = held;
}
