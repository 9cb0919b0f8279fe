"""Writes RAR 4 archives whose entries are stored, with whatever a test needs in their headers."""
import struct
import zlib

UNIX = 3
STORED = 0x30
BEST = 0x35
HAS_DATA = 0x8000
DIRECTORY = 0xE0


def block(kind, flags, body):
    header = struct.pack('<BHH', kind, flags, 7 + len(body)) + body
    return struct.pack('<H', zlib.crc32(header) & 0xFFFF) + header


def entry(name, data, mode=0o100644, flags=HAS_DATA, method=STORED):
    """A file header and its data; `mode` holds the Unix type bits, and `method` may claim packed data."""
    body = struct.pack('<IIBIIBBHI', len(data), len(data), UNIX, zlib.crc32(data), 0, 20, method, len(name), mode)
    return block(0x74, flags, body + name) + data


def folder(name):
    return entry(name, b'', 0o40755, HAS_DATA | DIRECTORY)


def write(path, *entries):
    with open(path, 'wb') as archive:
        archive.write(b'Rar!\x1a\x07\x00' + block(0x73, 0, bytes(6)) + b''.join(entries) + block(0x7B, 0, b''))
