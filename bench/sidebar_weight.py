#!/usr/bin/env python3
"""Weight of a docs page's sidebar lists: the bytes of the topic and API trays of the documentation
sidebar (from the opening tag of the first tray to the end of the last) and the entries they hold (links).

Usage: sidebar_weight.py <page.html> ...   prints "<bytes> <entries>" summed over the pages.
"""
import re
import sys

TRAYS = ('id="ul-topics-switcher"', 'id="ul-api-switcher"')


def tray_span(html, marker):
    """Start and end of the element that opens at the marker (a div with its nested divs)."""
    at = html.find(marker)
    if at < 0:
        return None
    start = html.rfind("<", 0, at)
    depth = 0
    for m in re.finditer(r"<(/?)div\b[^>]*>", html[start:]):
        depth += -1 if m.group(1) else 1
        if depth == 0:
            return start, start + m.end()
    return start, len(html)


def weight(html):
    size = entries = 0
    for marker in TRAYS:
        span = tray_span(html, marker)
        if not span:
            continue
        part = html[span[0]:span[1]]
        size += len(part.encode("utf-8"))
        entries += len(re.findall(r"<a\b[^>]*\bhref=", part))
    return size, entries


def main():
    total = count = 0
    for path in sys.argv[1:]:
        with open(path, encoding="utf-8") as f:
            size, entries = weight(f.read())
        total += size
        count += entries
    print(total, count)


if __name__ == "__main__":
    main()
