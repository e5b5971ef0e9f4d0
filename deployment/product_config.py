"""The product configuration document as the deployment scripts read it: the
JSON file the installer carries, in UTF-8 with or without a byte order mark.
"""

import json


def read(path):
    with open(path, encoding="utf-8-sig") as document:
        return json.load(document)
