#!/usr/bin/python3
"""Writes Jet 4.0 database files (the old data.qmd) for the tests and the
benchmark, from a description in JSON. Python 3 alone, no other module.

    jetwriter.py DESCRIPTION.json OUT.qmd

The description:

    {
      "password": "wopxen",             # the database password, or absent
      "created": 36526.5,               # the creation date (days since 1899-12-30)
      "tables": [
        {
          "name": "book",
          "columns": [
            {"name": "book_id", "type": "long", "auto": true},
            {"name": "book_name", "type": "text", "size": 255, "compress": true},
            {"name": "book_pubd", "type": "datetime"},
            {"name": "book_note", "type": "memo", "compress": false}
            ...
          ],
          "rows": [[1, "书名", "2001-02-03", null], ...],
          "deleted": [[...], ...],      # rows written and then deleted
          "autonumber": 120             # the next number (default: above the largest)
        }
      ]
    }

Types: bool, byte, int, long, money, float, double, datetime, text, memo,
binary. Values: null, a number, a text; a datetime is "YYYY-MM-DD" or
"YYYY-MM-DDTHH:MM:SS"; money a number of units; binary a text of hex digits.
A text column with "compress" keeps each value in Jet 4's compressed form
when the value allows it and it is shorter; without, each is UCS-2.

The layout follows the published description of the format: page 0 the
database definition (its block from 0x18 scrambled with RC4), page 1 a data
page that holds the tables' page usage maps, page 2 the definition of
MSysObjects, then each table's definition, its data pages and the long-value
(LVAL) pages of its memo fields. A memo is kept in its row when short, in one
LVAL row when it fits a page, and otherwise in a chain of LVAL rows over as
many pages as it needs.
"""

import datetime
import json
import struct
import sys

PAGE = 4096
DATA_HEADER = 14  # page type, 1, free space, tdef page, 4 unknown, row count
OFFSET_MASK = 0x1FFF
DELETED = 0xC000  # both bits: readers take either for a deleted row

TYPES = {
    "bool": 0x01, "byte": 0x02, "int": 0x03, "long": 0x04, "money": 0x05,
    "float": 0x06, "double": 0x07, "datetime": 0x08, "binary": 0x09,
    "text": 0x0A, "ole": 0x0B, "memo": 0x0C,
}
FIXED_SIZE = {0x01: 0, 0x02: 1, 0x03: 2, 0x04: 4, 0x05: 8, 0x06: 4, 0x07: 8, 0x08: 8}

# The longest memo kept in its row, in bytes as stored.
MEMO_IN_ROW = 64
# The most bytes of a memo in one LVAL row of a chain (the page less its
# header, one row offset and the pointer to the next row).
CHAIN_PART = PAGE - DATA_HEADER - 2 - 4


def rc4(key, length):
    s = list(range(256))
    j = 0
    for i in range(256):
        j = (j + s[i] + key[i % len(key)]) & 0xFF
        s[i], s[j] = s[j], s[i]
    i = j = 0
    out = bytearray()
    for _ in range(length):
        i = (i + 1) & 0xFF
        j = (j + s[i]) & 0xFF
        s[i], s[j] = s[j], s[i]
        out.append(s[(s[i] + s[j]) & 0xFF])
    return bytes(out)


def ucs2(text):
    return text.encode("utf-16-le", "surrogatepass")


def compressed(text):
    """Jet 4's compressed form: FF FE, then runs of one-byte characters
    (high byte 0) and of two-byte ones, each change marked by a 0 byte. None
    when a character's low byte is 0 (it would read as a change) or when the
    form is not shorter."""
    raw = ucs2(text)
    units = [raw[i] | raw[i + 1] << 8 for i in range(0, len(raw), 2)]
    if any((u & 0xFF) == 0 for u in units):
        return None
    out = bytearray(b"\xff\xfe")
    narrow = True
    for u in units:
        fits = u < 0x100
        if fits != narrow:
            out.append(0)
            narrow = fits
        out += bytes([u]) if narrow else struct.pack("<H", u)
    return bytes(out) if len(out) < len(raw) else None


def text_bytes(text, compress):
    if compress:
        c = compressed(text)
        if c is not None:
            return c
    return ucs2(text)


EPOCH = datetime.datetime(1899, 12, 30)


