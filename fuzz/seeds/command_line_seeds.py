"""Command lines as the programs receive them, in UTF-16 LE."""
import os
import sys

LINES = [
    '--command=quiet_install --target_dir="C:\\Program Files\\App" --lang=jp',
    '/silent -x=1 --dest_dir="C:\\out\\" --command=unzip positional',
    # name, value, name, value... for the round trip through the quoting
    "a\u0001b\u0001c d\u0001e f\\\u0001dir\u0001C:\\a b\\c",
]

out = sys.argv[2]
for i, line in enumerate(LINES):
    with open(os.path.join(out, "line%d" % i), "wb") as f:
        f.write(line.encode("utf-16-le"))
