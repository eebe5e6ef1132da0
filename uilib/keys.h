#pragma once
// The keyboard as the library's programs read it. Key codes by name: key_codes.h.

// A key code: 1-255 a character, 256 + scan an extended key, key::unicode of a
// character that code page 437 lacks.
int wait_key();
void push_key(int code);