def jet_date(text):
    """Days since 1899-12-30 as Jet keeps them: the whole day counted from
    the epoch (negative before it), the time of day as a fraction added to
    its magnitude."""
    when = datetime.datetime.fromisoformat(text)
    day = datetime.datetime(when.year, when.month, when.day)
    days = (day - EPOCH).days
    fraction = (when - day).total_seconds() / 86400.0
    return days - fraction if days < 0 else days + fraction


class Column:
    def __init__(self, described, number):
        self.name = described["name"]
        self.type = TYPES[described["type"]]
        self.number = number
        self.auto = bool(described.get("auto"))
        self.compress = bool(described.get("compress", True))
        self.fixed = self.type in FIXED_SIZE
        if self.fixed:
            self.size = FIXED_SIZE[self.type]
        elif self.type == 0x0A:
            self.size = 2 * int(described.get("size", 255))
        elif self.type == 0x09:
            self.size = int(described.get("size", 255))
        else:
            self.size = 0
        self.fixed_offset = 0
        self.var_index = 0


class Pages:
    """The file's pages, numbered from 0."""

    def __init__(self):
        self.pages = []

    def add(self, page=None):
        self.pages.append(page if page is not None else bytearray(PAGE))
        return len(self.pages) - 1


class RowPage:
    """A data or LVAL page that rows are added to from its end."""

    def __init__(self, pages, owner):
        self.number = pages.add()
        self.page = pages.pages[self.number]
        self.page[0] = 0x01
        self.page[1] = 0x01
        self.page[4:8] = owner
        self.offsets = []
        self.top = PAGE

    def room(self):
        return self.top - DATA_HEADER - 2 * (len(self.offsets) + 1)

    def add(self, row, flags=0):
        self.top -= len(row)
        self.page[self.top:self.top + len(row)] = row
        self.offsets.append(self.top | flags)
        struct.pack_into("<H", self.page, 12, len(self.offsets))
        struct.pack_into("<%dH" % len(self.offsets), self.page, DATA_HEADER, *self.offsets)
        struct.pack_into("<H", self.page, 2, self.room() + 2)
        return len(self.offsets) - 1


class LongValues:
    """The LVAL pages of one table's memo fields."""

    def __init__(self, pages):
        self.pages = pages
        self.current = None

    def row(self, data):
        if self.current is None or self.current.room() < len(data):
            self.current = RowPage(self.pages, b"LVAL")
        r = self.current.add(data)
        return self.current.number << 8 | r

    def chain(self, data):
        # Written last part first, so that each row knows the next.
        parts = [data[i:i + CHAIN_PART] for i in range(0, len(data), CHAIN_PART)]
        following = 0
        for part in reversed(parts):
            following = self.row(struct.pack("<I", following) + part)
        return following


