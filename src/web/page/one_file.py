#!/usr/bin/env python3
"""Makes the one-file page: index.html with each of its scripts put inside it, in the order the
page names them. Usage: one_file.py INDEX_HTML OUTPUT SCRIPT...; each SCRIPT takes the place of
the <script src> with its file name."""
import os
import re
import sys


def main():
    index, output, scripts = sys.argv[1], sys.argv[2], sys.argv[3:]
    with open(index, encoding="utf-8") as f:
        html = f.read()
    for path in scripts:
        name = os.path.basename(path)
        tag = f'<script src="{name}"></script>'
        if tag not in html:
            sys.exit(f"{index} loads no {name}")
        with open(path, encoding="utf-8") as f:
            code = f.read()
        # A script's text ends at the first "</script" whatever the script means by it.
        code = re.sub(r"</(script)", r"<\\/\1", code, flags=re.IGNORECASE)
        html = html.replace(tag, "<script>\n" + code + "\n</script>")
    with open(output, "w", encoding="utf-8") as f:
        f.write(html)


main()
