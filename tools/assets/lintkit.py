"""What the content lints share (lint.py and the lints it runs, tutoriallint.py and
transitionlint.py): reading a committed asset file as the game's readers do and the tables
several of them read."""
import os
import xml.etree.ElementTree as ET

from .common import ASSETS, BOM, REPO

BUILDINGS_TABLE = "levels/common/BuildingsConfiguration.xml"


def asset_path(path):
    return os.path.join(REPO, ASSETS, path)


def parse(path, problems):
    """The file's XML root, or None; a missing byte-order mark or a parse error is a problem."""
    with open(path, "rb") as source:
        data = source.read()
    rel = os.path.relpath(path, REPO)
    if not data.startswith(BOM):
        problems.append("%s: no UTF-8 byte-order mark" % rel)
    try:
        return ET.fromstring(data)
    except ET.ParseError as error:
        problems.append("%s: %s" % (rel, error))
        return None


def node_name(element):
    """The "Name" property of a scene file's node."""
    for props in element.findall("Properties"):
        for value in props:
            if value.get("Name") == "Name":
                return value.get("Value")
    return None