class Table:
    def __init__(self, described, tdef_page, system=False):
        self.name = described["name"]
        self.system = system
        self.columns = [Column(c, i) for i, c in enumerate(described["columns"])]
        self.rows = described.get("rows", [])
        self.deleted = described.get("deleted", [])
        self.tdef = tdef_page
        self.data_pages = []
        fixed = 0
        var = 0
        for c in self.columns:
            if c.fixed:
                c.fixed_offset = fixed
                fixed += c.size
            else:
                c.var_index = var
                var += 1
        self.fixed_size = fixed
        self.var_count = var
        autos = [c for c in self.columns if c.auto]
        largest = 0
        for row in self.rows + self.deleted:
            for c in autos:
                if row[c.number] is not None:
                    largest = max(largest, int(row[c.number]))
        self.autonumber = int(described.get("autonumber", largest + 1))

    def value_bytes(self, column, value, lvals):
        t = column.type
        if t == 0x02:
            return struct.pack("<B", int(value))
        if t == 0x03:
            return struct.pack("<h", int(value))
        if t == 0x04:
            return struct.pack("<I", int(value) & 0xFFFFFFFF)
        if t == 0x05:
            return struct.pack("<q", round(float(value) * 10000))
        if t == 0x06:
            return struct.pack("<f", float(value))
        if t == 0x07:
            return struct.pack("<d", float(value))
        if t == 0x08:
            return struct.pack("<d", jet_date(value))
        if t == 0x09:
            return bytes.fromhex(value)
        if t == 0x0A:
            return text_bytes(value, column.compress)
        if t in (0x0B, 0x0C):
            data = bytes.fromhex(value) if t == 0x0B else \
                text_bytes(value, column.compress and len(value) <= 1024)
            if len(data) <= MEMO_IN_ROW:
                return struct.pack("<III", len(data) | 0x80000000, 0, 0) + data
            if len(data) <= CHAIN_PART:
                return struct.pack("<III", len(data) | 0x40000000, lvals.row(data), 0)
            return struct.pack("<III", len(data), lvals.chain(data), 0)
        raise ValueError("type %d" % t)

    def encode(self, values, lvals):
        if len(values) != len(self.columns):
            raise ValueError("table %s: a row of %d values for %d columns"
                             % (self.name, len(values), len(self.columns)))
        count = len(self.columns)
        mask = bytearray((count + 7) // 8)
        fixed = bytearray(self.fixed_size)
        var = [b""] * self.var_count
        for c, v in zip(self.columns, values):
            if c.type == 0x01:
                if v:
                    mask[c.number // 8] |= 1 << (c.number % 8)
                continue
            if v is None:
                continue
            mask[c.number // 8] |= 1 << (c.number % 8)
            data = self.value_bytes(c, v, lvals)
            if c.fixed:
                fixed[c.fixed_offset:c.fixed_offset + c.size] = data
            else:
                var[c.var_index] = data
        row = bytearray(struct.pack("<H", count)) + fixed
        starts = []
        for data in var:
            starts.append(len(row))
            row += data
        eod = len(row)
        row += struct.pack("<H", eod)
        for start in reversed(starts):
            row += struct.pack("<H", start)
        row += struct.pack("<H", self.var_count) + mask
        return bytes(row)

    def write_rows(self, pages):
        lvals = LongValues(pages)
        owner = struct.pack("<I", self.tdef)
        page = None
        # Deleted rows stand among the others, as where a user deleted books.
        order = [(r, 0) for r in self.rows]
        for i, r in enumerate(self.deleted):
            order.insert(min(len(order), 2 * i + 1), (r, DELETED))
        for values, flags in order:
            row = self.encode(values, lvals)
            if len(row) > PAGE - DATA_HEADER - 2:
                raise ValueError("table %s: a row of %d bytes" % (self.name, len(row)))
            if page is None or page.room() < len(row):
                page = RowPage(pages, owner)
                self.data_pages.append(page.number)
            page.add(row, flags)

    def definition(self, used_map, free_map):
        out = bytearray(PAGE)
        out[0] = 0x02
        out[1] = 0x01
        body = bytearray()
        body += struct.pack("<I", 0)                 # length, set below
        body += struct.pack("<I", 0)
        body += struct.pack("<I", len(self.rows))    # rows
        body += struct.pack("<I", self.autonumber)   # the next autonumber
        body += bytes([1, 0, 0, 0])
        body += struct.pack("<I", 0)
        body += bytes(8)
        body += bytes([0x53 if self.system else 0x4E])
        body += struct.pack("<HHH", len(self.columns), self.var_count, len(self.columns))
        body += struct.pack("<II", 0, 0)             # no indexes
        body += struct.pack("<II", used_map, free_map)
        for c in self.columns:
            flags = (0x01 if c.fixed else 0) | 0x02 | (0x04 if c.auto else 0)
            body += bytes([c.type])
            body += struct.pack("<I", 0)
            body += struct.pack("<HHH", c.number, 0 if c.fixed else c.var_index, c.number)
            body += struct.pack("<H", 0x409 if c.type in (0x0A, 0x0C) else 0)
            body += struct.pack("<H", 0)
            body += bytes([flags, 0x01 if c.compress and c.type in (0x0A, 0x0C) else 0])
            body += struct.pack("<I", 0)
            body += struct.pack("<HH", c.fixed_offset if c.fixed else 0, c.size)
        for c in self.columns:
            name = ucs2(c.name)
            body += struct.pack("<H", len(name)) + name
        body += struct.pack("<H", 0xFFFF)
        struct.pack_into("<I", body, 0, len(body) + 8)
        if 8 + len(body) > PAGE:
            raise ValueError("table %s: definition longer than a page" % self.name)
        out[8:8 + len(body)] = body
        struct.pack_into("<H", out, 2, PAGE - 8 - len(body) - 8)
        return out


def usage_map(pages, table_pages):
    """A page usage map: pages named in a bitmap of its own (type 0) when
    they lie close together, else in bitmap pages of type 5 (type 1)."""
    if not table_pages:
        return bytes([0]) + struct.pack("<I", 0) + bytes(59)
    first = min(table_pages)
    if max(table_pages) - first < 59 * 8:
        bits = bytearray(59)
        for p in table_pages:
            bits[(p - first) // 8] |= 1 << ((p - first) % 8)
        return bytes([0]) + struct.pack("<I", first) + bytes(bits)
    per_page = (PAGE - 4) * 8
    maps = {}
    for p in table_pages:
        k = p // per_page
        if k not in maps:
            number = pages.add()
            pages.pages[number][0:4] = bytes([0x05, 0x01, 0, 0])
            maps[k] = number
        bitmap = pages.pages[maps[k]]
        i = p % per_page
        bitmap[4 + i // 8] |= 1 << (i % 8)
    pointers = [maps.get(k, 0) for k in range(max(maps) + 1)]
    pointers += [0] * (16 - len(pointers)) if len(pointers) < 16 else []
    return bytes([1]) + struct.pack("<%dI" % len(pointers), *pointers)


def header(password, created):
    page = bytearray(PAGE)
    page[0:4] = bytes([0x00, 0x01, 0x00, 0x00])
    page[4:20] = b"Standard Jet DB\x00"
    struct.pack_into("<I", page, 0x14, 1)   # Jet 4
    plain = bytearray(128)
    # 0x18 onwards, relative to 0x18: code page 0x3C, key 0x3E (0: pages
    # not encrypted), password 0x42, sort order 0x6E, creation date 0x72.
    struct.pack_into("<H", plain, 0x3C - 0x18, 1252)
    struct.pack_into("<I", plain, 0x6E - 0x18, 0x409)
    struct.pack_into("<d", plain, 0x72 - 0x18, created)
    if password:
        secret = bytearray(ucs2(password)[:40])
        mask = struct.pack("<i", int(created))
        for i in range(len(secret)):
            secret[i] ^= mask[i % 4]
        plain[0x42 - 0x18:0x42 - 0x18 + len(secret)] = secret
    stream = rc4(bytes([0xC7, 0xDA, 0x39, 0x6B]), 128)
    page[0x18:0x18 + 128] = bytes(a ^ b for a, b in zip(plain, stream))
    return page


def write(description, out_path):
    pages = Pages()
    pages.add(header(description.get("password"), float(description.get("created", 36526.5))))
    maps_page = RowPage(pages, struct.pack("<I", 0))            # page 1
    described_tables = description["tables"]
    catalog_described = {
        "name": "MSysObjects",
        "columns": [
            {"name": "Id", "type": "long"},
            {"name": "ParentId", "type": "long"},
            {"name": "Name", "type": "text", "size": 255},
            {"name": "Type", "type": "int"},
            {"name": "Flags", "type": "long"},
            {"name": "LvProp", "type": "ole"},
        ],
    }
    catalog = Table(catalog_described, pages.add(), system=True)     # page 2
    tables = [Table(s, pages.add()) for s in described_tables]
    catalog.rows = [[catalog.tdef, 0x0F000000, "MSysObjects", 1, 0x80000002, None]]
    catalog.rows += [[t.tdef, 0x0F000000, t.name, 1, 0, None] for t in tables]
    for t in [catalog] + tables:
        t.write_rows(pages)
    for t in [catalog] + tables:
        used = maps_page.add(usage_map(pages, t.data_pages))
        free = maps_page.add(usage_map(pages, []))
        pages.pages[t.tdef] = t.definition(maps_page.number << 8 | used, maps_page.number << 8 | free)
    with open(out_path, "wb") as f:
        for p in pages.pages:
            f.write(p)


def main(argv):
    if len(argv) != 3:
        sys.stderr.write("usage: jetwriter.py DESCRIPTION.json OUT.qmd\n")
        return 2
    with open(argv[1], encoding="utf-8") as f:
        description = json.load(f)
    write(description, argv[2])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
