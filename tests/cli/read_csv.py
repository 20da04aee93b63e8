#!/usr/bin/env python3
"""Reads a CSV file with Python's csv module, as a user's script would, and prints its header
row, then each value as float() reads it, written with float.hex() so that every bit shows."""
import csv
import sys

with open(sys.argv[1], newline="") as f:
    rows = list(csv.reader(f))
print(",".join(rows[0]))
for row in rows[1:]:
    print(",".join(float(v).hex() for v in row))
