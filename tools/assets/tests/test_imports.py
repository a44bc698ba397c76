"""How the generator modules import each other: every import at the top of its module, and the
imports running one way (the kits below the modules that gather them), so that no module needs
another that is still half imported."""
import ast
import os
import unittest

from assets import registry
from assets.common import REPO

PACKAGE = "tools/assets"
FUNCTIONS = (ast.FunctionDef, ast.AsyncFunctionDef, ast.Lambda)


def generator_files():
    """The package's source files, repository-relative, without its tests."""
    found = []
    for folder, folders, names in os.walk(os.path.join(REPO, PACKAGE)):
        folders[:] = sorted(f for f in folders if f not in ("tests", "__pycache__"))
        found += [registry.repo_path(os.path.join(folder, n)) for n in names if n.endswith(".py")]
    return sorted(found)


def imports_in_functions(source, name="<source>"):
    """The lines of the imports made inside a function (at any depth, methods too)."""
    lines = []

    def visit(node, inside):
        for child in ast.iter_child_nodes(node):
            if inside and isinstance(child, (ast.Import, ast.ImportFrom)):
                lines.append(child.lineno)
            visit(child, inside or isinstance(child, FUNCTIONS))

    visit(ast.parse(source, name), False)
    return lines


def find_cycle(graph):
    """One cycle of the graph (a list of nodes starting and ending with the same one), or None."""
    state = {}  # node -> "open" while on the path, "done" once all it reaches is searched
    path = []

    def search(node):
        state[node] = "open"
        path.append(node)
        for other in sorted(graph.get(node, ())):
            if state.get(other) == "open":
                return path[path.index(other):] + [other]
            if other not in state:
                found = search(other)
                if found:
                    return found
        path.pop()
        state[node] = "done"
        return None

    for node in sorted(graph):
        if node not in state:
            found = search(node)
            if found:
                return found
    return None


class ImportRulesTest(unittest.TestCase):
    maxDiff = None

    def test_the_rules_catch_what_they_are_for(self):
        source = ("import os\n"
                  "from .kit import node\n"
                  "def late():\n"
                  "    from . import gatherer\n"
                  "    return [lambda: __import__('os') for _ in ()]\n"
                  "class Maker:\n"
                  "    def make(self):\n"
                  "        if True:\n"
                  "            import math\n"
                  "        def inner():\n"
                  "            import random\n")
        self.assertEqual(imports_in_functions(source), [4, 9, 11])
        self.assertEqual(imports_in_functions("import os\nclass A:\n    import re\n"), [])
        self.assertIsNone(find_cycle({"kit": [], "scenes": ["kit"],
                                      "collection": ["scenes", "kit"]}))
        self.assertEqual(find_cycle({"kit": ["scenes"], "scenes": ["kit"]}),
                         ["kit", "scenes", "kit"])
        self.assertEqual(find_cycle({"a": ["b"], "b": ["c"], "c": ["d", "b"], "d": []}),
                         ["b", "c", "b"])
        self.assertEqual(find_cycle({"self": ["self"]}), ["self", "self"])

    def test_no_generator_module_imports_inside_a_function(self):
        found = []
        for path in generator_files():
            with open(os.path.join(REPO, path), encoding="utf-8") as source:
                lines = imports_in_functions(source.read(), path)
            found += ["%s:%d" % (path, line) for line in lines]
        self.assertEqual(found, [])

    def test_the_generator_modules_import_each_other_one_way(self):
        files = generator_files()
        self.assertIn("tools/assets/templates.py", files)
        graph = {path: registry.imports_of(path) for path in files}
        cycle = find_cycle(graph)
        self.assertIsNone(cycle, " imports ".join(cycle or ()))


if __name__ == "__main__":
    unittest.main()
