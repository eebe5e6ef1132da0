#pragma once
// The DOS view of one host directory: which 8.3 name each host name shows as.
//
// A host name that, upper-cased, is a valid 8.3 name and unique in its directory
// keeps that name; an all-upper-case valid 8.3 host name keeps it even beside a
// differently cased twin. Every other name gets an alias BASE~N.EXT, and the
// JPEG extensions .jpeg, .jpe and .jfif always alias with the extension JPG so
// that *.JPG finds every JPEG. Aliases are handed out in sorted host-name order
// after the real names are reserved, so an unchanged directory keeps them; within
// a run, an alias once handed out stays with its name while the directory changes.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pc::dos::detail {

struct NamedEntry {
    std::string host;  // the host name
    std::string dos;   // the name DOS shows
};

std::string upper_ascii(std::string_view s);
// Letters (either case), digits and ! # $ % & ' ( ) - @ ^ _ ` { } ~.
bool is_dos_name_char(unsigned char c);
// Base of 1 to 8, optionally a dot and 1 to 3 more, all from the DOS set.
bool is_valid_short_name(std::string_view name);

// The DOS names of a directory's host names (any order, "." and ".." excluded),
// in sorted host-name order. With remembered (host name -> alias), a name keeps
// the alias it had while that alias is still free; remembered is then updated.
std::vector<NamedEntry> name_directory(std::vector<std::string> host_names,
                                       std::unordered_map<std::string, std::string>* remembered = nullptr);

// Reads the host names of an open directory descriptor (which it leaves open)
// or of a host directory. Nothing when the directory cannot be read; errno tells
// why.
std::optional<std::vector<NamedEntry>> read_directory_fd(int directory_fd);
std::optional<std::vector<NamedEntry>> read_directory(const std::string& host_directory);
// Only the host names of a host directory ("." and ".." excluded), in the
// host's order: for a look for files of its own, which needs no DOS names.
std::optional<std::vector<std::string>> read_host_names(const std::string& host_directory);

// The entry a DOS path component names: the DOS name, case-insensitively, or
// else a host name matched exactly. Null when there is none.
const NamedEntry* find_component(const std::vector<NamedEntry>& entries, std::string_view component);

// The host name a DOS path component names in host_directory, as
// find_component finds it in the directory's whole reading; "" when there is
// none. Nothing when the directory cannot be read; errno tells why.
std::optional<std::string> host_name_for(const std::string& host_directory, std::string_view component);
// The host name a component of a long-name path names in host_directory: the
// host name written exactly so, else what host_name_for finds (a DOS name or
// alias), else the one host name equal to it but for case
// (dos_long_name_match.h); "" when there is none, or several differ from it
// only in case. Nothing when the directory cannot be read; errno tells why.
std::optional<std::string> long_host_name_for(const std::string& host_directory, std::string_view component);

// The DOS name of host_name inside host_directory; a name not found there is
// shown upper-cased when that is a valid 8.3 name, else as it is.
std::string dos_name_in(const std::string& host_directory, const std::string& host_name);

}  // namespace pc::dos::detail
