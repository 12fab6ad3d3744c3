#!/usr/bin/env python3
"""What scripts/release reports about the program it built: the 7-Zip version and the SHA-256
of each 7-Zip file, read from the files themselves, after checking that the program holds each
file, and the payload, byte for byte.

    release_facts.py PROGRAM PAYLOAD 7z.exe 7z.dll

Prints lines of "key value" (sha256_7z.exe, sha256_7z.dll, version_7z.exe, version_7z.dll,
sha256_payload); exits 1 naming a file the program does not hold, or a payload whose digest it
does not hold."""

import hashlib
import os
import struct
import sys


def sha256(data):
    return hashlib.sha256(data).hexdigest()


def file_version(image):
    """The FileVersion string of a PE file's version resource ("26.03"), or its fixed version
    numbers when the resource has no string of that name."""
    pe = struct.unpack_from("<I", image, 0x3C)[0]
    if image[pe:pe + 4] != b"PE\0\0":
        raise ValueError("not a PE file")
    sections, optional_size = struct.unpack_from("<H12xH", image, pe + 6)
    optional = pe + 24
    magic = struct.unpack_from("<H", image, optional)[0]
    directories = optional + (96 if magic == 0x10B else 112)
    resource_rva, _ = struct.unpack_from("<II", image, directories + 2 * 8)
    table = optional + optional_size

    def offset(rva):
        for i in range(sections):
            virtual_size, address, raw_size, raw = struct.unpack_from(
                "<IIII", image, table + 40 * i + 8)
            if address <= rva < address + max(virtual_size, raw_size):
                return rva - address + raw
        raise ValueError("address outside every section")

    root = offset(resource_rva)

    def entries(directory):
        named, numbered = struct.unpack_from("<HH", image, directory + 12)
        for i in range(named + numbered):
            yield struct.unpack_from("<II", image, directory + 16 + 8 * i)

    def first_leaf(directory):
        for _, target in entries(directory):
            if target & 0x80000000:
                return first_leaf(root + (target & 0x7FFFFFFF))
            return root + target
        raise ValueError("empty resource directory")

    for name, target in entries(root):
        if name == 16 and target & 0x80000000:  # RT_VERSION
            data_rva, size = struct.unpack_from("<II", image, first_leaf(root + (target & 0x7FFFFFFF)))
            blob = image[offset(data_rva):offset(data_rva) + size]
            break
    else:
        raise ValueError("no version resource")
    key = "FileVersion".encode("utf-16-le") + b"\0\0"
    at = blob.find(key)
    if at >= 0:
        at += len(key)
        at += -at % 4
        end = at
        while end + 1 < len(blob) and blob[end:end + 2] != b"\0\0":
            end += 2
        return blob[at:end].decode("utf-16-le").strip()
    fixed = blob.find(struct.pack("<I", 0xFEEF04BD))
    ms, ls = struct.unpack_from("<II", blob, fixed + 8)
    return f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}"


def main():
    program_path, payload_path, *seven_zip = sys.argv[1:]
    with open(program_path, "rb") as f:
        program = f.read()
    files = [("payload", payload_path)] + [(os.path.basename(p), p) for p in seven_zip]
    for name, path in files:
        with open(path, "rb") as f:
            data = f.read()
        if program.find(data) < 0:
            print(f"release_facts: {program_path} does not hold {path}", file=sys.stderr)
            return 1
        print(f"sha256_{name} {sha256(data)}")
        # The program compares its payload with the digest it stores before it writes anything.
        if name == "payload" and program.find(sha256(data).encode()) < 0:
            print(f"release_facts: {program_path} does not hold the digest of {path}",
                  file=sys.stderr)
            return 1
        if name != "payload":
            print(f"version_{name} {file_version(data)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
