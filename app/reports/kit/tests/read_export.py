#!/usr/bin/env python3
"""Reads an export as an operator's program would and prints its rows as JSON
(with --types, a workbook's cell types instead)."""
import csv
import html.parser
import io
import json
import sys


def xlsx(path):
    import openpyxl
    sheet = openpyxl.load_workbook(path).active
    return [["" if v is None else str(v) for v in row] for row in sheet.iter_rows(values_only=True)]


def xlsx_types(path):
    """Each cell's type as the workbook stores it: n number, s text."""
    import openpyxl
    sheet = openpyxl.load_workbook(path).active
    return [["" if c.value is None else c.data_type for c in row] for row in sheet.iter_rows()]


def delimited(path, delimiter):
    # utf-8-sig: the byte-order mark must be there and is not part of the text
    with open(path, encoding="utf-8-sig", newline="") as f:
        raw = f.read()
    assert raw != open(path, encoding="utf-8", newline="").read(), "no byte-order mark"
    quoting = csv.QUOTE_MINIMAL if delimiter == "," else csv.QUOTE_NONE
    return list(csv.reader(io.StringIO(raw, newline=""), delimiter=delimiter, quoting=quoting))


class Html(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.rows, self.tables, self.cell, self.charset = [], 0, None, None

    def handle_starttag(self, tag, attrs):
        if tag == "meta":
            self.charset = dict(attrs).get("charset", self.charset)
        elif tag == "table":
            self.tables += 1
        elif tag == "tr":
            self.rows.append([])
        elif tag in ("td", "th", "p", "h1"):
            self.cell = ""
        elif tag == "br" and self.cell is not None:
            self.cell += "\n"

    def handle_endtag(self, tag):
        if tag in ("td", "th"):
            self.rows[-1].append(self.cell)
            self.cell = None
        elif tag in ("p", "h1"):
            self.rows.append([self.cell])
            self.cell = None

    def handle_data(self, data):
        if self.cell is not None:
            self.cell += data


def htm(path):
    parser = Html()
    with open(path, encoding="utf-8") as f:
        parser.feed(f.read())
    assert parser.tables == 1, "one table"
    assert parser.charset == "utf-8"
    return parser.rows


path = sys.argv[1]
kind = path.rsplit(".", 1)[-1]
if sys.argv[2:] == ["--types"]:
    rows = xlsx_types(path)
else:
    rows = {"xlsx": lambda p: xlsx(p), "csv": lambda p: delimited(p, ","),
            "txt": lambda p: delimited(p, "\t"), "htm": htm}[kind](path)
# Blank cells at a row's end are left out: a line across the grid reads as
# one cell whatever the format does with the rest of its row.
for row in rows:
    while row and row[-1] == "":
        row.pop()
print(json.dumps(rows, ensure_ascii=False))
