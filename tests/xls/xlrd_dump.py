"""Prints the first worksheet of an .xls as JSON, read by xlrd: {"ncols": N, "rows": [[text, ...], ...]}."""
import json
import sys

import xlrd

book = xlrd.open_workbook(sys.argv[1])
sheet = book.sheet_by_index(0)
rows = [[str(v) for v in sheet.row_values(r)] for r in range(sheet.nrows)]
json.dump({"ncols": sheet.ncols, "rows": rows}, sys.stdout, ensure_ascii=True)
