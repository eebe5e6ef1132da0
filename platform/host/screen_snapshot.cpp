/*
 * Keeps one process-wide writer pointer and passes snapshot requests to it, answering false while
 * it is null.
 */
#include "platform/host/screen_snapshot.h"

namespace pc {
namespace {

constinit SnapshotWriter snapshot_writer = nullptr;

}  // namespace

void install_snapshot_writer(SnapshotWriter writer) { snapshot_writer = writer; }

bool take_screen_snapshot(const std::string& path) { return snapshot_writer && snapshot_writer(path); }

}  // namespace pc
