// A tree shaped like an application's, for the benchmark programs: `files` files of `bytes` in
// all, in 40 folders below "duzozudiv\", sizes spread like an application's (many small files, a
// few large ones), the same tree on every run.
#pragma once

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "install/crc32.h"
#include "install/payload_catalogue.h"
#include "install/payload_placement.h"
#include "win32/system/win32_system.h"

namespace bench {

// Makes the tree below `target` (ending in '\') and returns its catalogue, names as stored.
inline std::vector<install::PayloadFile> MakeApplicationTree(win32::Win32System& os,
                                                             const std::string& target,
                                                             std::size_t files,
                                                             std::uint64_t bytes) {
  std::mt19937 random(862);
  std::vector<double> weights(files);
  double total = 0;
  for (double& weight : weights) total += weight = std::pow(random() % 1000 + 1, 3.0);
  std::vector<install::PayloadFile> catalogue;
  std::string data;
  os.MakeDirectory(target + "duzozudiv");
  for (std::size_t i = 0; i < files; ++i) {
    std::string folder = "duzozudiv\\m";
    folder += std::to_string(i % 40);
    os.MakeDirectory(target + folder);
    const std::string name = folder + "\\f" + std::to_string(i) + ".dat";
    data.resize(static_cast<std::size_t>(static_cast<double>(bytes) * weights[i] / total));
    for (char& byte : data) byte = static_cast<char>(random());
    os.WriteFile(target + name, data);
    std::string stored = name;
    std::replace(stored.begin(), stored.end(), '\\', '/');
    catalogue.push_back({stored, static_cast<std::uint32_t>(data.size()), install::Crc32(data)});
  }
  return catalogue;
}

// Makes the target folder and the tree in it, and places its files as the installer does.
inline install::PayloadPlacement PlaceApplicationTree(win32::Win32System& os,
                                                      const std::string& target,
                                                      const wchar_t* files, const wchar_t* bytes) {
  os.MakeDirectory(target);
  return install::PlacePayload(
      {MakeApplicationTree(os, target, static_cast<std::size_t>(_wtoi(files)), _wtoi64(bytes)), {}},
      target, os);
}

}  // namespace bench
