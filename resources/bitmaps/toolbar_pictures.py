"""The document forms' tool-bar pictures, 24 x 24, one for each image index of the forms' image list.

The list in the form resource names them in index order (see TOOLBAR below). Each picture has a dark
outline so that its disabled form (the dark pixels in the shadow colour, embossed) still reads.
"""
import math

from picture import KEY, Canvas

OUT = (48, 48, 48)
PAPER = (255, 255, 255)
PAPER_SHADE = (214, 222, 232)
FOLD = (188, 196, 208)
TEXT = (140, 150, 165)
GREEN = (38, 160, 58)
GREEN_L = (120, 210, 120)
GREEN_D = (16, 100, 32)
RED = (214, 38, 38)
RED_L = (250, 120, 110)
RED_D = (140, 12, 12)
BLUE = (44, 104, 200)
BLUE_L = (120, 170, 236)
BLUE_D = (22, 56, 136)
GOLD = (236, 184, 36)
GOLD_L = (255, 228, 120)
GOLD_D = (168, 116, 8)
GRAY = (128, 128, 128)
SILVER = (196, 196, 196)
LIGHT = (232, 232, 232)
GLASS = (190, 230, 250)
WIRE = (96, 104, 120)


def document(c, l=3, t=1, r=16, b=21, lines=True):
    """A sheet with a folded top-right corner and lines of text."""
    fold = 5
    c.rect(l, t, r, b, PAPER)
    c.rect(l + 1, b - 2, r - 1, b - 1, PAPER_SHADE)
    for i in range(fold + 1):
        for x in range(r - fold + i + 1, r + 1):
            c.set(x, t + i, KEY)
    c.line(l, t, r - fold, t, OUT)
    c.line(l, t, l, b, OUT)
    c.line(l, b, r, b, OUT)
    c.line(r, t + fold, r, b, OUT)
    c.line(r - fold, t, r, t + fold, OUT)
    c.rect(r - fold, t + 1, r - fold, t + fold - 1, FOLD)
    c.line(r - fold, t + fold, r - 1, t + fold, OUT)
    for i in range(1, fold):
        c.line(r - fold + 1, t + i, r - fold + i, t + i, FOLD)
    if lines:
        for y in range(t + 4, b - 3, 3):
            right = r - fold - 1 if y < t + fold + 1 else r - 3
            c.line(l + 3, y, right, y, TEXT)


def plus_badge(c, cx, cy, colour=GREEN, dark=GREEN_D):
    c.rect(cx - 5, cy - 2, cx + 5, cy + 2, dark)
    c.rect(cx - 2, cy - 5, cx + 2, cy + 5, dark)
    c.rect(cx - 4, cy - 1, cx + 4, cy + 1, colour)
    c.rect(cx - 1, cy - 4, cx + 1, cy + 4, colour)
    c.set(cx - 1, cy - 4, GREEN_L if colour == GREEN else colour)


def cross(c, l, t, size, width, colour, dark):
    """An X in the square (l, t, size): the dark ring first, the colour inside."""
    c.thick_line(l, t, l + size, t + size, width + 2, dark)
    c.thick_line(l + size, t, l, t + size, width + 2, dark)
    c.thick_line(l + 1, t + 1, l + size - 1, t + size - 1, width, colour)
    c.thick_line(l + size - 1, t + 1, l + 1, t + size - 1, width, colour)


def tick(c, points, width, colour, dark):
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        c.thick_line(x0, y0, x1, y1, width + 2, dark)
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        c.thick_line(x0, y0, x1, y1, width, colour)


def magnifier(c, cx, cy, r):
    c.thick_line(cx + r * 0.6, cy + r * 0.6, cx + r * 0.6 + 7, cy + r * 0.6 + 7, 4.2, OUT)
    c.thick_line(cx + r * 0.7, cy + r * 0.7, cx + r * 0.6 + 6, cy + r * 0.6 + 6, 2.2, GOLD_D)
    c.disc(cx, cy, r + 0.5, OUT)
    c.disc(cx, cy, r - 1.2, GLASS)
    c.disc(cx - r * 0.35, cy - r * 0.35, r * 0.3, PAPER)


