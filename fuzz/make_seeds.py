"""Generated seeds of the fuzz targets: python3 make_seeds.py <repository> <folder>."""
import os
import sys


def write(folder, name, data):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def command_line_seeds(repo, out):
    folder = os.path.join(out, "command_line")
    lines = [
        '--command=quiet_install --target_dir="C:\\Program Files\\App" --lang=jp',
        '/silent -x=1 --dest_dir="C:\\out\\" --command=unzip positional',
        "--a\u0001b\u0001--c d\u0001e f\\",
    ]
    for i, line in enumerate(lines):
        write(folder, "line%d" % i, line.encode("utf-16-le"))


def main():
    repo, out = sys.argv[1], sys.argv[2]
    command_line_seeds(repo, out)


if __name__ == "__main__":
    main()
