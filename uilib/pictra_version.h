#pragma once
// The release of the system, which every program names (the shell's title and
// about box, the converters' banners).
constexpr double pictra_version = 3.1;
