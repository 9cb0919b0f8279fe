"""Makes waves.dbf with its memo file waves.dbt, and the Stata files wave1.dta and wave2.dta, in the current folder.

The table names the Stata files as the example graph, one folder up, finds them.
"""
import struct

import pandas

WAVES = [("data/wave1.dta", "Spring.\r\nAsked by phone."), ("data/wave2.dta", "Autumn, on paper: one answer is missing.")]
ANSWERS = {
    "wave1.dta": [(101, "yes", 7.5, "Zürich"), (102, "no", 4.0, "Genève")],
    "wave2.dta": [(101, "no", 6.0, "Zürich"), (103, None, None, "  Basel")],
}


def write_dbase3(name, rows):
    """A dBase III table of a text field and a memo field, and its memo file of 512-byte blocks."""
    fields = [(b"FILE", b"C", 16), (b"NOTE", b"M", 10)]
    record_length = 1 + sum(width for _, _, width in fields)
    header_length = 32 + 32 * len(fields) + 1
    table = struct.pack("<B3BIHH20x", 0x83, 124, 6, 30, len(rows), header_length, record_length)
    for field, kind, width in fields:
        table += field.ljust(11, b"\0") + kind + bytes(4) + bytes([width, 0]) + bytes(14)
    table += b"\r"
    memos = bytearray(512)
    for file, note in rows:
        block = len(memos) // 512
        memos += (note.encode("latin-1") + b"\x1a\x1a").ljust(512, b"\0")
        table += b" " + file.encode().ljust(16) + str(block).rjust(10).encode()
    memos[:4] = struct.pack("<I", len(memos) // 512)
    with open(name + ".dbf", "wb") as out:
        out.write(table + b"\x1a")
    with open(name + ".dbt", "wb") as out:
        out.write(memos)


write_dbase3("waves", WAVES)
for file, rows in ANSWERS.items():
    frame = pandas.DataFrame(rows, columns=["person", "answer", "score", "town"])
    frame["answer"] = pandas.Categorical(frame["answer"], categories=["yes", "no"])
    frame.to_stata(file, write_index=False, version=118,
                   variable_labels={"person": "Person", "answer": "Would you come again?", "score": "Score"})
