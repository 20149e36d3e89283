"""ImageMagick command lines for every picture in the bundle.

Each function returns one argument list for `convert`; nothing here runs a process.
Pictures are built from drawn shapes and DejaVu symbol glyphs; they carry no words, so a
picture reads the same in every language and the app's translated labels say the names.
"""
import math

COMIC_BOLD = "/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf"
COMIC_REGULAR = "/usr/share/fonts/opentype/comic-neue/ComicNeue-Regular.otf"
DEJAVU_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"

OUTLINE = "#3B1F5C"


def _star_points(cx, cy, outer, inner, points=5, turn=-90.0):
    coords = []
    for i in range(points * 2):
        r = outer if i % 2 == 0 else inner
        a = math.radians(turn + i * 180.0 / points)
        coords.append(f"{cx + r * math.cos(a):.1f},{cy + r * math.sin(a):.1f}")
    return " ".join(coords)


def _face(cx, cy, spread, eye=9, smile=22):
    """Two eyes and a smile, centred on (cx, cy)."""
    return [
        "-fill", OUTLINE, "-stroke", "none",
        "-draw", f"circle {cx - spread},{cy} {cx - spread + eye},{cy}",
        "-draw", f"circle {cx + spread},{cy} {cx + spread + eye},{cy}",
        "-fill", "white",
        "-draw", f"circle {cx - spread + 3},{cy - 3} {cx - spread + 6},{cy - 3}",
        "-draw", f"circle {cx + spread + 3},{cy - 3} {cx + spread + 6},{cy - 3}",
        "-fill", "none", "-stroke", OUTLINE, "-strokewidth", "6",
        "-draw", f"arc {cx - smile},{cy + 4} {cx + smile},{cy + 2 * smile} 20,160",
    ]


def _wool(cx, cy, rx, ry, fill, edge):
    """A fluffy cloud of circles around an ellipse."""
    parts = ["-fill", fill, "-stroke", edge, "-strokewidth", "5"]
    for i in range(12):
        a = 2 * math.pi * i / 12
        x, y = cx + rx * math.cos(a), cy + ry * math.sin(a)
        parts += ["-draw", f"circle {x:.0f},{y:.0f} {x + 30:.0f},{y:.0f}"]
    parts += ["-stroke", "none", "-draw", f"ellipse {cx},{cy} {rx + 8},{ry + 8} 0,360"]
    return parts


