"""Copies of the installer with its payload replaced in place by other bytes of the same size,
for the end-to-end cases: the payload damaged as a bad download or medium would damage it, or
the payload's next version. The program compares its payload with the SHA-256 digest stored
beside it, so a copy carries the new payload's digest, as the build would store it, unless it
keeps the old one: a program file damaged on its way to the user."""

import hashlib
import pathlib
import struct

from installer_user import expect


def last_deflated_entry(archive):
    """Name and data span of the last deflated file entry, from the central directory."""
    end = archive.rfind(b"PK\x05\x06")
    count, _, offset = struct.unpack_from("<HII", archive, end + 10)
    found = None
    for _ in range(count):
        method, = struct.unpack_from("<H", archive, offset + 10)
        compressed, = struct.unpack_from("<I", archive, offset + 20)
        name_size, extra_size, comment_size = struct.unpack_from("<HHH", archive, offset + 28)
        local, = struct.unpack_from("<I", archive, offset + 42)
        name = archive[offset + 46:offset + 46 + name_size]
        if method == 8 and not name.endswith(b"/"):
            local_name, local_extra = struct.unpack_from("<HH", archive, local + 26)
            start = local + 30 + local_name + local_extra
            found = (name, start, start + compressed)
        offset += 46 + name_size + extra_size + comment_size
    return found


def spliced_copy(installer, payload, replacement, path, keep_digest=False):
    """A copy of the program at path with its payload replaced in place by other bytes of the
    same size, and its stored digest by theirs unless keep_digest."""
    program = bytearray(pathlib.Path(installer).read_bytes())
    archive = pathlib.Path(payload).read_bytes()
    start = program.find(archive[:4096])
    expect(start >= 0 and program[start:start + len(archive)] == archive,
           "the payload was not found in the program file")
    expect(replacement != archive and len(replacement) == len(archive),
           "the replacement is the payload itself or not of its size")
    program[start:start + len(archive)] = replacement
    # The digest is stored as 64 lower-case hexadecimal digits, once.
    digest = hashlib.sha256(archive).hexdigest().encode()
    at = program.find(digest)
    expect(at >= 0 and program.find(digest, at + 1) < 0,
           "the payload's digest was not found once in the program file")
    if not keep_digest:
        program[at:at + len(digest)] = hashlib.sha256(replacement).hexdigest().encode()
    path = pathlib.Path(path)
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(program)
    return path


def damaged_copy(installer, payload, folder, damage):
    """The program with its payload damaged in place: "archive" breaks every ZIP record
    signature, so the archive cannot be opened at all; "probe" renames the setup program's
    entry, so everything but "zerarivur.exe" is extracted; "entry" alters the compressed bytes
    of the last deflated file, past its encryption header, as a bad medium would."""
    archive = pathlib.Path(payload).read_bytes()
    if damage == "archive":
        damaged = archive
        for signature in (b"PK\x03\x04", b"PK\x01\x02", b"PK\x05\x06"):
            damaged = damaged.replace(signature, b"\0\0\0\0")
    elif damage == "entry":
        _, data, data_end = last_deflated_entry(archive)
        middle = (data + 12 + data_end) // 2
        damaged = archive[:middle] + bytes(b ^ 0x5A for b in archive[middle:middle + 8]) + \
            archive[middle + 8:]
    else:
        damaged = archive.replace(b"duzozudiv/zerarivur.exe", b"duzozudiv/zerarivur.exf")
    return spliced_copy(installer, payload, damaged, pathlib.Path(folder) / "installer.exe")