def pencil(c):
    # Running from the bottom-left (the point) to the top-right, over the sheet.
    c.thick_line(10.5, 20.5, 21.5, 9.5, 6.4, OUT)
    c.thick_line(12.5, 18.5, 20.5, 10.5, 4.2, GOLD)
    c.thick_line(13.6, 19.6, 21.0, 12.2, 1.2, GOLD_D)
    c.thick_line(19.2, 11.8, 22.4, 8.6, 4.2, RED_L)
    c.polygon([(7.0, 24.0), (9.0, 17.4), (13.6, 22.0)], OUT)
    c.polygon([(8.8, 21.8), (9.8, 18.6), (12.0, 20.8)], (240, 210, 170))
    c.set(7, 23, OUT)


def triangle(c, tip_x, direction, top=4, bottom=19):
    """A filled triangle pointing left (-1) or right (+1), its tip at tip_x, with an outline."""
    mid = (top + bottom + 1) / 2
    depth = (bottom + 1 - top) / 2 + 1
    base_x = tip_x - direction * depth
    c.polygon([(tip_x, mid), (base_x, top), (base_x, bottom + 1)], OUT)
    inner_tip = tip_x - direction * 1.8
    inner_base = base_x + direction * 1.0
    c.polygon([(inner_tip, mid), (inner_base, top + 2.0), (inner_base, bottom - 1.0)], BLUE)
    c.polygon([(inner_tip, mid), (inner_base, top + 2.0), (inner_base, mid)], BLUE_L)


def bar(c, l):
    c.rect(l, 4, l + 3, 19, OUT)
    c.rect(l + 1, 5, l + 2, 18, BLUE)
    c.line(l + 1, 5, l + 1, 18, BLUE_L)


def pic_add(c):
    document(c)
    plus_badge(c, 17, 17)


def pic_query(c):
    document(c, 2, 1, 15, 21)
    magnifier(c, 13.5, 12.5, 6)


def pic_edit(c):
    document(c)
    pencil(c)


def pic_delete(c):
    document(c)
    cross(c, 11, 11, 11, 2.6, RED, RED_D)


def pic_print(c):
    # Paper in, the printer's body, paper out.
    c.box(6, 1, 17, 9, PAPER, OUT)
    c.box(1, 8, 22, 17, SILVER, OUT)
    c.line(2, 9, 21, 9, LIGHT)
    c.line(2, 16, 21, 16, GRAY)
    c.rect(3, 11, 5, 12, GREEN)
    c.box(4, 14, 19, 22, PAPER, OUT)
    for y in (17, 19):
        c.line(7, y, 16, y, TEXT)


def pic_first(c):
    bar(c, 2)
    triangle(c, 6, -1)
    triangle(c, 13, -1)


def pic_prior(c):
    triangle(c, 7, -1)


def pic_next(c):
    triangle(c, 17, 1)


def pic_last(c):
    triangle(c, 11, 1)
    triangle(c, 18, 1)
    bar(c, 18)


def curved_arrow(c, cx, cy, r, start, end, colour, dark, head):
    """An arc from angle start to end (degrees, clockwise from the right) with a head at its end."""
    steps = 24
    pts = [(cx + r * math.cos(math.radians(start + (end - start) * i / steps)),
            cy + r * math.sin(math.radians(start + (end - start) * i / steps))) for i in range(steps + 1)]
    for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
        c.thick_line(x0, y0, x1, y1, 4.4, dark)
    ex, ey = pts[-1]
    a = math.radians(end)
    # The head points along the arc's direction at its end.
    sign = 1 if end > start else -1
    tx, ty = -math.sin(a) * sign, math.cos(a) * sign
    nx, ny = math.cos(a), math.sin(a)
    tip = (ex + tx * head, ey + ty * head)
    left = (ex + nx * head * 0.9, ey + ny * head * 0.9)
    right = (ex - nx * head * 0.9, ey - ny * head * 0.9)
    c.polygon([tip, left, right], dark)
    for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
        c.thick_line(x0, y0, x1, y1, 2.2, colour)
    inner = 0.55
    c.polygon([(ex + tx * (head - 1.6), ey + ty * (head - 1.6)),
               (ex + nx * head * inner, ey + ny * head * inner),
               (ex - nx * head * inner, ey - ny * head * inner)], colour)


def pic_refresh(c):
    curved_arrow(c, 12, 12, 7.5, 200, 330, GREEN, GREEN_D, 5)
    curved_arrow(c, 12, 12, 7.5, 20, 150, GREEN, GREEN_D, 5)


