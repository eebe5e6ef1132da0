/*
 * Packs every kind of key into one int by giving each kind a range of its own, so a caller can
 * compare or switch on a single value. wait_key() builds such codes and push_key() takes them
 * apart again, while a field that reads the keyboard directly applies extended() to the second
 * byte itself.
 */
#pragma once
// The codes wait_key() returns, by name, for every program and its tests: a
// character is its byte (1-255), an extended key 256 + its scan code, and a
// character typed that code page 437 lacks its code point above them all.

namespace key {

// A scan is one byte, so the result stays at or below 511; up is 256 + 72 = 328, and code & 0xFF
// gives the 72 back.
constexpr int extended(int scan) { return 256 + scan; }

// Must stay above 511, the highest extended code, or is_unicode() would claim extended keys.
constexpr int first_unicode = 0x1000;
constexpr int unicode(char32_t code_point) { return first_unicode + static_cast<int>(code_point); }
constexpr bool is_unicode(int code) { return code >= first_unicode; }
// Holds only for a code that passes is_unicode(); a smaller one goes negative and wraps to a huge
// value.
constexpr char32_t code_point(int code) { return static_cast<char32_t>(code - first_unicode); }

constexpr int backspace = 8;
constexpr int tab = 9;
constexpr int enter = 13;
constexpr int escape = 27;
constexpr int space = 32;

// Scans follow the rows of the keyboard, not the alphabet, so an Alt code cannot be computed from
// its letter.
constexpr int alt_q = extended(0x10);
constexpr int alt_w = extended(0x11);
constexpr int alt_e = extended(0x12);
constexpr int alt_r = extended(0x13);
constexpr int alt_t = extended(0x14);
constexpr int alt_y = extended(0x15);
constexpr int alt_u = extended(0x16);
constexpr int alt_i = extended(0x17);
constexpr int alt_o = extended(0x18);
constexpr int alt_p = extended(0x19);
constexpr int alt_a = extended(0x1E);
constexpr int alt_s = extended(0x1F);
constexpr int alt_d = extended(0x20);
constexpr int alt_f = extended(0x21);
constexpr int alt_g = extended(0x22);
constexpr int alt_h = extended(0x23);
constexpr int alt_j = extended(0x24);
constexpr int alt_k = extended(0x25);
constexpr int alt_l = extended(0x26);
constexpr int alt_z = extended(0x2C);
constexpr int alt_x = extended(0x2D);
constexpr int alt_c = extended(0x2E);
constexpr int alt_v = extended(0x2F);
constexpr int alt_b = extended(0x30);
constexpr int alt_n = extended(0x31);
constexpr int alt_m = extended(0x32);

constexpr int f1 = extended(0x3B);
constexpr int f2 = extended(0x3C);
constexpr int f3 = extended(0x3D);
constexpr int f4 = extended(0x3E);
constexpr int f5 = extended(0x3F);
constexpr int f6 = extended(0x40);
constexpr int f7 = extended(0x41);
constexpr int f8 = extended(0x42);
constexpr int f9 = extended(0x43);
constexpr int f10 = extended(0x44);

constexpr int home = extended(0x47);
constexpr int up = extended(0x48);
constexpr int pgup = extended(0x49);
constexpr int left = extended(0x4B);
constexpr int right = extended(0x4D);
constexpr int end = extended(0x4F);
constexpr int down = extended(0x50);
constexpr int pgdn = extended(0x51);
constexpr int ins = extended(0x52);
constexpr int del = extended(0x53);

}  // namespace key
