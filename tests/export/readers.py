#!/usr/bin/env python3
"""Independent readers and a writer of .xls files, for the export tests.

  readers.py xlrd FILE...    cells read by xlrd, as JSON {FILE: [[cell...]...]}
  readers.py csv FILE...     rows of the CSV files LibreOffice made, likewise
  readers.py xlwt OUT        writes a workbook with xlwt; prints its cells as JSON
Rows are cut after their last non-empty cell; an empty cell is null (xlrd) or "" (csv).
"""
import csv
import json
import sys


def trim(row, empty):
    while row and row[-1] == empty:
        row.pop()
    return row


def read_xlrd(paths):
    import xlrd
    out = {}
    for path in paths:
        sheet = xlrd.open_workbook(path).sheet_by_index(0)
        rows = []
        for r in range(sheet.nrows):
            row = []
            for cell in sheet.row(r):
                if cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                    row.append(None)
                elif cell.ctype == xlrd.XL_CELL_NUMBER and float(cell.value).is_integer():
                    row.append(int(cell.value))
                else:
                    row.append(cell.value)
            rows.append(trim(row, None))
        out[path] = {"name": sheet.name, "rows": rows}
    return out


def read_csv(paths):
    out = {}
    for path in paths:
        with open(path, newline="", encoding="utf-8") as f:
            out[path] = {"rows": [trim(row, "") for row in csv.reader(f)]}
    return out


def write_xlwt(path):
    import xlwt
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("Sheet 1")
    rows = [
        [{"int": 1}, {"int": -5}, {"int": 536870911}, {"int": -536870912}],
        [{"float": 1.5}, {"float": 3.14159}, {"float": -0.25}, {"float": 1e300}],
        [{"text": "abc"}, {"text": "张三"}, {"text": ""}, {"text": "签到 09:30"}],
        [{"int": 2147483647}, None, {"text": "x" * 9000}],
    ]
    for i in range(3000):  # enough unique strings for CONTINUE records
        rows.append([{"int": i}, {"text": "card%06d" % i}, {"text": "姓名%d" % i}])
    for r, row in enumerate(rows):
        for c, cell in enumerate(row):
            if cell is not None:
                sheet.write(r, c, list(cell.values())[0])
    book.save(path)
    return rows


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    kind, args = sys.argv[1], sys.argv[2:]
    if kind == "xlrd":
        result = read_xlrd(args)
    elif kind == "csv":
        result = read_csv(args)
    elif kind == "xlwt":
        result = write_xlwt(args[0])
    else:
        sys.exit(__doc__)
    json.dump(result, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
