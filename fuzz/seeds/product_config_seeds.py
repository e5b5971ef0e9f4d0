"""The shipped configuration and the test suite's configuration documents."""
import glob
import os
import shutil
import sys

repo, out = sys.argv[1], sys.argv[2]
sources = [os.path.join(repo, "installer", "resources", "config.json")]
sources += sorted(glob.glob(os.path.join(repo, "core", "tests", "data", "*.json")))
for path in sources:
    shutil.copy(path, os.path.join(out, os.path.basename(path)))
