#!/usr/bin/env python3
"""Weight of a docs page's sidebar lists: the bytes of the topic and API trays of the documentation
sidebar (each from its opening tag to its end), the entries they hold (links), and the bytes of markup
among them: all but each entry's own text and address.

Usage: sidebar_weight.py <page.html> ...   prints "<bytes> <entries> <markup bytes>" summed over the pages.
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


LINK = re.compile(r"<a\b[^>]*?\bhref=(?:\"([^\"]*)\"|([^\s>]*))[^>]*>(.*?)</a>", re.S)
TAG = re.compile(r"<[^>]*>")


def weight(html):
    size = entries = own = 0
    for marker in TRAYS:
        span = tray_span(html, marker)
        if not span:
            continue
        part = html[span[0]:span[1]]
        size += len(part.encode("utf-8"))
        for m in LINK.finditer(part):
            entries += 1
            href = m.group(1) if m.group(1) is not None else m.group(2)
            text = TAG.sub("", m.group(3)).strip()
            own += len(href.encode("utf-8")) + len(text.encode("utf-8"))
    return size, entries, size - own


def main():
    total = count = markup = 0
    for path in sys.argv[1:]:
        with open(path, encoding="utf-8") as f:
            size, entries, tags = weight(f.read())
        total += size
        count += entries
        markup += tags
    print(total, count, markup)


if __name__ == "__main__":
    main()
