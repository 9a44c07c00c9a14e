#!/usr/bin/env python3
"""Turns the tool-bar icons of res/icons (SVG, drawn on a 16 x 16 grid) into the shape table that the program
rasterises at the size of the screen's resolution (src/app/ToolBarIconShapes.inc).

The icons use a small part of SVG: rect, circle, line, polyline, polygon and path with the absolute commands
M, L, H, V, A (circular arcs) and Z; fill and stroke as #RRGGBB or "none", stroke-width. Lines end flat at their end points and join round.
Their order in the image list is res/icons/order.txt, which the enumeration TToolBarImage of
src/app/ToolBarImages.h follows name by name.

    tools/icons.py           writes the table
    tools/icons.py --check   fails when the table or the enumeration differ from the sources
"""
import math
import re
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
ICONS = ROOT / "res" / "icons"
TABLE = ROOT / "src" / "app" / "ToolBarIconShapes.inc"
HEADER = ROOT / "src" / "app" / "ToolBarImages.h"
GRID = 16.0


def fail(message):
    sys.exit("icons: " + message)


def colour(text, where):
    if text is None or text == "none":
        return 0
    if not re.fullmatch(r"#[0-9A-Fa-f]{6}", text):
        fail(f"{where}: colour {text!r} is not #RRGGBB or none")
    return 0xFF000000 | int(text[1:], 16)


def number(element, name, where, default=None):
    value = element.get(name)
    if value is None:
        if default is None:
            fail(f"{where}: <{local(element)}> lacks {name}")
        return default
    return float(value)


def local(element):
    return element.tag.split("}")[-1]


def arc_points(start, radius, large, sweep, end):
    """A circular arc from start to end, as SVG's endpoint form gives it, in steps of at most 10 degrees."""
    (x1, y1), (x2, y2) = start, end
    dx, dy = (x2 - x1) / 2, (y2 - y1) / 2
    half = math.hypot(dx, dy)
    if half == 0:
        return []
    radius = max(radius, half)
    offset = math.sqrt(max(radius * radius - half * half, 0.0))
    sign = 1 if large != sweep else -1
    cx = (x1 + x2) / 2 - sign * offset * dy / half
    cy = (y1 + y2) / 2 + sign * offset * dx / half
    a1 = math.atan2(y1 - cy, x1 - cx)
    a2 = math.atan2(y2 - cy, x2 - cx)
    turn = a2 - a1
    if sweep and turn < 0:
        turn += 2 * math.pi
    if not sweep and turn > 0:
        turn -= 2 * math.pi
    steps = max(2, math.ceil(abs(turn) / math.radians(10)))
    return [(cx + radius * math.cos(a1 + turn * i / steps), cy + radius * math.sin(a1 + turn * i / steps))
            for i in range(1, steps + 1)]


def path_figures(d, where):
    """The figures of a path: lists of points, and whether each is closed."""
    tokens = re.findall(r"[MLHVAZmlhvaz]|-?\d*\.?\d+(?:[eE][-+]?\d+)?", d)
    figures, points, at, i = [], [], (0.0, 0.0), 0

    def take(count):
        nonlocal i
        values = [float(t) for t in tokens[i:i + count]]
        if len(values) != count or any(re.fullmatch(r"[A-Za-z]", t) for t in tokens[i:i + count]):
            fail(f"{where}: path {d!r} is short of numbers")
        i += count
        return values

    while i < len(tokens):
        command = tokens[i]
        i += 1
        if command.islower():
            fail(f"{where}: path {d!r}: only absolute commands are drawn")
        if command == "M":
            if len(points) > 1:
                figures.append((points, False))
            at = tuple(take(2))
            points = [at]
        elif command == "L":
            at = tuple(take(2))
            points.append(at)
        elif command == "H":
            at = (take(1)[0], at[1])
            points.append(at)
        elif command == "V":
            at = (at[0], take(1)[0])
            points.append(at)
        elif command == "A":
            rx, ry, _rotation, large, sweep, x, y = take(7)
            if rx != ry:
                fail(f"{where}: path {d!r}: only circular arcs are drawn")
            points += arc_points(at, rx, int(large), int(sweep), (x, y))
            at = (x, y)
        elif command == "Z":
            figures.append((points, True))
            points = [points[0]] if points else []
            at = points[0] if points else at
            points = []
    if len(points) > 1:
        figures.append((points, False))
    return figures


