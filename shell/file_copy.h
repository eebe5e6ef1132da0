#pragma once
// Copying bytes from one open file to another in large blocks; the holes of a
// sparse file are kept as holes.
#include <cstdint>

#include "platform/dos/dos.h"

// Copies exactly count bytes from the current position of from. False, with the
// error number in error, when a write fails or from ends (or fails) early.
bool copy_bytes(pc::dos::File& from, pc::dos::File& to, uint64_t count, int& error);
// Copies from the current position of from to its end.
bool copy_rest(pc::dos::File& from, pc::dos::File& to, int& error);
// The length of an open file; its position is unchanged. -1 on failure.
int64_t file_length(pc::dos::File& file);
