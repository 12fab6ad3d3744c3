// A file or folder as the system names and opens the entry itself, never what a link there leads
// to.
#pragma once

#include <windows.h>

#include <string>

#include "win32/system/handle.h"

namespace win32 {

// The path as the system names the entry itself: without a trailing backslash, which would make
// the system follow a link there (a drive root keeps its backslash).
std::wstring EntryName(const std::string& path);
// The entry at the path itself, never what a reparse point there leads to, as it exists; null
// when it cannot be opened. `flags` adds to FILE_FLAG_OPEN_REPARSE_POINT.
FileHandle OpenEntry(const std::string& path, DWORD access, DWORD sharing, DWORD flags);
// GetFileAttributesW for the path: the attributes of a link itself, not of what it leads to.
DWORD PathAttributes(const std::string& path);
// True when a link anywhere on the way leads the path elsewhere: the system's final name of the
// open entry is not its drive root's followed by the rest of the path. False when the system
// cannot say.
bool ReachedThroughLink(HANDLE entry, const std::string& path);

}  // namespace win32
