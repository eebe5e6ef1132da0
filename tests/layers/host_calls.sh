#!/bin/bash
# The programs and the text-UI library reach the host only through the
# emulated PC: no C library stream of the host's, no signal call of their own,
# and none of the PC's host-side signal handling named directly. Comments may
# speak of them.
set -u
source_dir=${1:?usage: host_calls.sh SOURCE_DIR}
cd "$source_dir" || exit 2
calls='stderr|stdout|fopen|fprintf|std::cerr|std::cout|signal\(|sigaction|pthread_sigmask|sigprocmask|platform/host/signals\.h|platform/host/blocking_call\.h'
found=$(find shell uilib viewer convert -name '*.cpp' -o -name '*.h' | sort |
    xargs perl -ne 'my $code = $_; $code =~ s{//.*}{}; print "$ARGV:$.: $_" if $code =~ m{'"$calls"'}; close ARGV if eof')
if [ -n "$found" ]; then
    echo "host calls outside platform/:"
    echo "$found"
    exit 1
fi