def pic_save(c):
    c.box(2, 2, 21, 21, BLUE, OUT)
    c.set(21, 2, KEY)
    c.line(20, 2, 21, 3, OUT)
    c.box(6, 3, 17, 10, PAPER, BLUE_D)
    for y in (5, 7):
        c.line(8, y, 15, y, TEXT)
    c.box(6, 14, 17, 20, SILVER, BLUE_D)
    c.rect(13, 15, 15, 19, OUT)
    c.line(3, 3, 3, 20, BLUE_L)


def pic_cancel(c):
    cross(c, 4, 4, 15, 3.4, RED, RED_D)


def pic_confirm(c):
    document(c)
    tick(c, [(10.5, 16.5), (14.5, 20.5), (22.0, 10.0)], 2.8, GREEN, GREEN_D)


def pic_unconfirm(c):
    document(c)
    tick(c, [(5.5, 9.5), (8.0, 12.0), (12.5, 6.5)], 1.8, GREEN, GREEN_D)
    # A hooked arrow turning back: the confirmation taken back.
    c.art(9, 11, [
        "   ##        ",
        "  #.#        ",
        " #..######   ",
        "#..........# ",
        " #..#####...#",
        "  #.#    #..#",
        "   ##     #.#",
        "          #.#",
        "      #####.#",
        "      #....# ",
        "      ###### ",
    ], {"#": RED_D, ".": RED})


def pic_void(c):
    document(c)
    c.ring(17, 17, 6.6, 3.4, RED_D)
    c.ring(17, 17, 5.8, 1.8, RED)
    c.thick_line(12.6, 12.6, 21.4, 21.4, 3.4, RED_D)
    c.thick_line(13.4, 13.4, 20.6, 20.6, 1.8, RED)


def pic_message(c):
    # An envelope.
    c.box(1, 5, 22, 19, PAPER, OUT)
    c.line(2, 6, 11, 13, OUT)
    c.line(21, 6, 12, 13, OUT)
    c.line(2, 18, 9, 12, GRAY)
    c.line(21, 18, 14, 12, GRAY)
    c.rect(17, 7, 20, 9, RED)


def paper_clip(c, x, y):
    """A clip standing upright, 8 wide and 20 high, its top-left at (x, y)."""
    c.art(x, y, [
        "  ####  ",
        " #....# ",
        "#.#  #.#",
        "#.#  #.#",
        "#.#  #.#",
        "#.#..#.#",
        "#.#..#.#",
        "#.#..#.#",
        "#.#..#.#",
        "#.#..#.#",
        "#.#..#.#",
        "#.#..#.#",
        "#.#..#.#",
        "#.# ##.#",
        "#.#    #",
        "#.#   #.",
        "#.#   #.",
        " #.###.#",
        "  #...# ",
        "   ###  ",
    ], {"#": OUT, ".": (150, 160, 178)})


def pic_attach(c):
    paper_clip(c, 8, 2)


def pic_attached(c):
    document(c, 1, 3, 14, 23)
    paper_clip(c, 13, 0)


def pic_signoff(c):
    # A sheet being signed: a pen nib over a signature line.
    document(c, 2, 1, 15, 21, lines=False)
    c.line(5, 17, 13, 17, OUT)
    c.art(5, 12, ["  ##   #", " #  # # ", "#    #  "], {"#": BLUE_D})
    c.thick_line(12.5, 13.5, 21.5, 4.5, 5.0, OUT)
    c.thick_line(13.8, 12.2, 21.0, 5.0, 2.8, BLUE)
    c.polygon([(9.5, 17.0), (11.0, 12.6), (14.2, 15.6)], OUT)
    c.polygon([(10.6, 15.8), (11.5, 13.6), (13.0, 15.0)], GOLD)


def pic_copy(c):
    document(c, 2, 1, 14, 17)
    document(c, 8, 6, 20, 22)


def coin(c, cx, cy, r):
    c.disc(cx, cy, r + 0.5, GOLD_D)
    c.disc(cx, cy, r - 0.8, GOLD)
    c.disc(cx - 1, cy - 1, r - 2.4, GOLD_L)
    c.disc(cx, cy, r - 2.4, GOLD)
    # The yen sign.
    c.art(int(cx) - 3, int(cy) - 4, [
        "#     #",
        " #   # ",
        "  # #  ",
        " ##### ",
        "   #   ",
        " ##### ",
        "   #   ",
        "   #   ",
    ], {"#": GOLD_D})


def pic_fee(c):
    # A bank note behind a coin.
    c.box(1, 4, 17, 14, GREEN_L, GREEN_D)
    c.frame(3, 6, 15, 12, GREEN)
    c.disc(9, 9.5, 2.2, GREEN)
    coin(c, 15, 15, 8)


