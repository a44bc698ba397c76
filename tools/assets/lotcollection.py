"""Gathers the level world's templates into "levels/common/TemplateCollection.oscn", in this
order: a template per building type of the catalogue and the parts a lot makes
(lottemplates.py), the buildings' work processes (processtemplates.py), the movers
(movertemplates.py), the money letter (moneyletter.py) and last the effects (effects.py).
"""
from . import buildings as catalogue
from . import effects, moneyletter, movertemplates, processtemplates
from . import lottemplates as lots
from .common import Output, asset
from .registry import Module
from .scene import Node, scene_text


def collection():
    root = Node("TemplateCollectionNode", "LevelTemplates")
    for t in catalogue.catalogue():
        root.add(lots.type_template(t))
    for part in lots.part_templates():
        root.add(part)
    root.children += processtemplates.templates()
    for mover in movertemplates.templates():
        root.add(mover)
    for template in moneyletter.templates():
        root.add(template)
    # Last: the effects make the bird template only when no earlier module made it.
    for template in effects.templates({child.name for child in root.children}):
        root.add(template)
    return root


def build():
    out = Output()
    out.add_xml(asset(lots.PATH), scene_text(collection()))
    return out


MODULE = Module("lottemplates", build, __file__, outputs=[asset(lots.PATH)])
