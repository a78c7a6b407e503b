#pragma once

// The keyboard's lock keys as the X server's keyboard lights show them; all
// off where the program has no X display (offscreen, Wayland).
struct LockKeys {
    bool caps = false;
    bool num = false;
    bool scroll = false;
    bool operator==(const LockKeys&) const = default;
};

LockKeys ReadLockKeys();