def shapes_of(path):
    """Each drawn element as (kind, fill, stroke, width, closed, points); a rectangle's points are two corners, a
    circle's its centre and (r, 0)."""
    where = path.name
    root = ET.parse(path).getroot()
    if root.get("viewBox") != "0 0 16 16":
        fail(f"{where}: the view box is not 0 0 16 16")
    shapes = []
    for element in root:
        name = local(element)
        fill = colour(element.get("fill", "#000000" if name not in ("line", "polyline") else "none"), where)
        stroke = colour(element.get("stroke"), where)
        width = number(element, "stroke-width", where, 1.0) if stroke else 0.0
        if name == "rect":
            x, y = number(element, "x", where, 0.0), number(element, "y", where, 0.0)
            w, h = number(element, "width", where), number(element, "height", where)
            shapes.append(("Rect", fill, stroke, width, True, [(x, y), (x + w, y + h)]))
        elif name == "circle":
            centre = (number(element, "cx", where), number(element, "cy", where))
            shapes.append(("Circle", fill, stroke, width, True, [centre, (number(element, "r", where), 0.0)]))
        elif name == "line":
            ends = [(number(element, "x1", where), number(element, "y1", where)),
                    (number(element, "x2", where), number(element, "y2", where))]
            shapes.append(("Polygon", 0, stroke, width, False, ends))
        elif name in ("polyline", "polygon"):
            values = [float(v) for v in re.split(r"[\s,]+", element.get("points", "").strip()) if v]
            if len(values) < 4 or len(values) % 2:
                fail(f"{where}: <{name}> has no even list of points")
            points = list(zip(values[0::2], values[1::2]))
            closed = name == "polygon"
            shapes.append(("Polygon", fill if closed else 0, stroke, width, closed, points))
        elif name == "path":
            for points, closed in path_figures(element.get("d", ""), where):
                shapes.append(("Polygon", fill, stroke, width, closed, points))
        else:
            fail(f"{where}: <{name}> is not drawn")
    for kind, _fill, _stroke, _width, _closed, points in shapes:
        if kind != "Circle" and any(not (0 <= x <= GRID and 0 <= y <= GRID) for x, y in points):
            fail(f"{where}: a point lies outside the grid")
    return shapes


def enum_name(icon):
    return "".join(part.capitalize() for part in icon.split("-"))


def order():
    names = [line.strip() for line in (ICONS / "order.txt").read_text().splitlines() if line.strip()]
    for name in names:
        if not (ICONS / f"{name}.svg").is_file():
            fail(f"order.txt names {name}, which has no {name}.svg")
    extra = {p.stem for p in ICONS.glob("*.svg")} - set(names)
    if extra:
        fail(f"not in order.txt: {', '.join(sorted(extra))}")
    return names


def table(names):
    def f(value):
        text = f"{value:.3f}".rstrip("0")
        text = text + "0" if text.endswith(".") else text
        return ("0.0" if text == "-0.0" else text) + "f"

    points, shapes, icons = [], [], []
    for name in names:
        first_shape = len(shapes)
        for kind, fill, stroke, width, closed, pts in shapes_of(ICONS / f"{name}.svg"):
            shapes.append(f"    {{TIconShapeKind::{kind}, 0x{fill:08X}u, 0x{stroke:08X}u, {f(width)}, "
                          f"{'true' if closed else 'false'}, {len(points)}, {len(pts)}}},")
            points += [f"{{{f(x)}, {f(y)}}}" for x, y in pts]
        icons.append(f"    {{{first_shape}, {len(shapes) - first_shape}}}, // {name}")
    lines = ["// Written by tools/icons.py from res/icons/*.svg; change those and run it again.", "",
             "constexpr TIconPoint cIconPoints[] = {"]
    for at in range(0, len(points), 6):
        lines.append("    " + ", ".join(points[at:at + 6]) + ",")
    lines += ["};", "", "constexpr TIconShape cIconShapes[] = {"] + shapes + ["};", "",
              "constexpr TIconRange cIcons[] = {"] + icons + ["};", ""]
    return "\n".join(lines)


def check_enum(names):
    text = HEADER.read_text()
    body = re.search(r"enum class TToolBarImage\b[^{]*\{(.*?)\}", text, re.S)
    if not body:
        fail(f"{HEADER.name} has no enum class TToolBarImage")
    declared = [n for n in re.findall(r"\b([A-Z]\w*)\b", re.sub(r"//.*", "", body.group(1))) if n != "Count"]
    wanted = [enum_name(n) for n in names]
    if declared != wanted:
        fail(f"TToolBarImage in {HEADER.name} is {declared}, order.txt gives {wanted}")


def main():
    names = order()
    text = table(names)
    if "--check" in sys.argv[1:]:
        check_enum(names)
        if not TABLE.is_file() or TABLE.read_text() != text:
            fail(f"{TABLE.relative_to(ROOT)} differs from the icons: run tools/icons.py")
        return
    TABLE.write_text(text)


if __name__ == "__main__":
    main()