def _motif_shapes(motif):
    stroke = ["-stroke", OUTLINE, "-strokewidth", "7"]
    if motif == "star":
        return stroke + ["-fill", "#FFD93D", "-draw", "polygon " + _star_points(128, 136, 118, 52)] + _face(
            128, 140, 24, eye=8, smile=18)
    if motif == "sheep":
        return (["-stroke", OUTLINE, "-strokewidth", "10", "-draw", "line 90,190 90,238",
                 "-draw", "line 160,190 160,238"]
                + _wool(125, 140, 78, 50, "#4A4A58", "#2A2A35")
                + stroke + ["-fill", "#1E1E24", "-draw", "ellipse 200,110 40,34 0,360"]
                + ["-fill", "white", "-stroke", "none", "-draw", "circle 190,104 198,104",
                   "-draw", "circle 214,104 222,104", "-fill", OUTLINE,
                   "-draw", "circle 192,106 195,106", "-draw", "circle 216,106 219,106"])
    if motif == "egg":
        bricks = ["-fill", "#E4572E", "-stroke", "#8C2F1B", "-strokewidth", "4"]
        for row, y in enumerate((196, 226)):
            for i in range(5):
                x = i * 56 - (28 if row else 0)
                bricks += ["-draw", f"rectangle {x},{y} {x + 54},{y + 28}"]
        return bricks + stroke + ["-fill", "#FFF3D6", "-draw", "ellipse 128,112 70,90 0,360"] + _face(
            128, 100, 24) + ["-fill", "#FF6B9A", "-stroke", "none", "-draw", "rectangle 78,150 178,166"]
    if motif == "clock":
        return stroke + [
            "-fill", "#A0522D", "-draw", "roundrectangle 52,20 204,244 30,30",
            "-fill", "#FFF8E7", "-draw", "circle 128,96 128,38",
            "-strokewidth", "8", "-draw", "line 128,96 128,56", "-draw", "line 128,96 158,110",
            "-fill", "#FFD93D", "-draw", "circle 128,200 128,176",
            "-fill", "#9E9E9E", "-strokewidth", "5", "-draw", "circle 190,216 190,198",
            "-draw", "circle 180,198 180,190", "-draw", "circle 200,198 200,190",
        ]
    if motif == "lamb":
        return (["-stroke", OUTLINE, "-strokewidth", "10", "-draw", "line 90,190 90,238",
                 "-draw", "line 160,190 160,238"]
                + _wool(125, 140, 78, 50, "#FFFFFF", "#C9C9D6")
                + stroke + ["-fill", "#FFC8DD", "-draw", "ellipse 200,110 38,32 0,360"]
                + ["-fill", OUTLINE, "-stroke", "none", "-draw", "circle 190,104 196,104",
                   "-draw", "circle 212,104 218,104",
                   "-fill", "#FF4F8B", "-draw", "circle 128,40 140,40",
                   "-draw", "polygon 128,40 104,28 104,52", "-draw", "polygon 128,40 152,28 152,52"])
    if motif == "boat":
        return stroke + [
            "-fill", "#FFFFFF", "-draw", "polygon 132,24 132,160 214,160",
            "-fill", "#FFD93D", "-draw", "polygon 120,46 120,160 58,160",
            "-draw", "line 126,20 126,172",
            "-fill", "#E63946", "-draw", "polygon 24,170 232,170 196,222 60,222",
            "-fill", "#4FC3F7", "-stroke", "#0277BD",
            "-draw", "path 'M 0,236 Q 32,212 64,236 T 128,236 T 192,236 T 256,236 L 256,256 L 0,256 Z'",
        ]
    if motif == "spider":
        legs = ["-stroke", "#1E1E24", "-strokewidth", "9", "-fill", "none"]
        for side in (-1, 1):
            for i, dy in enumerate((-36, -12, 12, 36)):
                knee_x, foot_x = 128 + side * 70, 128 + side * (100 + 6 * i)
                legs += ["-draw", f"polyline 128,{150 + dy // 2} {knee_x},{120 + dy} {foot_x},{170 + dy}"]
        return (["-stroke", "#EEEEEE", "-strokewidth", "3", "-draw", "line 128,0 128,100"] + legs
                + stroke + ["-fill", "#2D2D3A", "-draw", "circle 128,150 128,96"]
                + ["-fill", "white", "-stroke", "none", "-draw", "circle 108,138 122,138",
                   "-draw", "circle 148,138 162,138", "-fill", OUTLINE,
                   "-draw", "circle 112,140 118,140", "-draw", "circle 152,140 158,140",
                   "-fill", "none", "-stroke", "#FF6B9A", "-strokewidth", "6",
                   "-draw", "arc 108,150 148,180 20,160"])
    if motif == "barn":
        return stroke + [
            "-fill", "#E63946", "-draw", "polygon 28,110 128,28 228,110 228,236 28,236",
            "-fill", "#FFFFFF", "-draw", "polygon 14,114 128,20 242,114 228,126 128,44 28,126",
            "-fill", "#FFFFFF", "-draw", "rectangle 88,150 168,236",
            "-fill", "none", "-draw", "line 88,150 168,236", "-draw", "line 168,150 88,236",
            "-fill", "#FFD93D", "-draw", "circle 128,92 128,72",
        ]
    raise ValueError(f"unknown motif {motif!r}")


def motif(name, out, size=256):
    return ["-size", f"{size}x{size}", "xc:none", *_motif_shapes(name), out]


