#pragma once
// The bytes of a control string as a source writes them: blank-separated
// tokens, each a mnemonic of an ASCII control byte (ESC, SI, DC2, FF, NUL ...,
// SP for the space, DEL), a number (27, 0x1B), a single character standing for
// itself (ESC @ is 1B 40; digits are numbers, so ESC "6" sends the character
// 6), or quoted text ("(s0p10h", with \" and \\ for a quote and a backslash).
// A '#' outside quoted text starts a comment.
#include <string>
#include <string_view>

// The bytes as the definition stores them: a 0 the printer is to receive
// becomes the stored stand-in for it. Throws CompileError (file:line) for an
// unknown token, a number above 255, unclosed or non-ASCII quoted text, and a
// carriage return, which no stored string can send.
std::string parse_control_bytes(std::string_view text, const std::string& file, int line);
