"""Writes the subtitle archive fixtures into the folder given as the only argument.

Made with zipfile, then, where a case needs a fault, one field of a central directory
entry is patched. Each skip case puts a valid "a.txt" before the faulty "b.srt", so a
skipped entry shows as "a.txt" winning and a failed archive as no result."""
import io
import os
import struct
import sys
import zipfile
import zlib

SRT = b"1\r\n00:00:01,000 --> 00:00:02,000\r\nZa\xc5\xbc\xc3\xb3\xc5\x82\xc4\x87\r\n"


def build(entries, comment=b"", method=zipfile.ZIP_DEFLATED):
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", method) as archive:
        for name, data in entries:
            info = zipfile.ZipInfo(name)
            info.compress_type = method
            archive.writestr(info, data)
        archive.comment = comment
    return bytearray(buffer.getvalue())


def directory_entry(data, index):
    """Offset of the index-th central directory entry."""
    end = data.rfind(b"PK\x05\x06")
    offset = struct.unpack_from("<I", data, end + 16)[0]
    for _ in range(index):
        name, extra, comment = struct.unpack_from("<HHH", data, offset + 28)
        offset += 46 + name + extra + comment
    return offset


def patch(data, index, field, fmt, value):
    struct.pack_into(fmt, data, directory_entry(data, index) + field, value)
    return data


def renamed(data, placeholder, raw):
    """The archive with every occurrence of a name replaced by raw bytes of its length."""
    return bytearray(bytes(data).replace(placeholder, raw))


def shared_stream(count):
    """One local entry of 16 MiB of zeros and `count` directory entries that all point at
    it, each with a wrong CRC: a reader inflating every one would inflate count x 16 MiB."""
    size = 16 << 20
    packer = zlib.compressobj(9, zlib.DEFLATED, -15)
    stream = packer.compress(bytes(size)) + packer.flush()
    name = b"s.srt"
    local = struct.pack("<IHHHHHIIIHH", 0x04034B50, 20, 0, 8, 0, 0, 0, len(stream), size, len(name), 0)
    body = local + name + stream
    directory = b""
    for _ in range(count):
        directory += struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 20, 20, 0, 8, 0, 0, 1, len(stream), size,
                                 len(name), 0, 0, 0, 0, 0, 0) + name
    end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, count, count, len(directory), len(body), 0)
    return body + directory + end


def fifty_kib():
    """A subtitle of about 2000 cues whose archive is about 50 KiB."""
    import random
    rng = random.Random(7)
    words = [w.encode() for w in "za\u017c\u00f3\u0142\u0107 g\u0119\u015bl\u0105 ja\u017a\u0144 kot pies dom las rzeka g\u00f3ra".split()]
    lines = []
    for i in range(1, 2000):
        text = b" ".join(rng.choice(words) + str(rng.randint(0, 999)).encode() for _ in range(6))
        lines.append(b"%d\r\n00:%02d:%02d,000 --> 00:%02d:%02d,500\r\n%s\r\n" % (i, i // 60 % 60, i % 60, i // 60 % 60, i % 60, text))
    return build([("readme.nfo", b"x" * 100), ("Film.srt", b"".join(lines))])


def main():
    folder = sys.argv[1]
    deflated = zlib.compressobj(9, zlib.DEFLATED, -15)
    cases = {
        "comment100": build([("Movie.srt", SRT)], comment=b"c" * 100),
        "end_70k_back": build([("Movie.srt", SRT)]) + b"\0" * (70 * 1024),
        "only_nfo": build([("readme.nfo", SRT)]),
        "upper_srt": build([("Movie.SRT", SRT)]),
        "no_dot": build([("subtitle", SRT)]),
        "last_wins": build([("a.srt", SRT), ("b.sub", SRT + b"b")]),
        "broken_after_valid": patch(build([("a.srt", SRT), ("b.sub", SRT)]), 1, 28, "<H", 0xFFFF),
        "stored_sizes_differ": patch(build([("a.txt", SRT), ("b.srt", SRT)], method=zipfile.ZIP_STORED), 1, 24, "<I",
                                     len(SRT) - 1),
        "short_inflate": patch(build([("a.txt", SRT), ("b.srt", SRT)]), 1, 24, "<I", len(SRT) + 1),
        "bad_crc": patch(build([("a.txt", SRT), ("b.srt", SRT)]), 1, 16, "<I", zlib.crc32(SRT) ^ 1),
        "encrypted": patch(build([("a.txt", SRT), ("b.srt", SRT)]), 1, 8, "<H", 1),
        "data_past_the_end": patch(build([("a.txt", SRT), ("b.srt", SRT)]), 1, 20, "<I", 0xFFFFFFF0),
        "over_ratio": patch(build([("a.txt", SRT), ("b.srt", SRT)]), 1, 24, "<I", 15 << 20),
        "no_entries": build([]),
        "not_zip": bytearray(b"<html>no archive here</html>" * 4),
        "hostile_names": renamed(renamed(build([("../../evil.srt", SRT), ("/abs/x.srt", SRT), ("a\\b.srt", SRT),
                                                ("badX.srt", SRT), ("nulY.srt", SRT)]), b"badX", b"bad\xff"),
                                 b"nulY", b"nul\0"),
        "nul_before_other_extension": renamed(build([("a.srtX.nfo", SRT)]), b"a.srtX", b"a.srt\0"),
        "zeros_after_text": build([("a.srt", SRT), ("b.srt", bytes(1 << 20))]),
        "only_zeros": build([("b.srt", bytes(1 << 20)), ("c.txt", bytes(range(256)) * 64)]),
        "shared_stream": shared_stream(20000),
        "fifty_kib": fifty_kib(),
    }
    for name, data in cases.items():
        with open(os.path.join(folder, name + ".zip"), "wb") as f:
            f.write(data)
    with open(os.path.join(folder, "subtitle.srt"), "wb") as f:
        f.write(SRT)


if __name__ == "__main__":
    main()