def ball(color, out, size=96):
    """A shiny ball for the videos' bouncing shapes."""
    c = size // 2
    return ["-size", f"{size}x{size}", "xc:none", "-fill", color, "-stroke", "white", "-strokewidth", "5",
            "-draw", f"circle {c},{c} {c},{6}", "-fill", "#FFFFFFB0", "-stroke", "none",
            "-draw", f"ellipse {c - size // 6},{c - size // 6} {size // 8},{size // 12} 0,360", out]


def _rounded_mask(w, h, r):
    return ["(", "-size", f"{w}x{h}", "xc:black", "-fill", "white",
            "-draw", f"roundrectangle 0,0 {w - 1},{h - 1} {r},{r}", ")",
            "-alpha", "off", "-compose", "CopyOpacity", "-composite", "-compose", "Over"]


def _bubbles(w, h, seed, count=7):
    """Soft white circles that make a flat gradient look playful."""
    out = ["-fill", "#FFFFFF38", "-stroke", "none"]
    for i in range(count):
        x = (seed * 37 + i * 97) % w
        y = (seed * 53 + i * 61) % h
        r = 10 + (seed + i * 13) % 28
        out += ["-draw", f"circle {x},{y} {x + r},{y}"]
    return out


def picture(out, w, h, colors, motif_file, seed, motif_box=None, rotate=0.0, radius=36):
    """A rounded, bright card: gradient, bubbles and a motif, by default as large as the card's
    height allows, centred."""
    ms = int(min(w, h) * 0.86)
    mx, my, ms = motif_box or ((w - ms) // 2, (h - ms) // 2, ms)
    args = ["-size", f"{w}x{h}", f"gradient:{colors[0]}-{colors[1]}", *_bubbles(w, h, seed),
            "(", motif_file, "-resize", f"{ms}x{ms}", "-background", "none", "-rotate", f"{rotate}", ")",
            "-geometry", f"+{mx}+{my}", "-composite"]
    return args + _rounded_mask(w, h, radius) + [out]


def tint_card(out, w=440, h=340):
    """White card with pale dots: a catalogue colour tint multiplies into it."""
    dots = ["-fill", "#E6E6EE", "-stroke", "none"]
    for y in range(20, h, 44):
        for x in range(20 + (y // 44 % 2) * 22, w, 44):
            dots += ["-draw", f"circle {x},{y} {x + 7},{y}"]
    return ["-size", f"{w}x{h}", "xc:white", *dots, "-fill", "none", "-stroke", "#D4D4DE", "-strokewidth", "10",
            "-draw", f"roundrectangle 5,5 {w - 6},{h - 6} 44,44", *_rounded_mask(w, h, 48), out]


def round_button(out, color, glyph_args, size=256):
    """A big round button: soft shadow, white rim, coloured disc, then the glyph drawn on top."""
    c, r = size // 2, size // 2 - 14
    return ["-size", f"{size}x{size}", "xc:none",
            "-fill", "#00000040", "-stroke", "none", "-draw", f"circle {c},{c + 8} {c},{c + 8 - r}",
            "-fill", "white", "-draw", f"circle {c},{c} {c},{c - r}",
            "-fill", color, "-draw", f"circle {c},{c} {c},{c - r + 12}",
            "-fill", "#FFFFFF30", "-draw", f"ellipse {c},{c - r // 2} {r * 2 // 3},{r // 3} 0,360",
            *glyph_args, out]


def glyph(char, size=256, point=150, color="white", font=DEJAVU_BOLD, dy=0):
    return ["-font", font, "-pointsize", str(point), "-fill", color, "-stroke", OUTLINE, "-strokewidth", "3",
            "-gravity", "center", "-annotate", f"+0{dy:+d}", char, "-gravity", "northwest"]


def shapes(*draws, color="white", width=0):
    stroke = ["-stroke", color, "-strokewidth", str(width)] if width else ["-stroke", "none"]
    args = ["-fill", color, *stroke]
    round_ends = "stroke-linecap round stroke-linejoin round " if width else ""
    for d in draws:
        args += ["-draw", round_ends + d]
    return args


def house(cx=128, cy=132, s=1.0):
    def p(x, y):
        return f"{cx + x * s:.0f},{cy + y * s:.0f}"
    return shapes(f"polygon {p(-62, -6)} {p(0, -62)} {p(62, -6)}",
                  f"rectangle {p(-44, -12)} {p(44, 56)}") + [
        "-fill", "#7E57C2", "-draw", f"roundrectangle {p(-14, 14)} {p(14, 56)} 6,6"]


def panel(out, w, h, fill="white", border="#8ED1FC", radius=48, edge=12):
    return ["-size", f"{w}x{h}", "xc:none", "-fill", "#00000030", "-stroke", "none",
            "-draw", f"roundrectangle 6,14 {w - 1},{h - 1} {radius},{radius}",
            "-fill", fill, "-stroke", border, "-strokewidth", str(edge),
            "-draw", f"roundrectangle {edge // 2 + 2},{edge // 2 + 2} {w - edge // 2 - 8},{h - edge // 2 - 14} "
                     f"{radius},{radius}", out]


def key(out, size=160):
    """Keypad key: white face over a grey lip so it reads as pressable when tinted."""
    return ["-size", f"{size}x{size}", "xc:none", "-fill", "#C7C7D3", "-stroke", "none",
            "-draw", f"roundrectangle 4,14 {size - 5},{size - 3} 30,30",
            "-fill", "white", "-draw", f"roundrectangle 4,3 {size - 5},{size - 15} 30,30", out]


def banner(out, w, h, colors, motif_file, seed, fresh=False):
    """A promoted app's large image: its emblem, large and centred. A fresh one carries a
    red burst with a white star in its corner."""
    args = picture("-", w, h, colors, motif_file, seed, radius=40)[:-1]
    if fresh:
        args += ["-fill", "#E63946", "-stroke", "white", "-strokewidth", "6",
                 "-draw", "polygon " + _star_points(w - 80, 80, 64, 40, points=8),
                 "-fill", "white", "-stroke", "none", "-draw", "polygon " + _star_points(w - 80, 82, 30, 13)]
    return args + [out]


def night_sky(out, w=1280, h=720, seed=3):
    stars = ["-fill", "#FFF6B0", "-stroke", "none"]
    for i in range(28):
        x, y = (seed * 131 + i * 211) % w, (seed * 71 + i * 97) % h
        r = 8 + (i * 7) % 16
        stars += ["-draw", "polygon " + _star_points(x, y, r, r * 0.45)]
    return ["-size", f"{w}x{h}", "gradient:#1A237E-#6A1B9A", *_bubbles(w, h, seed, 12), *stars, out]


def promo_motif(kind, out, size=256):
    """The drawn emblem of a promoted app."""
    base = ["-size", f"{size}x{size}", "xc:none", "-stroke", OUTLINE, "-strokewidth", "7",
            ]
    if kind == "puzzle":
        tiles = []
        for (x, y), c in zip(((20, 20), (132, 20), (20, 132), (132, 132)), ("#FF5252", "#FFEB3B", "#40C4FF", "#69F0AE")):
            tiles += ["-fill", c, "-draw", f"roundrectangle {x},{y} {x + 104},{y + 104} 22,22"]
        return base + tiles + ["-fill", "#FFEB3B", "-draw", "circle 128,72 128,56",
                               "-fill", "#40C4FF", "-draw", "circle 72,128 88,128", out]
    if kind == "splash":
        blobs = []
        for (x, y, r), c in zip(((96, 96, 70), (164, 100, 62), (128, 164, 66)), ("#FF4081", "#FFD740", "#448AFF")):
            blobs += ["-fill", c + "D0", "-draw", f"circle {x},{y} {x + r},{y}"]
        return base + blobs + [out]
    if kind == "tunes":
        return base[:3] + glyph("\u266B", size, 210, "#FFEB3B", dy=4) + [out]
    if kind == "letters":
        return base[:3] + ["-font", COMIC_BOLD, "-pointsize", "120", "-stroke", OUTLINE, "-strokewidth", "5",
                            "-gravity", "center", "-fill", "#FF5252", "-annotate", "-70-10", "A",
                            "-fill", "#69F0AE", "-annotate", "+0+20", "B",
                            "-fill", "#40C4FF", "-annotate", "+70-10", "C", out]
    raise ValueError(f"unknown promo emblem {kind!r}")


def sleepy_moon(out, w=480, h=400):
    """The break screen's picture: a smiling moon with sleepy eyes, stars and a cloud."""
    cx, cy, r = w // 2, 170, 130
    stars = ["-fill", "#FFF176", "-stroke", OUTLINE, "-strokewidth", "5"]
    for x, y, s in ((60, 70, 30), (420, 60, 26), (410, 230, 20), (70, 250, 22), (440, 150, 14)):
        stars += ["-draw", "polygon " + _star_points(x, y, s, s * 0.45)]
    # Closed, sleepy eyes: a dark ellipse with the face's colour laid over its upper part.
    eyes = ["-stroke", "none"]
    for ex in (cx - 48, cx + 48):
        eyes += ["-fill", OUTLINE, "-draw", f"ellipse {ex},{cy - 14} 24,13 0,360",
                 "-fill", "#FFE066", "-draw", f"ellipse {ex},{cy - 21} 27,13 0,360"]
    return ["-size", f"{w}x{h}", "xc:none", *stars,
            "-fill", "#FFE066", "-stroke", OUTLINE, "-strokewidth", "8", "-draw", f"circle {cx},{cy} {cx + r},{cy}",
            "-fill", "#F9C74F", "-stroke", "none", "-draw", f"circle {cx - 70},{cy - 60} {cx - 52},{cy - 60}",
            "-draw", f"circle {cx + 60},{cy + 70} {cx + 74},{cy + 70}",
            "-fill", "#FF9AA2", "-draw", f"ellipse {cx - 78},{cy + 22} 20,13 0,360",
            "-draw", f"ellipse {cx + 78},{cy + 22} 20,13 0,360",
            *eyes,
            "-fill", OUTLINE, "-draw", f"ellipse {cx},{cy + 36} 34,24 0,180",
            *_wool(cx, h - 62, 150, 26, "white", "#B3E5FC"), out]


def sad_cloud(out, size=256):
    """A failed download: a grey-blue cloud with a sad face, an orange try-again badge beside it."""
    puffs = ((78, 124, 44), (128, 96, 58), (182, 122, 46))
    body = ["-fill", "#90A4AE", "-stroke", OUTLINE, "-strokewidth", "8"]
    for x, y, r in puffs:
        body += ["-draw", f"circle {x},{y} {x + r},{y}"]
    body += ["-draw", "roundrectangle 34,118 226,182 32,32", "-stroke", "none"]
    for x, y, r in puffs:  # the inner outlines go under the fill
        body += ["-draw", f"circle {x},{y} {x + r - 4},{y}"]
    body += ["-draw", "roundrectangle 38,122 222,178 28,28"]
    face = ["-fill", OUTLINE, "-draw", "circle 100,136 100,126", "-draw", "circle 156,136 156,126",
            "-fill", "#5DADE2", "-draw", "ellipse 86,160 6,9 0,360",
            "-fill", "none", "-stroke", OUTLINE, "-strokewidth", "7",
            "-draw", "stroke-linecap round arc 106,154 150,186 200,340"]
    cx, cy, r = 196, 196, 50
    badge = ["-stroke", "white", "-strokewidth", "8", "-fill", "#FF8C1A",
             "-draw", f"circle {cx},{cy} {cx + r},{cy}",
             "-fill", "none", "-strokewidth", "12",
             "-draw", f"stroke-linecap round arc {cx - 26},{cy - 26} {cx + 26},{cy + 26} -20,250",
             "-fill", "white", "-stroke", "none",
             "-draw", f"polygon {cx + 14},{cy - 38} {cx + 38},{cy - 12} {cx + 6},{cy - 6}"]
    return ["-size", f"{size}x{size}", "xc:none", *body, *face, *badge, out]
