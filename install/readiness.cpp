/*
 * Checks made before anything is written: that no file the payload replaces is held by another
 * program, and that the disk has room for the temporary files and the extraction together.
 */
#include "install/readiness.h"

#include "base/failure.h"
#include "install/disk_room.h"
#include "install/failure_texts.h"

namespace install {

void RefuseFilesInUse(const PayloadPlacement& payload, OperatingSystem& os) {
  std::vector<std::string> held;
  for (const PlacedFile& file : payload.files)
    if (!os.CanReplace(file.path)) held.push_back(file.path);
  // Every held file is gathered first, so the one failure names them all, with the programs the
  // system finds using them.
  if (!held.empty()) throw base::Failure(FilesInUseText(held, os.ProgramsUsing(held)));
}

void RequireRoom(const PayloadPlacement& payload, const std::vector<std::uint64_t>& written,
                 const std::string& disk_root, OperatingSystem& os) {
  const std::optional<DiskSpace> space = os.SpaceOn(disk_root);
  // Without a figure from the system, there is no check at all.
  if (!space) return;
  std::vector<Replacement> extracted;
  extracted.reserve(payload.files.size());
  // The earlier copy of each replaced file stays, set aside, until the new one is found right.
  for (const PlacedFile& file : payload.files) extracted.push_back({file.size, 0});
  const std::uint64_t need = RoomNeeded(written, extracted, space->cluster);
  if (need > space->free) throw base::Failure(NoRoomText(disk_root, need, space->free));
}

}  // namespace install