def database(c, l, t, r, b):
    """A cylinder of stacked disks."""
    cx, rx = (l + r + 1) / 2, (r + 1 - l) / 2
    ry = 2.6

    def ellipse(cy, colour, scale=1.0):
        pts = [(cx + rx * scale * math.cos(2 * math.pi * i / 40), cy + ry * scale * math.sin(2 * math.pi * i / 40))
               for i in range(40)]
        c.polygon(pts, colour)

    c.rect(l, t + 3, r, b - 3, OUT)
    ellipse(b - 2.5, OUT)
    c.rect(l + 1, t + 3, r - 1, b - 3, BLUE)
    ellipse(b - 2.9, BLUE, 0.92)
    for y in (t + 8, t + 13):
        for x in range(l + 1, r):
            dy = ry * (1 - ((x + 0.5 - cx) / rx) ** 2) ** 0.5
            c.set(x, int(y + dy), BLUE_D)
    ellipse(t + 3.0, OUT)
    ellipse(t + 3.0, BLUE_L, 0.88)
    c.rect(l + 2, t + 5, l + 2, b - 4, BLUE_L)


def pic_search(c):
    database(c, 1, 1, 14, 21)
    magnifier(c, 14.5, 13.5, 5.5)


def pic_calculator(c):
    c.box(3, 1, 20, 22, SILVER, OUT)
    c.rect(6, 3, 17, 7, (200, 230, 190))
    c.frame(5, 3, 18, 8, OUT)
    for row in range(3):
        for col in range(3):
            x, y = 6 + col * 4, 11 + row * 4
            c.rect(x, y, x + 2, y + 2, OUT if col < 2 else RED_D)


def pic_colour_filter(c):
    # A funnel of colour stripes.
    c.polygon([(1.0, 2.0), (23.0, 2.0), (14.0, 12.0), (14.0, 22.0), (10.0, 19.0), (10.0, 12.0)], OUT)
    c.polygon([(3.0, 3.0), (21.0, 3.0), (13.0, 12.0), (11.0, 12.0)], RED)
    c.polygon([(6.4, 6.8), (17.6, 6.8), (13.0, 12.0), (11.0, 12.0)], GOLD)
    c.polygon([(9.2, 9.9), (14.8, 9.9), (13.0, 12.0), (11.0, 12.0)], GREEN)
    c.rect(11, 12, 12, 19, BLUE)


# The image list of the document forms, in index order: (resource name, picture).
TOOLBAR = [
    ("TOOL_ADD", pic_add),                # 0 新增
    ("TOOL_QUERY", pic_query),            # 1 查询
    ("TOOL_EDIT", pic_edit),              # 2 更改
    ("TOOL_DELETE", pic_delete),          # 3 删除
    ("TOOL_PRINT", pic_print),            # 4 打印
    ("TOOL_FIRST", pic_first),            # 5 第一个
    ("TOOL_PRIOR", pic_prior),            # 6 上一个
    ("TOOL_NEXT", pic_next),              # 7 下一个
    ("TOOL_LAST", pic_last),              # 8 最后一个
    ("TOOL_REFRESH", pic_refresh),        # 9 重取
    ("TOOL_SAVE", pic_save),              # 10 保存
    ("TOOL_CANCEL", pic_cancel),          # 11 取消
    ("TOOL_CONFIRM", pic_confirm),        # 12 审核
    ("TOOL_UNCONFIRM", pic_unconfirm),    # 13 撤销审核
    ("TOOL_VOID", pic_void),              # 14 作废
    ("TOOL_MESSAGE", pic_message),        # 15 消息中心
    ("TOOL_ATTACH", pic_attach),          # 16 附件
    ("TOOL_ATTACHED", pic_attached),      # 17 附件 (the document has some)
    ("TOOL_SIGNOFF", pic_signoff),        # 18 签核
    ("TOOL_COPY", pic_copy),              # 19 复制单据
    ("TOOL_FEE", pic_fee),                # 20 报关／赎单费用信息
    ("TOOL_SEARCH", pic_search),          # 21 资料查询
]

# The single-table form's own pictures, appended after the list above: the calculator, then the colour
# filter.
FORM_EXTRAS = [
    ("TOOL_CALCULATOR", pic_calculator),
    ("TOOL_COLORFILTER", pic_colour_filter),
]


def toolbar_picture(draw):
    c = Canvas(24, 24)
    draw(c)
    c.set(0, 23, KEY)
    return c.p
