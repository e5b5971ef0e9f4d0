"""The shipped UI strings document."""
import os
import shutil
import sys

repo, out = sys.argv[1], sys.argv[2]
shutil.copy(os.path.join(repo, "installer", "resources", "strings.json"), out)
