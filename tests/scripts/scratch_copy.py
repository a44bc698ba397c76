"""What the tests of the build's checks share: planting lines in a file of a scratch copy."""


def append_lines(test, path, text):
    """Appends the text to the file, the test putting the file back as it was at its end; gives
    the number of the first line appended."""
    with open(path, encoding="utf-8") as handle:
        original = handle.read()
    with open(path, "a", encoding="utf-8") as handle:
        handle.write(("" if original.endswith("\n") else "\n") + text + "\n")

    def restore():
        with open(path, "w", encoding="utf-8") as handle:
            handle.write(original)
    test.addCleanup(restore)
    return original.count("\n") + (0 if original.endswith("\n") else 1) + 1
