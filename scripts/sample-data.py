#!/usr/bin/env python3
"""Writes a small set of sample data files into a folder, for screenshots and demos.

Usage: sample-data.py FOLDER

The record layouts are read from src/global/records.h, so the files always
match the program that reads them.
"""
import datetime
import pathlib
import re
import struct
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
EPOCH = datetime.date(1899, 12, 30)
FIELD = re.compile(r"^\s*(TShortString<(\d+)>|TSlotText<(\d+)>|quint8|qint32|double)\s+(\w+)(\[(\d+)\])?;")


def layouts():
    text = (ROOT / "src/global/records.h").read_text()
    result = {}
    for name in ("TSiteFileRecord", "TProfileFileRecord"):
        body = text[text.index("struct %s {" % name):]
        body = body[:body.index("};")]
        fields = []
        for line in body.splitlines():
            m = FIELD.match(line)
            if m:
                kind, short, slots, field, _, count = m.groups()
                fields.append((field, kind, int(short or slots or count or 1)))
        result[name] = fields
    return result


def short_string(text, capacity):
    data = text.encode("cp1252")[:capacity]
    return bytes([len(data)]) + data.ljust(capacity, b"\0")


def slot_text(text, slots):
    out = b""
    for i in range(slots):
        out += short_string(text[i * 255:(i + 1) * 255], 255)
    return out


def record(fields, values):
    out = b""
    for field, kind, size in fields:
        value = values.get(field, "")
        if kind.startswith("TShortString"):
            out += short_string(value, size)
        elif kind.startswith("TSlotText"):
            out += slot_text(value, size)
        elif kind == "qint32":
            out += struct.pack("<i", int(value or 0))
        elif kind == "double":
            out += struct.pack("<d", float(value or 0))
        else:
            out += bytes([int(value or 0)]) if size == 1 and field != "tail" else bytes(size)
    return out


def day(offset):
    return (datetime.date.today() - EPOCH).days + offset


SITES = [
    # name, category, days ago (None = never), period
    ("Harbour Classifieds", 1, 2, 7), ("Open Market Board", 1, 9, 7), ("City Ads Corner", 1, None, 14),
    ("Free Ads Plaza", 1, 40, 30), ("Weekend Swap Meet", 1, 1, 0), ("Neighbour Notice Wall", 1, None, 7),
    ("Trade Post Daily", 1, 15, 14), ("Local Finds", 1, 3, 30), ("Quick Sale Lane", 1, None, 0),
    ("Blue Lake Directory", 2, 5, 0), ("Simple Web Index", 2, None, 0), ("Link Garden", 2, 60, 30),
    ("Article Nook", 3, 12, 7), ("Writers Shelf", 3, None, 0),
    ("Ping Relay One", 4, 1, 1), ("Ping Relay Two", 4, 3, 1),
    ("Software Shelf", 5, 20, 30), ("Pad Depot", 5, None, 0),
    ("Misc Board", 6, None, 0), ("Kabar Iklan Kota", 0, 4, 7),
]

PROFILES = ["Kelvane Demo", "Acme Tools", "Jane Doe"]


def main():
    folder = pathlib.Path(sys.argv[1])
    folder.mkdir(parents=True, exist_ok=True)
    (folder / "log").mkdir(exist_ok=True)
    fields = layouts()
    sites = b""
    for name, category, ago, period in SITES:
        slug = re.sub(r"[^a-z]+", "-", name.lower()).strip("-")
        sites += record(fields["TSiteFileRecord"], {
            "name": name, "url": "https://%s.example/submit" % slug, "category": category,
            "submitted": 0 if ago is None else day(-ago), "period": period,
            "field": "|title|,|email|,|description|", "value": "|Title|,|Email|,|Short Description|",
        })
    (folder / "Sites.qsf").write_bytes(sites)
    profiles = b""
    for name in PROFILES:
        first = name.split()[0]
        profiles += record(fields["TProfileFileRecord"], {
            "profilename": name, "firstname": first, "fullname": name,
            "email": "%s@kelvane.example" % first.lower(), "title": name,
        })
    (folder / "Profile.qpf").write_bytes(profiles)


if __name__ == "__main__":
    main()
